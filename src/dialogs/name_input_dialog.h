#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

namespace vellumora::dialogs {

// Asks for one line of text: the prompt, an entry holding the default value,
// "确定" at the left and "取消" at the right; centred on the screen.
class NameInputDialog : public QDialog {
    Q_OBJECT

public:
    NameInputDialog(QWidget* owner, const QString& title, const QString& prompt,
                    const QString& default_value);

    // The entry's text without white space at either end.
    QString value() const;
    QLineEdit* entry() const { return entry_; }

private:
    QLineEdit* entry_;
};

}  // namespace vellumora::dialogs
