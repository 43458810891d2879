/*
 * Keeps the value as plain text in the inherited line edit and reads a number out of it only when
 * one is asked for. Only `setValue` and the arrows hold to the range; text set directly is kept as
 * it is.
 */
#include "dialogs/rules/text_spin_box.h"

#include <QLineEdit>

#include <algorithm>

namespace vellumora::dialogs {

TextSpinBox::TextSpinBox(int minimum, int maximum, const QString& initial, QWidget* parent)
    : QAbstractSpinBox(parent), minimum_(minimum), maximum_(maximum)
{
    set_text_value(initial);
}

QString TextSpinBox::text_value() const { return lineEdit()->text(); }

void TextSpinBox::set_text_value(const QString& text) { lineEdit()->setText(text); }

int TextSpinBox::value() const
{
    bool whole = false;
    const int current = text_value().trimmed().toInt(&whole);
    // The range is not applied here: in a box from 1 to 9, "100" gives 100, while "3.5" gives 1.
    return whole ? current : minimum_;
}

void TextSpinBox::setValue(int number)
{
    set_text_value(QString::number(std::clamp(number, minimum_, maximum_)));
}

void TextSpinBox::stepBy(int steps)
{
    // The sum is taken in `long long` so that it cannot overflow before the clamp. From 1 to 9,
    // "8" stepped by 3 gives 9, and "100" stepped by -1 also gives 9.
    bool whole = false;
    const int current = text_value().trimmed().toInt(&whole);
    // A text that is no number starts the arrows from the lowest value.
    setValue(whole ? static_cast<int>(std::clamp(static_cast<long long>(current) + steps,
                                                 static_cast<long long>(minimum_),
                                                 static_cast<long long>(maximum_)))
                   : minimum_);
}

QAbstractSpinBox::StepEnabled TextSpinBox::stepEnabled() const
{
    // Both arrows stay enabled at the limits, where a step outward shows the limit again.
    return StepUpEnabled | StepDownEnabled;
}

}  // namespace vellumora::dialogs
