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

void TextSpinBox::stepBy(int steps)
{
    bool whole = false;
    const int current = text_value().trimmed().toInt(&whole);
    // A text that is no number starts the arrows from the lowest value.
    const int next = whole ? std::clamp(current + steps, minimum_, maximum_) : minimum_;
    set_text_value(QString::number(next));
}

QAbstractSpinBox::StepEnabled TextSpinBox::stepEnabled() const
{
    return StepUpEnabled | StepDownEnabled;
}

}  // namespace vellumora::dialogs
