// The desktop program.
#include "app/command_line.h"
#include "app/display_check.h"
#include "app/stdout_line.h"
#include "app/translations.h"
#include "app/vellumora_app.h"
#include "dialogs/qt_user_dialogs.h"
#include "platform/arguments.h"
#include "platform/console.h"

#include <QApplication>
#include <QIcon>
#include <QMainWindow>

#include <cstdio>
#include <memory>

// Exit codes: 0 after printing help or the version, 2 for a refused option, 1 without a display,
// otherwise what the event loop returns.
int main(int argc, char** argv)
{
    using namespace vellumora;
    // Made before the first output and kept until main returns.
    const platform::Utf8Console console;
    const app::WindowCommandLine command_line =
        app::parse_window_command_line(platform::program_arguments(argc, argv));
    if (command_line.action == app::WindowCommandLine::Action::print) {
        std::fputs(command_line.text.c_str(), stdout);
        return 0;
    }
    if (command_line.action == app::WindowCommandLine::Action::refuse) {
        std::fputs(command_line.text.c_str(), stderr);
        return 2;
    }
    // Has to come before QApplication, whose constructor ends the program when it finds no display
    // to connect to.
    if (const QString reason = app::missing_display_reason(); !reason.isEmpty()) {
        app::write_stdout_line(reason.toStdString());
        return 1;
    }
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(VELLUMORA_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(VELLUMORA_APP_ID)));
    app::load_qt_translations();

    // Declared before vellumora_app and so destroyed after it, as the application object works on
    // this window through a pointer.
    QMainWindow root;
    app::VellumoraApp vellumora_app(&root, std::make_unique<dialogs::QtUserDialogs>(&root));
    // Without documents the call is skipped: choose_documents needs at least one path.
    if (!command_line.documents.empty()) {
        QStringList documents;
        for (const std::string& document : command_line.documents) {
            documents.push_back(QString::fromStdString(document));
        }
        vellumora_app.choose_documents(documents);
    }
    root.show();
    return QApplication::exec();
}
