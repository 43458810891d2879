#pragma once

#include "model/format_settings.h"
#include "model/step.h"

#include <QComboBox>
#include <QDoubleSpinBox>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vellumora::dialogs {

// The one caption of a setting left as the document has it.
inline constexpr std::string_view unchanged_caption = "不改变";

// A number of characters, lines, points or millimetres, written as a user
// writes it ("2", "0.5", "10.5"). One that may be left alone shows
// "不改变" one step below its lowest value: the arrows go there from the
// lowest value and back, and a typed value below the lowest goes there too.
class NumberBox : public QDoubleSpinBox {
    Q_OBJECT

public:
    NumberBox(double lowest, double highest, double step, bool may_stay, QWidget* parent = nullptr);

    // Nothing while "不改变" shows.
    std::optional<double> number() const;
    // Nothing shows "不改变" in a box that may stay, the lowest value in another.
    void set_number(std::optional<double> value);
    // The range of a number that cannot stay, kept within it.
    void set_bounds(double lowest, double highest);

    void stepBy(int steps) override;
    QString textFromValue(double value) const override;

private:
    double lowest_;
    bool may_stay_;
};

// A read-only box of named choices, each standing for the code a step
// member holds ("居中" for "center"), with "不改变" first. A stored value
// outside the list is shown as it is, without joining the list, and read
// back unchanged.
class ChoiceBox : public QComboBox {
    Q_OBJECT

public:
    using Choice = model::SettingChoice;
    explicit ChoiceBox(std::span<const Choice> choices, QWidget* parent = nullptr);

    // The code shown; empty for "不改变" and for a value outside the list.
    std::string_view code() const;
    // The value outside the list shown, or nothing.
    const std::optional<model::Json>& kept() const { return kept_; }

    // Shows the choice of `code`; another value shows as `kept`, its text
    // in the box, until a choice is made.
    void show_code(std::string_view code);
    void show_kept(const model::Json& kept);

    // For a member that holds a code: shows a stored one (nothing leaves
    // the box as it is), and the value to store, nothing for "不改变".
    void show_member(const model::Json* member);
    std::optional<model::Json> member_value() const;

private:
    std::vector<Choice> choices_;
    std::optional<model::Json> kept_;
};

// A number a step member holds, as a JSON number or a text of one;
// nothing for any other value.
std::optional<double> stored_number(const model::Json* member);
// A whole number as an integer ("2", not "2.0").
model::Json number_json(double value);

}  // namespace vellumora::dialogs
