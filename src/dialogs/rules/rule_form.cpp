/*
 * Builds a form for one kind of rule from its field list and moves values between widgets, table
 * cells and a JSON rule. Field i of the list matches editors_[i], and the reading and writing
 * methods rely on that shared index. field_text and set_field_text translate one widget to and
 * from text; read_rule checks the fields and gives the rule, shown_cells gives the same fields as
 * table text, and load_cells puts such cells back. Changes in the widgets, by the user or by these
 * methods, reach `edited`.
 */
#include "dialogs/rules/rule_form.h"

#include "dialogs/rules/size_box.h"
#include "dialogs/rules/text_spin_box.h"
#include "dialogs/styles.h"
#include "model/colors.h"
#include "model/level.h"
#include "regex/regex.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace vellumora::dialogs {
namespace {

QComboBox* make_box(const QStringList& values)
{
    auto* box = new QComboBox;
    box->addItems(values);
    box->setEditable(false);
    return box;
}

QStringList names_of(std::span<const model::NamedColor> colors)
{
    QStringList names;
    for (const model::NamedColor& color : colors) {
        names << to_qstring(color.name);
    }
    return names;
}

// The widget has no parent until the constructor puts it in a layout. The nullptr at the end is
// for a value without a case; the constructor uses the result at once, so a new editor kind needs
// its case here.
QWidget* make_editor(const FieldUi& field, const std::vector<std::string>& fonts)
{
    switch (field.editor) {
        case FieldEditor::pattern:
        case FieldEditor::text:
        case FieldEditor::remark:
            return new QLineEdit;
        case FieldEditor::level:
            return new TextSpinBox(1, 9, QStringLiteral("2"));
        case FieldEditor::size:
            return new SizeBox(QStringLiteral("12"));
        case FieldEditor::font: {
            QStringList names;
            for (const std::string& font : fonts) {
                names << QString::fromStdString(font);
            }
            return make_box(names);
        }
        case FieldEditor::color:
            return make_box(names_of(model::color_map()));
        case FieldEditor::background:
            return make_box(names_of(model::highlight_map()));
        case FieldEditor::flag:
            return new QCheckBox(to_qstring(field.caption));
    }
    return nullptr;
}

// Decides which fields are trimmed, cleared and refilled on a partial load. clear_entries casts
// these to QLineEdit, so make_editor must keep giving them that type.
bool is_entry(FieldEditor editor)
{
    return editor == FieldEditor::pattern || editor == FieldEditor::text ||
           editor == FieldEditor::remark;
}

}  // namespace

int width_in_chars(const QWidget* widget, int chars)
{
    // Room for the frame, the padding of the style sheet and a spin box's
    // or box's arrows besides the characters themselves.
    const int extra = qobject_cast<const QLineEdit*>(widget) != nullptr ? 12 : 32;
    // With a digit 8 pixels wide, 10 characters give 92 for a line edit and 112 for other widgets.
    return widget->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + extra;
}

void set_width_in_chars(QWidget* widget, int chars)
{
    widget->setFixedWidth(width_in_chars(widget, chars));
}

RuleForm::RuleForm(const RuleKindUi& kind, const std::vector<std::string>& fonts, int button_gap,
                   QWidget* parent)
    : QGroupBox(QStringLiteral("添加/编辑规则"), parent), kind_(kind)
{
    constexpr int row_gap = 5;
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(row_gap);
    grid->setColumnStretch(1, 1);

    int last_row = 0;
    QHBoxLayout* row_layout = nullptr;
    for (const FieldUi& field : kind.fields) {
        QWidget* editor = make_editor(field, fonts);
        editor->setObjectName(to_qstring(kind.key(field)));
        editor->setAccessibleName(to_qstring(field.caption));
        const bool stretches =
            field.editor == FieldEditor::pattern || field.editor == FieldEditor::remark;
        if (stretches) {
            editor->setMinimumWidth(width_in_chars(editor, field.width_chars));
        } else if (field.width_chars > 0) {
            set_width_in_chars(editor, field.width_chars);
        }
        // Done for each field before the `continue` below, which keeps editors_ in step with the
        // field list.
        editors_.push_back(editor);
        auto* label =
            field.editor == FieldEditor::flag ? nullptr : new QLabel(to_qstring(field.caption));
        if (field.form_row == 0) {
            grid->addWidget(label, 0, 0);
            grid->addWidget(editor, 0, 1);
            continue;
        }
        // Fields of one form row must stand next to each other in the list, as a new layout begins
        // whenever the number changes: for rows 1, 1, 2 the first two share one.
        if (row_layout == nullptr || field.form_row != last_row) {
            row_layout = new QHBoxLayout;
            row_layout->setSpacing(5);
            grid->addLayout(row_layout, field.form_row, 0, 1, 2);
            last_row = field.form_row;
        }
        if (label != nullptr) {
            row_layout->addWidget(label);
        }
        row_layout->addWidget(editor, stretches ? 1 : 0);
        if (field.editor == FieldEditor::flag) {
            row_layout->addSpacing(10);
        }
    }
    // Rows without a stretching entry keep their controls at the left.
    for (int row = 1; row <= last_row; ++row) {
        // Expects a layout in each row from 1 to last_row, so a kind's form rows must be numbered
        // without gaps.
        auto* layout = static_cast<QHBoxLayout*>(grid->itemAtPosition(row, 0)->layout());
        bool stretches = false;
        for (int i = 0; i < layout->count(); ++i) {
            stretches = stretches || layout->stretch(i) > 0;
        }
        if (!stretches) {
            layout->addStretch(1);
        }
    }

    auto* buttons = new QHBoxLayout;
    button_row_ = buttons;
    // The grid already puts row_gap above the buttons, so only the rest is added: a gap of 12
    // gives 7, and one under 5 gives 0.
    buttons->setContentsMargins(0, std::max(0, button_gap - row_gap), 0, 0);
    add_button_ = make_action_button(QStringLiteral("添加规则"));
    edit_button_ = make_action_button(QStringLiteral("修改规则"));
    buttons->addWidget(add_button_);
    buttons->addStretch(1);
    buttons->addWidget(edit_button_);
    grid->addLayout(buttons, last_row + 1, 0, 1, 2);

    for (QWidget* editor : editors_) {
        if (auto* entry = qobject_cast<QLineEdit*>(editor)) {
            connect(entry, &QLineEdit::textChanged, this, &RuleForm::edited);
        } else if (auto* spin = qobject_cast<TextSpinBox*>(editor)) {
            connect(spin->findChild<QLineEdit*>(), &QLineEdit::textChanged, this,
                    &RuleForm::edited);
        } else if (auto* sizes = qobject_cast<SizeBox*>(editor)) {
            // Tested before the plain QComboBox below, because a SizeBox is one too and has to
            // report typed text as well.
            connect(sizes, &QComboBox::editTextChanged, this, &RuleForm::edited);
        } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
            connect(box, &QComboBox::currentIndexChanged, this, &RuleForm::edited);
        } else if (auto* check = qobject_cast<QCheckBox*>(editor)) {
            connect(check, &QCheckBox::toggled, this, &RuleForm::edited);
        }
    }
    // Enter in the last entry adds the rule, as a press of "添加规则" would.
    for (auto editor = editors_.rbegin(); editor != editors_.rend(); ++editor) {
        if (auto* entry = qobject_cast<QLineEdit*>(*editor)) {
            connect(entry, &QLineEdit::returnPressed, add_button_, &QPushButton::click);
            break;
        }
    }
}

// Index 1 is right after the add button and before the stretch; a second widget added this way
// lands to the left of the first.
void RuleForm::add_to_button_row(QWidget* widget) { button_row_->insertWidget(1, widget); }

// The key is the one the constructor also sets as the widget's object name; nullptr when no field
// has it.
QWidget* RuleForm::editor(std::string_view key) const
{
    for (std::size_t i = 0; i < kind_.fields.size(); ++i) {
        if (kind_.key(kind_.fields[i]) == key) {
            return editors_[i];
        }
    }
    return nullptr;
}

QString RuleForm::field_text(std::size_t index) const
{
    QWidget* widget = editors_[index];
    if (auto* entry = qobject_cast<QLineEdit*>(widget)) {
        return entry->text();
    }
    if (auto* spin = qobject_cast<TextSpinBox*>(widget)) {
        return spin->text_value();
    }
    if (auto* sizes = qobject_cast<SizeBox*>(widget)) {
        return sizes->size_text();
    }
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
        // At index -1 the placeholder holds the value that set_field_text did not find in the
        // list; giving it back keeps that value when the rule is read again.
        return box->currentIndex() < 0 ? box->placeholderText() : box->currentText();
    }
    return static_cast<QCheckBox*>(widget)->isChecked() ? QStringLiteral("是")
                                                        : QStringLiteral("否");
}

void RuleForm::set_field_text(std::size_t index, const QString& text)
{
    QWidget* widget = editors_[index];
    if (auto* entry = qobject_cast<QLineEdit*>(widget)) {
        entry->setText(text);
    } else if (auto* spin = qobject_cast<TextSpinBox*>(widget)) {
        spin->set_text_value(text);
    } else if (auto* sizes = qobject_cast<SizeBox*>(widget)) {
        sizes->show_size(text);
    } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
        // A stored value outside the list is shown as it is, without joining
        // the list: the box shows no entry and the value as its placeholder.
        const int index = box->findText(text);
        box->setPlaceholderText(index < 0 ? text : QString());
        // Comes after the placeholder, because the index change triggers `edited` and a listener
        // that reads the field must find the new value.
        box->setCurrentIndex(index);
    } else {
        // Text other than "是" clears the check.
        static_cast<QCheckBox*>(widget)->setChecked(text == QStringLiteral("是"));
    }
}

// Goes through the fields in order and returns at the first that fails, so a fault comes without a
// partial rule. On success the array has one value per field: a pattern abc, a checked flag and a
// remark x give ["abc", true, "x"].
RuleForm::Reading RuleForm::read_rule() const
{
    Reading reading;
    reading.rule = model::Json::array();
    for (std::size_t i = 0; i < kind_.fields.size(); ++i) {
        const FieldEditor editor = kind_.fields[i].editor;
        QString text = field_text(i);
        if (is_entry(editor)) {
            text = text.trimmed();
        }
        const std::string utf8 = text.toStdString();
        if (editor == FieldEditor::pattern) {
            if (utf8.empty()) {
                return {Outcome::empty_pattern, {}, {}};
            }
            if (const std::optional<std::string> fault = regex::validate(utf8)) {
                return {Outcome::invalid_pattern, {}, QString::fromStdString(*fault)};
            }
        }
        if (editor == FieldEditor::level) {
            const std::optional<model::Json> level = model::convert_level(model::Json(utf8));
            if (!level) {
                return {Outcome::bad_level, {}, {}};
            }
            reading.rule.push_back(*level);
        } else if (editor == FieldEditor::flag) {
            // Stored as a boolean, while field_text gives "是" or "否" for the table.
            reading.rule.push_back(static_cast<QCheckBox*>(editors_[i])->isChecked());
        } else {
            reading.rule.push_back(utf8);
        }
    }
    return reading;
}

// Unlike read_rule this checks nothing, so it also works on an incomplete form. The cells are in
// field order, as load_cells expects them.
QStringList RuleForm::shown_cells() const
{
    QStringList cells;
    for (std::size_t i = 0; i < kind_.fields.size(); ++i) {
        const QString text = field_text(i);
        cells << (is_entry(kind_.fields[i].editor) ? text.trimmed() : text);
    }
    return cells;
}

// Stops at the shorter of the two lists, leaving fields without a cell as they are. With
// `all_fields` false only the line edits change; level, size, font, colours and flags keep their
// settings.
void RuleForm::load_cells(const QStringList& cells, bool all_fields)
{
    for (std::size_t i = 0; i < kind_.fields.size() && i < static_cast<std::size_t>(cells.size());
         ++i) {
        if (all_fields || is_entry(kind_.fields[i].editor)) {
            set_field_text(i, cells[static_cast<qsizetype>(i)]);
        }
    }
}

// Leaves the other editors alone, so the next rule starts from the same level, font and colours.
void RuleForm::clear_entries()
{
    for (std::size_t i = 0; i < kind_.fields.size(); ++i) {
        if (is_entry(kind_.fields[i].editor)) {
            static_cast<QLineEdit*>(editors_[i])->clear();
        }
    }
}

}  // namespace vellumora::dialogs
