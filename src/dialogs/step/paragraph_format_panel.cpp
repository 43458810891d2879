/*
 * Edits a paragraph format: alignment, first-line indent, line spacing, space before and after,
 * and a pattern limiting which paragraphs change. Line spacing and the two spaces are each a
 * choice box paired with a number box, and the follow_ methods adjust the number's visibility,
 * bounds and suffix whenever the choice changes. Because of that, show_step() sets the choice
 * before the number. read() builds the step's members from the boxes, and a stored value the
 * choices cannot express is held by its choice box and written back unchanged.
 */
#include "dialogs/step/paragraph_format_panel.h"

#include "dialogs/rules/rule_form.h"
#include "dialogs/step/setting_boxes.h"
#include "regex/regex.h"

#include <QLabel>
#include <QLineEdit>

#include <array>

namespace vellumora::dialogs {
namespace {

// Has to match the keys read() can write. Rule and value of the line spacing share one key, as do
// unit and value of each space.
constexpr auto members_written = std::to_array<std::string_view>(
    {"alignment", "first_line_chars", "line_spacing", "space_before", "space_after", "pattern"});

// Word's bounds for these settings.
constexpr double most_lines = 132;
constexpr double most_points = 1584;
constexpr double most_spacing_lines = 100;

bool in_points(std::string_view rule) { return rule == "exactly" || rule == "at_least"; }
// Decides both whether the value box is shown and whether read() writes a value; any other rule,
// or none, stands alone.
bool takes_value(std::string_view rule) { return rule == "multiple" || in_points(rule); }

ChoiceBox* spacing_unit() { return new ChoiceBox(model::spacing_units()); }

// Shows one stored space, such as {\"unit\": \"points\", \"value\": 12}, as unit and number. A
// missing member leaves both boxes as they are.
void show_spacing(const model::Json* member, ChoiceBox* unit, NumberBox* value)
{
    if (member == nullptr) {
        return;
    }
    const model::Json code =
        member->is_object() ? member->value("unit", model::Json()) : model::Json();
    const std::optional<double> number = member->is_object() && member->contains("value")
                                             ? stored_number(&member->at("value"))
                                             : std::nullopt;
    // Without a known unit the number has no meaning, so the whole member is kept for read_spacing
    // to write back. A member that is not an object ends here too, as its unit reads as null.
    if (code != "lines" && code != "points") {
        unit->show_kept(*member);
        return;
    }
    // The unit goes first because its change signal runs follow_unit, which sets the bounds. In
    // the other order, 200 points would meet the lines' limit of 100.
    unit->show_code(code.get<std::string>());
    value->set_number(number);
}

void read_spacing(model::Json& settings, const char* member, const ChoiceBox* unit,
                  const NumberBox* value)
{
    // A kept member wins over the boxes. With neither a kept member nor a unit, the key is left
    // out, which is not the same as a space of 0.
    if (unit->kept()) {
        settings[member] = *unit->kept();
    } else if (!unit->code().empty()) {
        settings[member] = {{"unit", unit->code()}, {"value", number_json(value->value())}};
    }
}

}  // namespace

ParagraphFormatPanel::ParagraphFormatPanel(QWidget* parent)
    : SettingsPanel(QStringLiteral("段落格式配置:"), parent),
      alignment_(new ChoiceBox(model::alignment_choices())),
      indent_(new NumberBox(0, 100, 0.5, true)),
      line_rule_(new ChoiceBox(model::line_spacing_choices())),
      line_value_(new NumberBox(0.06, most_lines, 0.5, false)),
      before_unit_(spacing_unit()),
      before_value_(new NumberBox(0, most_spacing_lines, 0.5, false)),
      after_unit_(spacing_unit()),
      after_value_(new NumberBox(0, most_spacing_lines, 0.5, false)),
      pattern_(new QLineEdit)
{
    // These are names for finding the widgets, not the step's keys: line_rule and line_value, for
    // example, are both stored under line_spacing.
    const std::initializer_list<std::pair<QWidget*, const char*>> named = {
        {alignment_, "alignment"},   {indent_, "first_line_chars"}, {line_rule_, "line_rule"},
        {line_value_, "line_value"}, {before_unit_, "before_unit"}, {before_value_, "before_value"},
        {after_unit_, "after_unit"}, {after_value_, "after_value"}, {pattern_, "pattern"}};
    for (const auto& [widget, name] : named) {
        widget->setObjectName(QString::fromLatin1(name));
    }
    for (QWidget* box : {static_cast<QWidget*>(alignment_), static_cast<QWidget*>(line_rule_)}) {
        set_width_in_chars(box, 12);
    }
    for (QWidget* box : {static_cast<QWidget*>(before_unit_), static_cast<QWidget*>(after_unit_)}) {
        set_width_in_chars(box, 8);
    }
    for (NumberBox* box : {indent_, line_value_, before_value_, after_value_}) {
        set_width_in_chars(box, 10);
    }
    indent_->setSuffix(QStringLiteral(" 字符"));
    indent_->setAccessibleName(QStringLiteral("首行缩进"));
    alignment_->setAccessibleName(QStringLiteral("对齐方式"));
    line_rule_->setAccessibleName(QStringLiteral("行距"));
    line_value_->setAccessibleName(QStringLiteral("行距设置值"));
    before_unit_->setAccessibleName(QStringLiteral("段前单位"));
    before_value_->setAccessibleName(QStringLiteral("段前"));
    after_unit_->setAccessibleName(QStringLiteral("段后单位"));
    after_value_->setAccessibleName(QStringLiteral("段后"));
    pattern_->setAccessibleName(QStringLiteral("只改匹配的段落"));
    pattern_->setPlaceholderText(QStringLiteral("留空: 所有正文段落"));
    pattern_->setMinimumWidth(width_in_chars(pattern_, 40));

    add_row(QStringLiteral("对齐方式:"), {alignment_});
    add_row(QStringLiteral("首行缩进:"), {indent_});
    line_value_caption_ = inner_label(QStringLiteral("设置值:"));
    add_row(QStringLiteral("行距:"), {line_rule_, line_value_caption_, line_value_});
    add_row(QStringLiteral("段前:"), {before_unit_, before_value_});
    add_row(QStringLiteral("段后:"), {after_unit_, after_value_});
    add_row(QStringLiteral("只改匹配的段落:"), {pattern_});

    connect(line_rule_, &QComboBox::currentIndexChanged, this,
            &ParagraphFormatPanel::follow_line_rule);
    // A rule picked starts at its usual value: Word's 3 lines, or the 28 and
    // 12 points of official and everyday documents.
    connect(line_rule_, &QComboBox::activated, this, [this] {
        // activated fires only when the user picks an entry, so a rule set by show_step does not
        // replace the stored value with a usual one. It fires for the entry already chosen as
        // well, which resets the value.
        const std::string_view rule = line_rule_->code();
        line_value_->setValue(rule == "multiple" ? 3 : rule == "exactly" ? 28 : 12);
    });
    connect(before_unit_, &QComboBox::currentIndexChanged, this,
            [this] { follow_unit(before_unit_, before_value_); });
    connect(after_unit_, &QComboBox::currentIndexChanged, this,
            [this] { follow_unit(after_unit_, after_value_); });
    // The signals do not fire for the starting choices, so bounds, suffixes and visibility are set
    // once here.
    follow_line_rule();
    follow_unit(before_unit_, before_value_);
    follow_unit(after_unit_, after_value_);
}

// Fits the value box to the rule: point rules allow 0.7 to 1584, others 0.06 to 132. Rules without
// a value hide the box but still get the line bounds.
void ParagraphFormatPanel::follow_line_rule()
{
    const std::string_view rule = line_rule_->code();
    line_value_->setVisible(takes_value(rule));
    line_value_caption_->setVisible(takes_value(rule));
    if (in_points(rule)) {
        line_value_->set_bounds(0.7, most_points);
        line_value_->setSuffix(QStringLiteral(" 磅"));
    } else {
        line_value_->set_bounds(0.06, most_lines);
        line_value_->setSuffix(rule == "multiple" ? QStringLiteral(" 倍") : QString());
    }
}

// Serves the space before and the space after alike. No unit means no setting, so the number is
// hidden; points allow up to 1584, anything else up to 100.
void ParagraphFormatPanel::follow_unit(const ChoiceBox* unit, NumberBox* value)
{
    const std::string_view code = unit->code();
    value->setVisible(!code.empty());
    value->set_bounds(0, code == "points" ? most_points : most_spacing_lines);
    value->setSuffix(code == "points"  ? QStringLiteral(" 磅")
                     : code == "lines" ? QStringLiteral(" 行")
                                       : QString());
}

SettingsPanel::Reading ParagraphFormatPanel::read() const
{
    Reading reading;
    model::Json& settings = reading.settings;
    if (const auto alignment = alignment_->member_value()) {
        settings["alignment"] = *alignment;
    }
    if (const std::optional<double> chars = indent_->number()) {
        settings["first_line_chars"] = number_json(*chars);
    }
    // A kept member is written back whole. Otherwise \"exactly\" at 28 becomes {\"rule\":
    // \"exactly\", \"value\": 28}, while a rule that takes no value is stored with its rule alone.
    if (line_rule_->kept()) {
        settings["line_spacing"] = *line_rule_->kept();
    } else if (const std::string_view rule = line_rule_->code(); !rule.empty()) {
        settings["line_spacing"] = {{"rule", rule}};
        if (takes_value(rule)) {
            settings["line_spacing"]["value"] = number_json(line_value_->value());
        }
    }
    read_spacing(settings, "space_before", before_unit_, before_value_);
    read_spacing(settings, "space_after", after_unit_, after_value_);
    // Called before the pattern is added, because a pattern only selects paragraphs and is no
    // format setting by itself.
    refuse_when_empty(reading);

    // Trimming makes a field of blanks count as empty, and also drops blanks at either end of a
    // real pattern.
    const std::string pattern = pattern_->text().trimmed().toStdString();
    if (!pattern.empty()) {
        if (const std::optional<std::string> fault = regex::validate(pattern)) {
            // Replaces any error set before. The invalid pattern still goes into the settings
            // below, so a caller has to look at the error before using them.
            reading.error = QStringLiteral("正则表达式无效: ") + QString::fromStdString(*fault);
        }
        settings["pattern"] = pattern;
    }
    return reading;
}

void ParagraphFormatPanel::show_step(const model::Step& step)
{
    alignment_->show_member(step.member("alignment"));
    indent_->set_number(stored_number(step.member("first_line_chars")));
    if (const model::Json* spacing = step.member("line_spacing")) {
        // Anything but an object yields a null rule, which skips show_code and leads to the check
        // for an empty choice.
        const model::Json rule =
            spacing->is_object() ? spacing->value("rule", model::Json()) : model::Json();
        if (rule.is_string() && !rule.get<std::string>().empty()) {
            line_rule_->show_code(rule.get<std::string>());
        }
        // If the box still has no rule, the stored spacing is kept whole so that read() can return
        // it unchanged.
        if (line_rule_->code().empty()) {
            line_rule_->show_kept(*spacing);
        }
        // Has to follow the rule, whose change sets the bounds: 200 points fits only after the
        // limit has moved from 132 to 1584. A missing or unreadable value leaves the number as it
        // was.
        if (spacing->is_object() && spacing->contains("value")) {
            if (const auto value = stored_number(&spacing->at("value"))) {
                line_value_->setValue(*value);
            }
        }
    }
    show_spacing(step.member("space_before"), before_unit_, before_value_);
    show_spacing(step.member("space_after"), after_unit_, after_value_);
    // A missing pattern, or one that is not a string, leaves the field's text untouched.
    if (const model::Json* pattern = step.member("pattern"); pattern && pattern->is_string()) {
        pattern_->setText(QString::fromStdString(pattern->get<std::string>()));
    }
}

std::span<const std::string_view> ParagraphFormatPanel::members() const { return members_written; }

}  // namespace vellumora::dialogs
