#pragma once

#include "dialogs/step/settings_panel.h"

class QLineEdit;

namespace vellumora::dialogs {

class ChoiceBox;
class NumberBox;

// "段落格式": alignment, first-line indent in characters, line spacing,
// spacing before and after, and a pattern that limits the step to the
// paragraphs whose text it finds.
class ParagraphFormatPanel : public SettingsPanel {
    Q_OBJECT

public:
    explicit ParagraphFormatPanel(QWidget* parent = nullptr);

    Reading read() const override;
    void show_step(const model::Step& step) override;
    std::span<const std::string_view> members() const override;

    ChoiceBox* alignment() const { return alignment_; }
    NumberBox* first_line_indent() const { return indent_; }
    ChoiceBox* line_rule() const { return line_rule_; }
    NumberBox* line_value() const { return line_value_; }
    ChoiceBox* before_unit() const { return before_unit_; }
    NumberBox* before_value() const { return before_value_; }
    ChoiceBox* after_unit() const { return after_unit_; }
    NumberBox* after_value() const { return after_value_; }
    QLineEdit* pattern() const { return pattern_; }

private:
    // The value box of the line spacing or a spacing shows where its box's
    // choice takes a value, in that choice's unit.
    void follow_line_rule();
    static void follow_unit(const ChoiceBox* unit, NumberBox* value);

    ChoiceBox* alignment_;
    NumberBox* indent_;
    ChoiceBox* line_rule_;
    NumberBox* line_value_;
    QWidget* line_value_caption_ = nullptr;
    ChoiceBox* before_unit_;
    NumberBox* before_value_;
    ChoiceBox* after_unit_;
    NumberBox* after_value_;
    QLineEdit* pattern_;
};

}  // namespace vellumora::dialogs
