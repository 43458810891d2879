/*
 * Builds the modal dialog that composes one processing step, then appends it to the main step list
 * or writes it over the step being edited. Picking a type swaps the panel in the parameter area;
 * confirming reads the controls back into a Step, and input that is refused leaves the dialog open
 * and the list untouched. The widgets are held in QPointers, which turn null when a panel or the
 * window is deleted, so a non-null font box or settings panel also tells which panel is shown.
 * Editing uses the same window: it is built first, which clears editing_step_, and only then given
 * its index and contents.
 */
#include "dialogs/step/step_config_dialog.h"

#include "dialogs/rules/rule_form.h"
#include "dialogs/rules/size_box.h"
#include "dialogs/step/saved_rule_picker.h"
#include "dialogs/step/settings_panel.h"
#include "dialogs/styles.h"
#include "model/font_size.h"
#include "model/step_types.h"
#include "platform/error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

namespace vellumora::dialogs {
namespace {

using model::RuleKind;

// Only "取消" and the close button close the dialog: Escape, which closes a
// QDialog, would throw away the rules composed in it.
class StepDialogWindow : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Matches the platform's cancel shortcut rather than one key, so Command+period on macOS
        // is swallowed along with Escape. Accepting the event keeps it from travelling on to the
        // parent widget.
        if (event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }
};

// A panel of one centred row with 20 pixels above and below it.
QWidget* centred_panel(QLayout* row)
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 20, 0, 20);
    // Adding the row also makes its widgets children of the panel, so deleting the panel deletes
    // them.
    layout->addLayout(row);
    layout->addStretch(1);
    return panel;
}

// The members the dialog writes besides a settings panel's; a changed Step
// keeps every other member of the original, in its place.
constexpr std::array<std::string_view, 8> composed_members{
    "type", "font", "latin_font", "size", "rules", "name", "scope", "track_changes"};

// `original` with what the dialog composed for it: of the same type, its
// unknown members stay where they were; of another type, the new Step alone.
// `panel_members` are those the settings panel shown writes.
model::Step changed_step(const model::Step& original, const model::Step& composed,
                         std::span<const std::string_view> panel_members)
{
    if (original.type() != composed.type()) {
        return composed;
    }
    model::Json members = original.members();
    // Removes what the new Step leaves out. If the original has "size" and an unlisted "note" and
    // the composed Step has neither, "size" goes and "note" stays. A member the dialog can leave
    // out must be in one of the two lists, or its old value would survive being switched off.
    for (const auto& names : {std::span<const std::string_view>(composed_members), panel_members}) {
        for (const std::string_view name : names) {
            if (composed.member(name) == nullptr) {
                members.erase(std::string(name));
            }
        }
    }
    // Runs after the removal and overwrites or adds each composed member, so the composed value
    // wins wherever both Steps have one.
    for (const auto& [name, value] : composed.members().items()) {
        members[name] = value;
    }
    return model::Step(std::move(members));
}

// A font outside the list is shown as it is, without joining the list; no
// font or an empty one leaves the box at its first entry.
void show_font(QComboBox* box, const model::Json* font)
{
    if (font == nullptr || !font->is_string() || font->get_ref<const std::string&>().empty()) {
        return;
    }
    const QString name = QString::fromStdString(font->get<std::string>());
    const int listed = box->findText(name);
    // findText gives -1 for a name not in the list, and it compares case. A box at index -1
    // displays its placeholder, so the stored name is visible and shown_font can read it back. A
    // listed name clears the placeholder, so no earlier one is left behind.
    box->setPlaceholderText(listed < 0 ? name : QString());
    box->setCurrentIndex(listed);
}

// The counterpart of show_font: at index -1 the name is in the placeholder, not in the current
// text. A null box, as when the font panel is not shown, gives an empty string.
QString shown_font(const QComboBox* box)
{
    if (box == nullptr) {
        return {};
    }
    return box->currentIndex() < 0 ? box->placeholderText() : box->currentText();
}

// A size a hand-written file holds as a number shows as that number.
QString stored_size(const model::Json* size)
{
    if (size == nullptr) {
        return {};
    }
    // A string is taken directly because dump would put quotation marks around it; the number 10.5
    // becomes "10.5".
    return QString::fromStdString(size->is_string() ? size->get<std::string>() : size->dump());
}

// A non-empty `first_entry` takes index 0, which selected_latin_font_var relies on. The first item
// added to an empty combo box becomes the current one, so without that entry the box starts at the
// first font.
QComboBox* font_box(const std::vector<std::string>& fonts, const QString& first_entry,
                    const QString& name, const QString& accessible_name)
{
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->setAccessibleName(accessible_name);
    if (!first_entry.isEmpty()) {
        box->addItem(first_entry);
    }
    for (const std::string& font : fonts) {
        box->addItem(QString::fromStdString(font));
    }
    set_width_in_chars(box, 20);
    return box;
}

}  // namespace

// The 400 and 350 are half the size build_step_config_dialog gives the window, so they must change
// with it. On 1920 × 1080 this gives x = 960 - 400 = 560 and y = 410 - 350 = 60; at a height of
// 768, 291 - 350 is negative and y becomes 0.
QPoint step_config_dialog_position(QSize screen)
{
    return {screen.width() / 2 - 400, std::max(0, screen.height() * 38 / 100 - 350)};
}

// Keeps only a reference to `context`, which must outlive this object. No window exists until one
// of the build or open calls.
StepConfigDialog::StepConfigDialog(const DialogContext& context, MainSteps steps,
                                   LibraryPaths library_path)
    : context_(context), steps_(std::move(steps)), library_path_(std::move(library_path))
{
}

// The parent window may have deleted the dialog already; the QPointer is then null and the delete
// does nothing.
StepConfigDialog::~StepConfigDialog() { delete dialog_; }

void StepConfigDialog::open_step_config_dialog()
{
    build_step_config_dialog()->exec();
    // Deletes the child widgets too, so their QPointers become null and readers such as
    // selected_font_var return empty from here on.
    delete dialog_;
}

void StepConfigDialog::edit_step(int index)
{
    build_step_edit_dialog(index)->exec();
    delete dialog_;
    // Cleared only after exec returns, because the confirm button's handler reads the index while
    // the dialog is open.
    editing_step_.reset();
}

// An index outside the list makes `at` throw std::out_of_range; a negative one does too, as the
// cast turns it into a huge unsigned value.
QDialog* StepConfigDialog::build_step_edit_dialog(int index)
{
    QDialog* dialog = build_step_config_dialog();
    editing_step_ = index;
    confirm_button_->setText(QStringLiteral("保存修改"));
    show_step(steps_.steps.at(static_cast<std::size_t>(index)));
    return dialog;
}

void StepConfigDialog::show_step(const model::Step& step)
{
    const model::StepTypeInfo* type = model::find_step_type(step);
    // A Step of an unknown type leaves the dialog with its placeholder and no type chosen.
    if (type == nullptr) {
        return;
    }
    // Setting the index from code does not emit `activated`, which only a user's pick does, so the
    // handler is called by hand. It must come before the rest: it creates the panel to be filled
    // and unchecks both boxes.
    step_type_combo_->setCurrentIndex(step_type_combo_->findText(to_qstring(type->display_name)));
    on_step_type_selected_in_dialog();
    // Tests the type's flag as well, so a stored scope on a type that takes none does not tick a
    // hidden box.
    scope_check_->setChecked(type->takes_scope && step.reaches_whole_document());
    track_check_->setChecked(type->tracks_changes && step.tracks_changes());
    if (font_combo_ != nullptr) {
        show_font(font_combo_, step.member("font"));
        show_font(latin_font_combo_, step.member("latin_font"));
        font_size_combo_->show_size(stored_size(step.member("size")));
    }
    if (settings_panel_ != nullptr) {
        settings_panel_->show_step(step);
    }
    const model::Json* rules = step.member("rules");
    if (type->rule_kind && rules != nullptr && rules->is_array()) {
        RuleWorkingList& list = working(*type->rule_kind);
        // Replaces whatever the working list of this kind held. The selection has one entry per
        // rule, all true, so saving without further changes keeps every rule of the Step.
        list.rules.assign(rules->begin(), rules->end());
        list.selection.assign(list.rules.size(), true);
        rule_panel_->redraw();
    }
}

QDialog* StepConfigDialog::build_step_config_dialog()
{
    // At most one window exists at a time: an earlier one is deleted together with its widgets
    // before the members are pointed at new ones.
    delete dialog_;
    editing_step_.reset();
    dialog_ = new StepDialogWindow(context_.parent);
    dialog_->setObjectName(QStringLiteral("step_config_dialog"));
    dialog_->setWindowTitle(QStringLiteral("配置处理步骤"));
    dialog_->setModal(true);
    // The selector names the dialog's object name, which keeps the background from spreading to
    // the child widgets; the two names must stay the same.
    dialog_->setStyleSheet(QStringLiteral("QDialog#step_config_dialog { background: #f8f9fa; }"));

    auto* layout = new QVBoxLayout(dialog_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* type_row = new QHBoxLayout;
    type_row->setContentsMargins(10, 10, 10, 10);
    type_row->setSpacing(5);
    type_row->addWidget(new QLabel(QStringLiteral("选择步骤类型:")));
    step_type_combo_ = new QComboBox;
    step_type_combo_->setObjectName(QStringLiteral("step_type_combo"));
    step_type_combo_->setAccessibleName(QStringLiteral("选择步骤类型"));
    for (const model::StepTypeInfo& type : model::step_types()) {
        step_type_combo_->addItem(to_qstring(type.display_name));
    }
    // Adding items selected the first type. Index -1 undoes that, so the type text is empty and
    // chosen_type finds nothing until the user picks.
    step_type_combo_->setCurrentIndex(-1);
    set_width_in_chars(step_type_combo_, 20);
    type_row->addWidget(step_type_combo_);
    type_row->addStretch(1);
    layout->addLayout(type_row);

    params_frame_ = new QWidget;
    params_frame_->setObjectName(QStringLiteral("params_frame"));
    auto* params_layout = new QVBoxLayout(params_frame_);
    params_layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(params_frame_, 1);

    scope_check_ = new QCheckBox(QStringLiteral("包括表格、页眉页脚、脚注尾注、批注和文本框"));
    scope_check_->setObjectName(QStringLiteral("scope_check"));
    scope_check_->setVisible(false);
    auto* scope_row = new QHBoxLayout;
    scope_row->setContentsMargins(10 + 5, 0, 10, 0);
    scope_row->addWidget(scope_check_);
    scope_row->addStretch(1);
    layout->addLayout(scope_row);

    track_check_ = new QCheckBox(QStringLiteral("以修订方式写入"));
    track_check_->setObjectName(QStringLiteral("track_check"));
    track_check_->setToolTip(
        QStringLiteral("替换写成修订，可在 Word 或 LibreOffice 中逐条接受或拒绝"));
    track_note_ = new QLabel(QStringLiteral("(编号转成的文本和文件名不会写成修订)"));
    auto* track_row = new QHBoxLayout;
    track_row->setContentsMargins(10 + 5, 0, 10, 0);
    track_row->addWidget(track_check_);
    track_row->addWidget(track_note_);
    track_row->addStretch(1);
    layout->addLayout(track_row);
    track_check_->setVisible(false);
    track_note_->setVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10 + 5, 10, 10 + 5, 10);
    confirm_button_ = make_button(QStringLiteral("添加步骤"));
    QPushButton* cancel = make_button(QStringLiteral("取消"));
    buttons->addWidget(confirm_button_);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Not connected to QDialog::accept: the handler closes the dialog itself, and only once a Step
    // has been composed.
    connect(confirm_button_, &QPushButton::clicked, this, &StepConfigDialog::add_step_from_dialog);
    connect(cancel, &QPushButton::clicked, dialog_, &QDialog::reject);

    init_step_params_frame_in_dialog();
    // Also a second pick of the type shown: a rule panel then starts empty.
    connect(step_type_combo_, &QComboBox::activated, this,
            &StepConfigDialog::on_step_type_selected_in_dialog);

    // The place is that of the window frame's corner, as window managers take it.
    dialog_->resize(800, 700);
    // Uses the screen the parent window is on, so context_.parent must not be null.
    dialog_->move(step_config_dialog_position(context_.parent->screen()->geometry().size()));
    return dialog_;
}

void StepConfigDialog::init_step_params_frame_in_dialog()
{
    // The pointer is null before a dialog is built and after it is deleted, and this method can be
    // called from outside at either time.
    if (params_frame_ == nullptr) {
        return;
    }
    show_type_panel(build_label_panel(QStringLiteral("请选择步骤类型以配置参数")));
}

// The display name is the key between the type box and the table of types, so names must be
// unique: of two equal ones, the first would be found for both.
const model::StepTypeInfo* StepConfigDialog::chosen_type() const
{
    const std::string chosen = step_type_var().toStdString();
    const auto types = model::step_types();
    const auto type = std::ranges::find(types, chosen, &model::StepTypeInfo::display_name);
    return type == types.end() ? nullptr : &*type;
}

void StepConfigDialog::on_step_type_selected_in_dialog()
{
    const model::StepTypeInfo* type = chosen_type();
    if (type == nullptr) {
        return;
    }
    // Both boxes are shared by all types, so they are unchecked here to keep a tick made for the
    // previous type from carrying over.
    scope_check_->setChecked(false);
    scope_check_->setVisible(type->takes_scope);
    track_check_->setChecked(false);
    track_check_->setVisible(type->tracks_changes);
    track_note_->setVisible(type->tracks_changes);
    // The first match decides: rules, then font, then a settings panel, then plain text.
    // compose_step tests in the same order, and the two must agree for the panel shown to be the
    // one read.
    if (type->rule_kind) {
        show_type_panel(build_rule_panel(*type->rule_kind));
    } else if (type->takes_font) {
        show_type_panel(build_font_panel());
    } else if (SettingsPanel* panel = build_settings_panel(type->id)) {
        settings_panel_ = panel;
        show_type_panel(panel);
    } else {
        // The types without parameters show what their step does, which is
        // also their description in the main step list.
        show_type_panel(build_label_panel(to_qstring(type->description)));
    }
}

// Takes a panel that is already built. When the same type is picked twice, font_combo_ already
// points to the new box before the old panel is deleted, so that deletion does not clear it.
// Pointers into a panel of another type do turn null, which compose_step and show_step depend on.
void StepConfigDialog::show_type_panel(QWidget* panel)
{
    delete type_panel_;
    type_panel_ = panel;
    params_frame_->layout()->addWidget(panel);
}

QWidget* StepConfigDialog::build_label_panel(const QString& text)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(new QLabel(text));
    row->addStretch(1);
    return centred_panel(row);
}

// The font for all text, or for Chinese text beside a "西文字体" for Latin
// letters and digits, as Word's font dialog has them side by side, and
// optionally a size from the string-style rules' list.
QWidget* StepConfigDialog::build_font_panel()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(5);
    row->addStretch(1);
    row->addWidget(new QLabel(QStringLiteral("选择字体:")));
    // This box gets no "不设置" entry, so it starts at the first listed font, while the Latin box
    // below starts unset.
    font_combo_ = font_box(context_.fonts, QString(), QStringLiteral("selected_font_combo"),
                           QStringLiteral("选择字体"));
    row->addWidget(font_combo_);
    row->addSpacing(20);
    row->addWidget(new QLabel(QStringLiteral("西文字体:")));
    latin_font_combo_ = font_box(context_.fonts, QStringLiteral("不设置"),
                                 QStringLiteral("latin_font_combo"), QStringLiteral("西文字体"));
    latin_font_combo_->setToolTip(
        QStringLiteral("英文字母和数字所用的字体；不设置时与所选字体相同"));
    row->addWidget(latin_font_combo_);
    row->addSpacing(20);
    row->addWidget(new QLabel(QStringLiteral("字号:")));
    font_size_combo_ = new SizeBox(QString(), QStringLiteral("不设置"));
    font_size_combo_->setObjectName(QStringLiteral("font_size_combo"));
    font_size_combo_->setAccessibleName(QStringLiteral("字号"));
    set_width_in_chars(font_size_combo_, 8);
    row->addWidget(font_size_combo_);
    row->addStretch(1);
    return centred_panel(row);
}

// Every refusal shows its message and returns nothing before the main list is touched. The order
// of tests matters only in which message comes first.
std::optional<model::Step> StepConfigDialog::compose_step()
{
    const model::StepTypeInfo* type = chosen_type();
    if (type == nullptr) {
        context_.dialogs.warning(QStringLiteral("警告"), QStringLiteral("请先选择步骤类型"));
        return std::nullopt;
    }
    model::Step step;
    if (type->rule_kind) {
        const RuleKindUi& kind = rule_kind_ui(*type->rule_kind);
        const RuleWorkingList& list = working(kind.kind);
        if (list.rules.empty()) {
            context_.dialogs.warning(QStringLiteral("警告"), to_qstring(kind.panel.empty_list));
            return std::nullopt;
        }
        model::Json rules = model::Json::array();
        // Only checked rules go into the Step; with a selection of true, false, true it gets the
        // first and third. The selection is read by the rule's index, so both vectors must have
        // the same length.
        for (std::size_t index = 0; index < list.rules.size(); ++index) {
            if (list.selection[index]) {
                rules.push_back(list.rules[index]);
            }
        }
        // Differs from the empty list above: there are rules, but none is checked, and the message
        // says so.
        if (rules.empty()) {
            context_.dialogs.warning(QStringLiteral("警告"),
                                     to_qstring(kind.panel.nothing_checked));
            return std::nullopt;
        }
        step = model::Step::with_rules(type->id, std::move(rules));
    } else if (type->takes_font) {
        const std::string size = selected_size_var().toStdString();
        try {
            // Called only for its check, with the result dropped: it throws an Error whose text is
            // shown to the user, before a Step is made from the size.
            model::size_field(model::Json(size));
        } catch (const Error& e) {
            context_.dialogs.warning(QStringLiteral("警告"), QString::fromUtf8(e.what()));
            return std::nullopt;
        }
        step = model::Step::set_font(selected_font_var().toStdString(),
                                     selected_latin_font_var().toStdString(), size);
    } else if (settings_panel_ != nullptr) {
        const SettingsPanel::Reading reading = settings_panel_->read();
        // A non-empty text is what marks a refusal, and a warning is reported ahead of an error.
        // The settings are used only when both are empty.
        if (!reading.warning.isEmpty()) {
            context_.dialogs.warning(QStringLiteral("警告"), reading.warning);
            return std::nullopt;
        }
        if (!reading.error.isEmpty()) {
            context_.dialogs.error(QStringLiteral("错误"), reading.error);
            return std::nullopt;
        }
        step = model::Step::with_settings(type->id, reading.settings);
    } else {
        step = model::Step::of_type(type->id);
    }
    // The type is asked again because the check boxes exist for every type and are merely hidden.
    // The changed Step is returned, not made in place, so it has to be assigned back.
    if (type->takes_scope && scope_check_->isChecked()) {
        step = step.with_whole_document_scope();
    }
    if (type->tracks_changes && track_check_->isChecked()) {
        step = step.with_tracked_changes();
    }
    return step;
}

void StepConfigDialog::add_step_from_dialog()
{
    if (dialog_ == nullptr) {
        return;
    }
    std::optional<model::Step> step = compose_step();
    // The user has already been told why; the dialog stays open with the input as it was.
    if (!step) {
        return;
    }
    // Read without a null check, so each Step compose_step returns must have a string "name". The
    // copy is taken now because the Step is moved into the list below, before the log line.
    const QString name = QString::fromStdString(step->member("name")->get<std::string>());
    if (editing_step_) {
        model::Step& original = steps_.steps.at(static_cast<std::size_t>(*editing_step_));
        // The stored Step is merged, not simply replaced, so members the dialog does not know
        // survive. Without a settings panel the span is empty and only the common members count.
        original = changed_step(original, *step,
                                settings_panel_ != nullptr ? settings_panel_->members()
                                                           : std::span<const std::string_view>());
        // Called after the list has been updated, so whatever it runs sees the new Step.
        steps_.changed();
        // The log counts from 1: index 0 is reported as step 1. The name is filled in last, so a
        // "%1" inside it is not taken for a placeholder.
        context_.log(QStringLiteral("已修改步骤 %1: %2").arg(*editing_step_ + 1).arg(name));
    } else {
        steps_.steps.push_back(std::move(*step));
        steps_.changed();
        context_.log(QStringLiteral("已添加步骤: ") + name);
    }
    dialog_->accept();
}

QString StepConfigDialog::step_type_var() const
{
    return step_type_combo_ != nullptr ? step_type_combo_->currentText() : QString();
}

QString StepConfigDialog::selected_font_var() const { return shown_font(font_combo_); }

// Index 0 is the "不设置" entry, whose text must not be taken for a font name. A stored font outside
// the list sits at index -1 and so still goes through shown_font.
QString StepConfigDialog::selected_latin_font_var() const
{
    return latin_font_combo_ != nullptr && latin_font_combo_->currentIndex() == 0
               ? QString()
               : shown_font(latin_font_combo_);
}

QString StepConfigDialog::selected_size_var() const
{
    return font_size_combo_ != nullptr ? font_size_combo_->size_text() : QString();
}

// Gives nullptr both when no rule panel is shown and when the one shown is of another kind, so a
// caller cannot act on the wrong rules.
RulePanel* StepConfigDialog::rule_panel(RuleKind kind) const
{
    return rule_panel_ != nullptr && rule_panel_->kind().kind == kind ? rule_panel_.data()
                                                                      : nullptr;
}

// The enum value is the array index and is not range-checked, so the values of RuleKind must stay
// within 0 to rule_kind_count - 1.
RuleWorkingList& StepConfigDialog::working(RuleKind kind)
{
    return working_lists_[static_cast<std::size_t>(kind)];
}

const RuleWorkingList& StepConfigDialog::working_list(RuleKind kind) const
{
    return working_lists_[static_cast<std::size_t>(kind)];
}

// The "regex" names stand for the heading rules. The reference is to the live list, so later edits
// show through it, and it stays valid after the window is closed.
const std::vector<model::Rule>& StepConfigDialog::dialog_regex_rules() const
{
    return working_list(RuleKind::heading).rules;
}
// Runs parallel to dialog_regex_rules: entry i tells whether rule i is checked.
const std::vector<bool>& StepConfigDialog::dialog_regex_selection() const
{
    return working_list(RuleKind::heading).selection;
}
// Concerns a rule within the heading list, unlike editing_step, which is a place in the main step
// list.
std::optional<int> StepConfigDialog::dialog_editing_index() const
{
    return working_list(RuleKind::heading).editing_index;
}
const std::vector<model::Rule>& StepConfigDialog::dialog_replace_rules() const
{
    return working_list(RuleKind::replace).rules;
}
const std::vector<bool>& StepConfigDialog::dialog_replace_selection() const
{
    return working_list(RuleKind::replace).selection;
}
// Each kind has its own index, so this is independent of a heading rule being edited.
std::optional<int> StepConfigDialog::dialog_replace_editing_index() const
{
    return working_list(RuleKind::replace).editing_index;
}
const std::vector<model::Rule>& StepConfigDialog::dialog_filename_rules() const
{
    return working_list(RuleKind::filename).rules;
}
const std::vector<bool>& StepConfigDialog::dialog_filename_selection() const
{
    return working_list(RuleKind::filename).selection;
}
std::optional<int> StepConfigDialog::dialog_filename_editing_index() const
{
    return working_list(RuleKind::filename).editing_index;
}
const std::vector<model::Rule>& StepConfigDialog::dialog_string_style_rules() const
{
    return working_list(RuleKind::string_style).rules;
}
const std::vector<bool>& StepConfigDialog::dialog_string_style_selection() const
{
    return working_list(RuleKind::string_style).selection;
}
std::optional<int> StepConfigDialog::dialog_string_style_editing_index() const
{
    return working_list(RuleKind::string_style).editing_index;
}

}  // namespace vellumora::dialogs
