/*
 * Runs the program inside a test on a temporary configuration folder and turns its log, dialogs
 * and table heights into values a test can compare. The constructor publishes the folder through
 * the environment, and start() then builds the program on the fixture's window with recording
 * dialogs. Log, run and dialog accessors need start() first; the configuration file helpers work
 * before it too.
 */
#include "app_fixture.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <stdexcept>

namespace vellumora::testing {

AppFixture::AppFixture()
{
    if (!config_.isValid()) {
        throw std::runtime_error("cannot create a temporary configuration folder");
    }
    qputenv("VELLUMORA_CONFIG_DIR", config_.path().toUtf8());
}

QString AppFixture::config_path(const QString& name) const
{
    return QDir(config_.path()).filePath(name);
}

void AppFixture::write_config(const QString& name, const QByteArray& content) const
{
    QFile file(config_path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        throw std::runtime_error("cannot write a configuration file");
    }
}

QByteArray AppFixture::read_config(const QString& name) const
{
    QFile file(config_path(name));
    // A missing file and an empty one both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void AppFixture::start()
{
    auto dialogs = std::make_unique<RecordingDialogs>();
    // Taken before the move, which leaves the unique_ptr null; the program owns the object from
    // then on.
    dialogs_ = dialogs.get();
    app_ = std::make_unique<app::VellumoraApp>(&root_, std::move(dialogs));
}

QPushButton* AppFixture::button(const QString& caption)
{
    for (QPushButton* candidate : root_.findChildren<QPushButton*>()) {
        if (candidate->text() == caption) {
            return candidate;
        }
    }
    throw std::runtime_error("no button " + caption.toStdString());
}

void AppFixture::wait_for_run()
{
    if (!QTest::qWaitFor([this] { return !app_->run_in_progress(); }, 120'000)) {
        throw std::runtime_error("the run did not end within two minutes");
    }
}

QStringList AppFixture::log_lines() const
{
    const QString text = app_->log_text->toPlainText();
    // Splitting an empty text would give one empty line instead of none.
    return text.isEmpty() ? QStringList{} : text.split(QLatin1Char('\n'));
}

QStringList AppFixture::log_messages() const
{
    QStringList messages;
    for (const QString& line : log_lines()) {
        // Cuts by length, 11 characters, whatever the time says.
        messages.append(line.mid(QStringLiteral("[00:00:00] ").size()));
    }
    return messages;
}

QStringList AppFixture::dialog_texts() const
{
    QStringList texts;
    for (const auto& record : dialogs().records) {
        texts.append(record.kind + QLatin1Char('|') + record.title + QLatin1Char('|') +
                     record.text);
    }
    return texts;
}

int rows_tall(const QTreeWidget* table)
{
    // With a minimum height of 146, a heading of 24, a frame of 1 and rows of 20, the result is
    // (146 - 24 - 2) / 20 = 6.
    const int row = table->visualItemRect(table->topLevelItem(0)).height();
    return (table->minimumHeight() - table->header()->sizeHint().height() -
            2 * table->frameWidth()) /
           row;
}

}  // namespace vellumora::testing
