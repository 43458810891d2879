/*
 * Provides the input boxes for a step's settings, each able to say that a setting stays as it is,
 * and the conversions between their values and JSON. The number box encodes that state as a value
 * below its lowest one, which number() turns back into nothing. The choice box uses its first
 * entry, with an empty code, and holds a stored value it has no entry for in kept_ while no entry
 * is selected.
 */
#include "dialogs/step/setting_boxes.h"

#include "dialogs/rules/rule_kind_ui.h"
#include "processing/step_members.h"

#include <QLocale>

#include <cmath>

namespace vellumora::dialogs {

NumberBox::NumberBox(double lowest, double highest, double step, bool may_stay, QWidget* parent)
    : QDoubleSpinBox(parent), lowest_(lowest), may_stay_(may_stay)
{
    // The stop of a decimal is "." whatever the desktop's language.
    setLocale(QLocale::c());
    setDecimals(2);
    setSingleStep(step);
    // With a lowest value of 0 and a step of 0.5 the range starts at -0.5, and Qt shows the
    // special text in place of exactly that minimum.
    setRange(may_stay ? lowest - step : lowest, highest);
    if (may_stay) {
        setSpecialValueText(to_qstring(unchanged_caption));
    }
    setValue(minimum());
    connect(this, &QDoubleSpinBox::editingFinished, this, [this] {
        // A typed -0.2 in such a box is neither a valid number nor the minimum, so it moves to
        // -0.5 and the caption shows.
        if (may_stay_ && value() < lowest_) {
            setValue(minimum());
        }
    });
}

std::optional<double> NumberBox::number() const
{
    return may_stay_ && value() < lowest_ ? std::nullopt : std::optional<double>(value());
}

void NumberBox::set_number(std::optional<double> value) { setValue(value.value_or(minimum())); }

void NumberBox::set_bounds(double lowest, double highest)
{
    lowest_ = lowest;
    setRange(lowest, highest);
}

void NumberBox::stepBy(int steps)
{
    if (!may_stay_) {
        QDoubleSpinBox::stepBy(steps);
        return;
    }
    const double next = value() + steps * singleStep();
    // With lowest 1 and step 0.5, going up from 0.5 lands on 1 however many steps are asked for,
    // and going down from 1.2 gives 0.7, which becomes 0.5.
    setValue(value() < lowest_ && steps > 0 ? lowest_ : next < lowest_ ? minimum() : next);
}

QString NumberBox::textFromValue(double value) const
{
    QString text = QLocale::c().toString(value, 'f', decimals());
    // Zeros are cut only behind a decimal stop: "10.50" becomes "10.5" and "2.00" becomes "2", but
    // a plain "10" keeps its zero.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    return text;
}

ChoiceBox::ChoiceBox(std::span<const Choice> choices, QWidget* parent) : QComboBox(parent)
{
    // Entries and choices_ share one order, so an item's index finds its code.
    choices_.push_back({unchanged_caption, ""});
    choices_.insert(choices_.end(), choices.begin(), choices.end());
    for (const Choice& choice : choices_) {
        addItem(to_qstring(choice.caption));
    }
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // show_kept selects -1 itself, which must not count as a choice; a real one drops the kept
        // value.
        if (index >= 0) {
            kept_.reset();
            setPlaceholderText(QString());
        }
    });
}

std::string_view ChoiceBox::code() const
{
    const int index = currentIndex();
    return index < 0 ? std::string_view() : choices_[static_cast<std::size_t>(index)].code;
}

void ChoiceBox::show_code(std::string_view code)
{
    for (std::size_t index = 0; index < choices_.size(); ++index) {
        if (choices_[index].code == code) {
            kept_.reset();
            setPlaceholderText(QString());
            setCurrentIndex(static_cast<int>(index));
            return;
        }
    }
    show_kept(model::Json(std::string(code)));
}

void ChoiceBox::show_kept(const model::Json& kept)
{
    // A combo box shows its placeholder only while nothing is selected. Text appears without
    // quotes, other JSON as dumped.
    setCurrentIndex(-1);
    setPlaceholderText(
        QString::fromStdString(kept.is_string() ? kept.get<std::string>() : kept.dump()));
    kept_ = kept;
}

void ChoiceBox::show_member(const model::Json* member)
{
    if (member == nullptr) {
        return;
    }
    if (member->is_string()) {
        show_code(member->get_ref<const std::string&>());
    } else {
        show_kept(*member);
    }
}

std::optional<model::Json> ChoiceBox::member_value() const
{
    // Comes first because code() is empty for a kept value, which would otherwise be lost on
    // saving.
    if (kept_) {
        return kept_;
    }
    const std::string_view shown = code();
    return shown.empty() ? std::nullopt : std::optional<model::Json>(shown);
}

std::optional<double> stored_number(const model::Json* member)
{
    if (member == nullptr) {
        return std::nullopt;
    }
    if (member->is_number()) {
        return member->get<double>();
    }
    if (member->is_string()) {
        return processing::decimal_number(member->get_ref<const std::string&>());
    }
    return std::nullopt;
}

model::Json number_json(double value)
{
    // 2.0 is stored as 2 and 2.5 stays as it is. The limit keeps the cast within long long, and
    // infinity or NaN fails the test and is returned as a double.
    if (value == std::trunc(value) && std::abs(value) < 1e15) {
        return static_cast<long long>(value);
    }
    return value;
}

}  // namespace vellumora::dialogs
