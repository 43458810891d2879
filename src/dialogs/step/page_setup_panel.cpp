/*
 * Lets the user set paper, orientation, margins and header and footer distances, and converts
 * between these boxes and a step's members. The distances table drives the boxes, their object
 * names and their keys, so an index means the same distance in the table and in the box array.
 * follow_paper keeps the size boxes in line with the chosen paper. read() collects what is set and
 * leaves out the rest, and show_step() fills the boxes from a stored step, with an explicit paper
 * size shown as the custom paper.
 */
#include "dialogs/step/page_setup_panel.h"

#include "dialogs/rules/rule_form.h"
#include "dialogs/step/setting_boxes.h"
#include "processing/page_setup.h"

#include <QLabel>

#include <algorithm>
#include <array>

namespace vellumora::dialogs {
namespace {

// The member is both the key in the step and the box's object name; the caption serves as label
// and accessible name.
struct Distance {
    std::string_view member;
    std::string_view caption;
};

// In the order the step writes them: the four margins, then the header and
// footer distances.
constexpr auto distances = std::to_array<Distance>({
    {"top_mm", "上"},
    {"bottom_mm", "下"},
    {"left_mm", "左"},
    {"right_mm", "右"},
    {"header_mm", "页眉"},
    {"footer_mm", "页脚"},
});

// Has to list the same keys that read() can write, including those of the distances table, so a
// new distance needs an entry in both.
constexpr auto members_written =
    std::to_array<std::string_view>({"paper", "orientation", "top_mm", "bottom_mm", "left_mm",
                                     "right_mm", "header_mm", "footer_mm"});

// The papers the step knows by name, and one of any size.
constexpr auto papers = std::to_array<model::SettingChoice>(
    {{"A4", "A4"}, {"A3", "A3"}, {"B5", "B5"}, {"Letter", "Letter"}, {"自定义", "custom"}});

// Word's bounds for a page: 22 inches either way.
constexpr double largest_mm = 558.8;
constexpr double smallest_paper_mm = 10;

}  // namespace

PageSetupPanel::PageSetupPanel(QWidget* parent)
    : SettingsPanel(QStringLiteral("页面设置配置:"), parent),
      paper_(new ChoiceBox(papers)),
      width_(new NumberBox(smallest_paper_mm, largest_mm, 1, false)),
      height_(new NumberBox(smallest_paper_mm, largest_mm, 1, false)),
      orientation_(new ChoiceBox(model::orientation_choices())),
      distances_{}
{
    paper_->setObjectName(QStringLiteral("paper"));
    paper_->setAccessibleName(QStringLiteral("纸张"));
    width_->setObjectName(QStringLiteral("paper_width"));
    width_->setAccessibleName(QStringLiteral("纸张宽度"));
    height_->setObjectName(QStringLiteral("paper_height"));
    height_->setAccessibleName(QStringLiteral("纸张高度"));
    orientation_->setObjectName(QStringLiteral("orientation"));
    orientation_->setAccessibleName(QStringLiteral("纸张方向"));
    // A starting size for a custom paper picked before any named one; a named paper overwrites it
    // in follow_paper.
    width_->setValue(210);
    height_->setValue(297);
    for (std::size_t i = 0; i < distances.size(); ++i) {
        // These boxes are read through number(), which may yield nothing, so a distance can be
        // left unset. Width and height are read as plain values instead.
        distances_[i] = new NumberBox(0, largest_mm, 1, true);
        distances_[i]->setObjectName(to_qstring(distances[i].member));
        distances_[i]->setAccessibleName(to_qstring(distances[i].caption));
    }
    // The casts give the list one element type, without which the range-for could not deduce it.
    for (QWidget* box : {static_cast<QWidget*>(paper_), static_cast<QWidget*>(orientation_)}) {
        set_width_in_chars(box, 10);
    }
    for (NumberBox* box : distances_) {
        box->setSuffix(QStringLiteral(" 毫米"));
        set_width_in_chars(box, 10);
    }
    for (NumberBox* box : {width_, height_}) {
        box->setSuffix(QStringLiteral(" 毫米"));
        set_width_in_chars(box, 10);
    }

    // Kept together so that follow_paper can show or hide captions and boxes as one; entries 0 and
    // 2 are the captions.
    size_row_ = {inner_label(QStringLiteral("宽:")), width_, inner_label(QStringLiteral("高:")),
                 height_};
    add_row(QStringLiteral("纸张:"), {paper_, size_row_[0], width_, size_row_[2], height_});
    add_row(QStringLiteral("方向:"), {orientation_});
    // The distances stand in columns, their captions as wide as the widest.
    auto caption = [](std::size_t i) {
        QLabel* label = inner_label(to_qstring(distances[i].caption) + QStringLiteral(":"));
        // Measures the two-character caption, so that \"上:\" takes as much room as \"页眉:\" and the
        // boxes line up.
        label->setMinimumWidth(label->contentsMargins().left() +
                               label->fontMetrics().horizontalAdvance(QStringLiteral("页眉:")));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    // The fixed indices rely on the table's order: 0 and 1 are top and bottom, 2 and 3 left and
    // right, 4 and 5 header and footer.
    add_row(QStringLiteral("页边距:"), {caption(0), distances_[0], caption(1), distances_[1]});
    add_row(QString(), {caption(2), distances_[2], caption(3), distances_[3]});
    add_row(QStringLiteral("页眉页脚距边界:"),
            {caption(4), distances_[4], caption(5), distances_[5]});

    connect(paper_, &QComboBox::currentIndexChanged, this, &PageSetupPanel::follow_paper);
    // The signal fires only on a change, so the starting choice has to be applied by hand.
    follow_paper();
}

// A named paper shows its size, which only a custom paper lets change.
void PageSetupPanel::follow_paper()
{
    const std::string_view code = paper_->code();
    const bool custom = code == "custom";
    const auto named = processing::named_paper(code);
    for (QWidget* shown : size_row_) {
        // With neither a custom nor a known named paper there is no size to show, and the whole
        // group disappears.
        shown->setVisible(custom || named);
    }
    width_->setEnabled(custom);
    height_->setEnabled(custom);
    // A custom paper leaves the values alone, so switching from a named paper to custom starts
    // from that paper's size.
    if (named) {
        width_->setValue(named->first);
        height_->setValue(named->second);
    }
}

// Finds the table entry by key and uses its offset as the index into the boxes; an unknown key
// gives nullptr.
NumberBox* PageSetupPanel::distance(std::string_view member) const
{
    const auto found = std::ranges::find(distances, member, &Distance::member);
    return found == distances.end()
               ? nullptr
               : distances_[static_cast<std::size_t>(found - distances.begin())];
}

SettingsPanel::Reading PageSetupPanel::read() const
{
    Reading reading;
    model::Json& settings = reading.settings;
    if (paper_->code() == "custom") {
        // textFromValue leaves out the unit suffix, so the stored text is just the two numbers
        // joined by \"×\", a form that show_step hands to paper_size.
        const auto text = [](const NumberBox* box) {
            return box->textFromValue(box->value()).toStdString();
        };
        settings["paper"] = text(width_) + "×" + text(height_);
    } else if (const auto paper = paper_->member_value()) {
        settings["paper"] = *paper;
    }
    if (const auto orientation = orientation_->member_value()) {
        settings["orientation"] = *orientation;
    }
    for (std::size_t i = 0; i < distances.size(); ++i) {
        // An unset box writes no key at all, which keeps it distinct from a distance of 0.
        if (const std::optional<double> mm = distances_[i]->number()) {
            settings[std::string(distances[i].member)] = number_json(*mm);
        }
    }
    // Comes last because it judges the reading as gathered so far.
    refuse_when_empty(reading);
    return reading;
}

void PageSetupPanel::show_step(const model::Step& step)
{
    // Only a string can hold a size. A missing member, another type or text that paper_size does
    // not accept goes to the choice box as it is.
    const model::Json* paper = step.member("paper");
    const auto size = paper != nullptr && paper->is_string()
                          ? processing::paper_size(paper->get<std::string>())
                          : std::nullopt;
    if (size) {
        // Choosing custom may run follow_paper, which writes no size for that code, so the stored
        // width and height stand.
        paper_->show_code("custom");
        width_->setValue(size->first);
        height_->setValue(size->second);
    } else {
        paper_->show_member(paper);
    }
    orientation_->show_member(step.member("orientation"));
    for (std::size_t i = 0; i < distances.size(); ++i) {
        distances_[i]->set_number(stored_number(step.member(distances[i].member)));
    }
}

// The span points into a constant with static lifetime, so it stays valid even after the panel is
// gone.
std::span<const std::string_view> PageSetupPanel::members() const { return members_written; }

}  // namespace vellumora::dialogs
