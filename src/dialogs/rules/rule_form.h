#pragma once

#include "dialogs/rules/rule_kind_ui.h"
#include "model/step.h"

#include <QGroupBox>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

class QHBoxLayout;
class QPushButton;

namespace vellumora::dialogs {

// The "添加/编辑规则" box of a rule panel or a settings tab: one editor per
// field of the kind, laid out by the kind's form rows, with "添加规则" at the
// left and "修改规则" at the right of its last row, `button_gap` pixels below
// the rows above it.
class RuleForm : public QGroupBox {
    Q_OBJECT

public:
    RuleForm(const RuleKindUi& kind, const std::vector<std::string>& fonts, int button_gap = 5,
             QWidget* parent = nullptr);

    enum class Outcome { ok, empty_pattern, invalid_pattern, bad_level };
    struct Reading {
        Outcome outcome = Outcome::ok;
        model::Rule rule;  // the record, when the outcome is ok
        QString error;     // the engine's description of an invalid pattern
    };
    // Forms a rule from the editors: pattern and texts trimmed, the level
    // converted to an integer, the size text, boxes and check boxes as shown.
    Reading read_rule() const;
    // The cells each field would show for what the editors hold now (the
    // level text as typed, flags as "是" / "否").
    QStringList shown_cells() const;

    // Puts a row's cells into the editors: every field, or only the pattern
    // and the free texts. A box shows a value outside its list as it is; a
    // check box is set exactly when its cell shows "是".
    void load_cells(const QStringList& cells, bool all_fields);
    // Empties the pattern and text entries; spin boxes, boxes and check
    // boxes keep what they show.
    void clear_entries();

    const RuleKindUi& kind() const { return kind_; }
    // The editor of the field with this key (QLineEdit, TextSpinBox,
    // QComboBox, SizeBox or QCheckBox).
    QWidget* editor(std::string_view key) const;
    QPushButton* add_button() const { return add_button_; }
    QPushButton* edit_button() const { return edit_button_; }
    // Places `widget` right of "添加规则".
    void add_to_button_row(QWidget* widget);

signals:
    // Whatever an editor shows changed.
    void edited();

private:
    QString field_text(std::size_t index) const;
    void set_field_text(std::size_t index, const QString& text);

    const RuleKindUi& kind_;
    std::vector<QWidget*> editors_;  // one per field, in record order
    QPushButton* add_button_ = nullptr;
    QPushButton* edit_button_ = nullptr;
    QHBoxLayout* button_row_ = nullptr;
};

// The width of `chars` average characters in an entry or box.
int width_in_chars(const QWidget* widget, int chars);
// A fixed width of `chars` average characters for an entry or box.
void set_width_in_chars(QWidget* widget, int chars);

}  // namespace vellumora::dialogs
