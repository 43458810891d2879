/*
 * Answers the program's dialog requests from scripted queues, without opening a window. Each call
 * first records what was asked, and those that return a value then take the front of the queue for
 * their kind. Answers of one kind must therefore be queued in the order of their questions, while
 * the records keep one common order across all kinds.
 */
#include "recording_dialogs.h"

namespace vellumora::testing {
namespace {

// Uses up each answer once. With true and false queued, three questions get true, false and then
// the fallback.
template <typename T>
T take_front(std::deque<T>& answers, T fallback)
{
    if (answers.empty()) {
        return fallback;
    }
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

}  // namespace

void RecordingDialogs::warning(const QString& title, const QString& text)
{
    records.push_back({QStringLiteral("warning"), title, text, {}});
}

void RecordingDialogs::error(const QString& title, const QString& text)
{
    records.push_back({QStringLiteral("error"), title, text, {}});
}

void RecordingDialogs::information(const QString& title, const QString& text)
{
    records.push_back({QStringLiteral("information"), title, text, {}});
}

bool RecordingDialogs::ask_yes_no(const QString& title, const QString& text)
{
    records.push_back({QStringLiteral("ask_yes_no"), title, text, {}});
    return take_front(yes_no_answers, false);
}

QStringList RecordingDialogs::choose_files(const QString& title, const QString& start_folder,
                                           const QStringList& filters)
{
    records.push_back({QStringLiteral("choose_files"), title, start_folder, filters});
    return take_front(file_answers, QStringList{});
}

QString RecordingDialogs::choose_folder(const QString& title, const QString& start_folder)
{
    records.push_back({QStringLiteral("choose_folder"), title, start_folder, {}});
    return take_front(folder_answers, QString{});
}

std::optional<QString> RecordingDialogs::ask_string_with_width(const QString& title,
                                                               const QString& prompt,
                                                               const QString& default_value)
{
    records.push_back({QStringLiteral("ask_string_with_width"),
                       title,
                       prompt + QLatin1Char('|') + default_value,
                       {}});
    // An empty queue and a scripted nullopt both mean that the user cancelled. The nullopt still
    // has to be removed, or it would cancel the following questions as well.
    if (string_answers.empty() || !string_answers.front().has_value()) {
        if (!string_answers.empty()) {
            string_answers.pop_front();
        }
        return std::nullopt;
    }
    // Like the real dialog, the answer comes back trimmed.
    const QString answer = string_answers.front()->trimmed();
    string_answers.pop_front();
    return answer;
}

}  // namespace vellumora::testing
