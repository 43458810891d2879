#pragma once

#include "app/vellumora_app.h"
#include "recording_dialogs.h"

#include <QByteArray>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QPushButton;
class QTreeWidget;

namespace vellumora::testing {

// A program started on a fresh configuration folder with the recording
// dialogs. Files written into the folder before start() are there at start-up.
class AppFixture {
public:
    AppFixture();

    QString config_path(const QString& name) const;
    void write_config(const QString& name, const QByteArray& content) const;
    QByteArray read_config(const QString& name) const;
    void start();

    app::VellumoraApp& app() { return *app_; }
    RecordingDialogs& dialogs() { return *dialogs_; }
    const RecordingDialogs& dialogs() const { return *dialogs_; }
    QMainWindow& root() { return root_; }

    // The main window's button with this caption.
    QPushButton* button(const QString& caption);
    // Every line of the log area.
    QStringList log_lines() const;
    // The log lines without their "[HH:MM:SS] " prefix.
    QStringList log_messages() const;
    // Every dialog shown so far, as "kind|title|text".
    QStringList dialog_texts() const;
    // Turns the event loop until the run started by "开始处理" has ended.
    void wait_for_run();

private:
    QTemporaryDir config_;
    QMainWindow root_;
    RecordingDialogs* dialogs_ = nullptr;
    std::unique_ptr<app::VellumoraApp> app_;
};

// How many rows the table asks for under its headings, measured by its
// first row, which must exist.
int rows_tall(const QTreeWidget* table);

}  // namespace vellumora::testing
