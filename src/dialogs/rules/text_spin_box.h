#pragma once

#include <QAbstractSpinBox>

namespace vellumora::dialogs {

// A spin box that holds any text the user types: the arrows step a whole
// number within [minimum, maximum], but the value read back is the text as
// shown, so "abc" or "100" reach the rule exactly as typed.
//
// Qt's accessibility reads a spin box's range and value from the properties
// "minimum", "maximum" and "value", which QSpinBox has and QAbstractSpinBox
// lacks: without them a screen reader hears 0 to 0 and cannot set the value.
class TextSpinBox : public QAbstractSpinBox {
    Q_OBJECT
    Q_PROPERTY(int minimum READ minimum CONSTANT)
    Q_PROPERTY(int maximum READ maximum CONSTANT)
    Q_PROPERTY(int value READ value WRITE setValue)

public:
    TextSpinBox(int minimum, int maximum, const QString& initial, QWidget* parent = nullptr);

    QString text_value() const;
    void set_text_value(const QString& text);

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    // The whole number shown, or the lowest value when the text is none.
    int value() const;
    // Shows `number`, held to the range.
    void setValue(int number);

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    int minimum_;
    int maximum_;
};

}  // namespace vellumora::dialogs
