// The desktop program. Documents named on the command line (as a file
// manager's "打开方式" passes them) become the chosen documents.
#include "app/display_check.h"
#include "app/stdout_line.h"
#include "app/translations.h"
#include "app/vellumora_app.h"
#include "dialogs/qt_user_dialogs.h"
#include "platform/console.h"

#include <QApplication>
#include <QIcon>
#include <QMainWindow>

#include <memory>

int main(int argc, char** argv)
{
    using namespace vellumora;
    const platform::Utf8Console console;
    if (const QString reason = app::missing_display_reason(); !reason.isEmpty()) {
        app::write_stdout_line(reason.toStdString());
        return 1;
    }
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(VELLUMORA_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(VELLUMORA_APP_ID)));
    app::load_qt_translations();

    QMainWindow root;
    app::VellumoraApp vellumora_app(&root, std::make_unique<dialogs::QtUserDialogs>(&root));
    if (const QStringList documents = QApplication::arguments().mid(1); !documents.isEmpty()) {
        vellumora_app.choose_documents(documents);
    }
    root.show();
    return QApplication::exec();
}
