#pragma once

#include "app/user_dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

namespace vellumora::testing {

// One dialog the program asked for, exactly as it asked.
struct DialogRecord {
    QString
        kind;  // "warning", "error", "information", "ask_yes_no", "choose_files", "choose_folder"
    QString title;
    QString text;  // the message, or the chooser's starting folder
    QStringList filters;
};

// Answers from a script and records every request. An unscripted question is
// answered "no" and an unscripted chooser is cancelled, so a missing answer
// shows up as a recorded request rather than a hang.
class RecordingDialogs : public app::UserDialogs {
public:
    void warning(const QString& title, const QString& text) override;
    void error(const QString& title, const QString& text) override;
    void information(const QString& title, const QString& text) override;
    bool ask_yes_no(const QString& title, const QString& text) override;
    QStringList choose_files(const QString& title, const QString& start_folder,
                             const QStringList& filters) override;
    QString choose_folder(const QString& title, const QString& start_folder) override;

    std::deque<bool> yes_no_answers;
    std::deque<QStringList> file_answers;
    std::deque<QString> folder_answers;
    std::vector<DialogRecord> records;
};

}  // namespace vellumora::testing
