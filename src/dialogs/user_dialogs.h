#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vellumora::dialogs {

// Every message box, question and chooser of the program goes through this
// interface, so that tests can script the answers and read the exact texts.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    virtual void warning(const QString& title, const QString& text) = 0;
    virtual void error(const QString& title, const QString& text) = 0;
    virtual void information(const QString& title, const QString& text) = 0;
    virtual bool ask_yes_no(const QString& title, const QString& text) = 0;

    // `filters` in the chooser's own form ("Word文档 (*.docx)"), the first one
    // selected. An empty list means the user cancelled or chose nothing.
    virtual QStringList choose_files(const QString& title, const QString& start_folder,
                                     const QStringList& filters) = 0;
    // An empty text means the user cancelled.
    virtual QString choose_folder(const QString& title, const QString& start_folder) = 0;
    // One line of text, trimmed at both ends; nothing when cancelled.
    virtual std::optional<QString> ask_string_with_width(const QString& title,
                                                         const QString& prompt,
                                                         const QString& default_value) = 0;
};

}  // namespace vellumora::dialogs
