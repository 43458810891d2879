#pragma once

#include <QAbstractSpinBox>

namespace vellumora::dialogs {

// A spin box that holds any text the user types: the arrows step a whole
// number within [minimum, maximum], but the value read back is the text as
// shown, so "abc" or "100" reach the rule exactly as typed.
class TextSpinBox : public QAbstractSpinBox {
    Q_OBJECT

public:
    TextSpinBox(int minimum, int maximum, const QString& initial, QWidget* parent = nullptr);

    QString text_value() const;
    void set_text_value(const QString& text);

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    int minimum_;
    int maximum_;
};

}  // namespace vellumora::dialogs
