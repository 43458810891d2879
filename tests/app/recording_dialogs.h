#pragma once

#include "dialogs/user_dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

namespace vellumora::testing {

// One dialog the program asked for, exactly as it asked.
struct DialogRecord {
    QString kind;  // "warning", "error", "information", "ask_yes_no", "choose_files",
                   // "choose_folder", "ask_string_with_width"
    QString title;
    QString text;  // the message, the chooser's starting folder, or prompt + "|" + default value
    QStringList filters;
};

// Answers from a script and records every request. An unscripted question is
// answered "no" and an unscripted chooser is cancelled, so a missing answer
// shows up as a recorded request rather than a hang.
class RecordingDialogs : public dialogs::UserDialogs {
public:
    void warning(const QString& title, const QString& text) override;
    void error(const QString& title, const QString& text) override;
    void information(const QString& title, const QString& text) override;
    bool ask_yes_no(const QString& title, const QString& text) override;
    QStringList choose_files(const QString& title, const QString& start_folder,
                             const QStringList& filters) override;
    QString choose_folder(const QString& title, const QString& start_folder) override;
    std::optional<QString> ask_string_with_width(const QString& title, const QString& prompt,
                                                 const QString& default_value) override;

    std::deque<bool> yes_no_answers;
    std::deque<QStringList> file_answers;
    std::deque<QString> folder_answers;
    std::deque<std::optional<QString>> string_answers;
    std::vector<DialogRecord> records;
};

}  // namespace vellumora::testing
