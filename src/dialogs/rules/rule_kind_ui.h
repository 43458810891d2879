#pragma once

#include "model/rule_library.h"

#include <QString>

#include <optional>
#include <span>
#include <string_view>

namespace vellumora::dialogs {

// How a rule field is typed in and shown. Every rule table and rule form of
// the program is built from these descriptions; the four rule kinds differ
// only in their rows of the table in rule_kind_ui.cpp.
enum class FieldEditor {
    pattern,     // the rule's regular expression: trimmed, required, compiled to check it
    text,        // free text, trimmed
    remark,      // free text, trimmed; takes the rest of its row, `width_chars` at least
    level,       // spin box 1-9 holding text, converted to an integer when a rule is formed
    size,        // editable box of Word's sizes (SizeBox), taken exactly as shown
    font,        // read-only box of the program's fonts
    color,       // read-only box of the colour names
    background,  // read-only box of the highlight names
    flag,        // check box; tables show "是" or "否"
};

// A column's width and minimum width in pixels.
struct ColumnWidth {
    int width;
    int minimum;
};

struct FieldUi {
    std::size_t field;         // position in the record, named in model/rule_fields.h
    std::string_view caption;  // label in front of the editor, or the check box's text
    std::string_view heading;  // column heading
    FieldEditor editor;
    int form_row;          // row of the "添加/编辑规则" box; row 0 holds the pattern alone
    int width_chars;       // editor width in characters; the least one where it stretches
    bool centred;          // column alignment
    ColumnWidth panel;     // step dialog's rule panel
    int picker;            // saved-rule picker (no minimum)
    ColumnWidth settings;  // settings tab
};

// Texts of the step dialog's rule panel and of its two library buttons.
struct PanelTexts {
    std::string_view section_label;
    std::string_view empty_pattern;    // warning
    std::string_view invalid_pattern;  // error prefix before the engine's message
    std::string_view deleted_checked;  // log line; %1 is the count
    std::string_view empty_list;       // "添加步骤" warning
    std::string_view nothing_checked;  // "添加步骤" warning
    bool change_loads_all_fields;      // false: "修改规则" loads pattern and remark only
};

// How the saved-rule picker matches a picked rule against the working list.
enum class PickMatch {
    pattern_and_second_field_take_remark,  // heading: the match takes the remark, not counted
    pattern_and_second_field_skip,         // find-and-replace, file-name: skipped
    pattern_skip,                          // string-style: skipped
};

struct PickerTexts {
    std::string_view missing_file;  // warning
    std::string_view title;
    int width;  // the height is 500
    PickMatch match;
    std::string_view added;  // log line; %1 is the count
};

// "保存勾选规则" of a rule panel.
struct CheckedSaveTexts {
    bool reports;            // warnings and boxes; false: silent, failures end the action quietly
    std::string_view saved;  // log line
};

// Texts of a settings tab. An empty text means the tab says nothing there.
struct SettingsTexts {
    std::string_view tab_caption;
    std::string_view frame_caption;
    std::string_view missing_file;  // log line
    std::string_view loaded;        // log line; %1 is the count
    std::string_view load_failed;   // prefix before the error
    bool load_failure_logged;       // besides the error box
    std::string_view empty_pattern;
    std::string_view invalid_pattern;
    std::string_view changed;  // information box
    std::string_view nothing_to_save;
    std::string_view saved;        // log line
    std::string_view save_failed;  // prefix before the error
};

struct RuleKindUi {
    model::RuleKind kind;
    std::span<const FieldUi> fields;  // columns, in record order
    PanelTexts panel;
    PickerTexts picker;
    CheckedSaveTexts checked_save;
    SettingsTexts settings;

    const model::RuleKindInfo& library() const { return model::rule_kind_info(kind); }
    // A field's column key: its name in the record.
    std::string_view key(const FieldUi& field) const { return library().fields[field.field]; }
};

const RuleKindUi& rule_kind_ui(model::RuleKind kind);

QString to_qstring(std::string_view utf8);

// A table cell for a stored or composed field value: a text as it is, a
// number as written in JSON, a flag as "是" or "否" (anything but null, zero,
// false and empty values counts as "是").
QString cell_text(const FieldUi& field, const model::Json& value);
// The cells of a rule's fields, in column order; a missing field shows empty.
QStringList cell_texts(const RuleKindUi& kind, const model::Json& rule);

}  // namespace vellumora::dialogs
