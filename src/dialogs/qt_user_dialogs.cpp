/*
 * Puts messages and questions on screen with Qt's standard boxes and pickers, and with
 * NameInputDialog for text. Each call blocks until the user closes the dialog, and those that ask
 * something return the answer as a plain value.
 */
#include "dialogs/qt_user_dialogs.h"

#include "dialogs/name_input_dialog.h"

#include <QFileDialog>
#include <QMessageBox>

namespace vellumora::dialogs {

QtUserDialogs::QtUserDialogs(QWidget* owner) : owner_(owner) {}

void QtUserDialogs::warning(const QString& title, const QString& text)
{
    QMessageBox::warning(owner_, title, text);
}

void QtUserDialogs::error(const QString& title, const QString& text)
{
    QMessageBox::critical(owner_, title, text);
}

void QtUserDialogs::information(const QString& title, const QString& text)
{
    QMessageBox::information(owner_, title, text);
}

// Closing the box without a choice counts as no, since only Yes gives true.
bool QtUserDialogs::ask_yes_no(const QString& title, const QString& text)
{
    return QMessageBox::question(owner_, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

QStringList QtUserDialogs::choose_files(const QString& title, const QString& start_folder,
                                        const QStringList& filters)
{
    // Qt wants the filters as one string: "a" and "b" become "a;;b". Cancelling gives an empty
    // list.
    return QFileDialog::getOpenFileNames(owner_, title, start_folder,
                                         filters.join(QStringLiteral(";;")));
}

// The result is empty when the user cancels.
QString QtUserDialogs::choose_folder(const QString& title, const QString& start_folder)
{
    return QFileDialog::getExistingDirectory(owner_, title, start_folder);
}

std::optional<QString> QtUserDialogs::ask_string_with_width(const QString& title,
                                                            const QString& prompt,
                                                            const QString& default_value)
{
    NameInputDialog dialog(owner_, title, prompt, default_value);
    // nullopt means cancelled; an accepted but blank entry gives an empty string, so callers can
    // tell the two apart.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.value();
}

}  // namespace vellumora::dialogs
