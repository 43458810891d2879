// The settings dialog's frame: its window, size and place on two screens,
// and its five tabs.
#include "app_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <string>

using vellumora::testing::AppFixture;

class SettingsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void size_and_place_follow_the_screen_data();
    void size_and_place_follow_the_screen();
    void five_tabs_in_order_with_the_first_shown();
    void button_opens_the_modal_dialog();
};

void SettingsDialogTest::size_and_place_follow_the_screen_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("place");
    // Full height only with 200 pixels to spare; half an odd width rounds down.
    QTest::newRow("1920 x 1080") << QStringLiteral("wide") << QSize(850, 800)
                                 << QPoint(1920 / 2 - 425, 50);
    QTest::newRow("1365 x 900") << QStringLiteral("narrow") << QSize(850, 700)
                                << QPoint(682 - 425, 50);
}

void SettingsDialogTest::size_and_place_follow_the_screen()
{
    QFETCH(QString, screen);
    QFETCH(QSize, size);
    QFETCH(QPoint, place);
    QScreen* chosen = nullptr;
    for (QScreen* candidate : QGuiApplication::screens()) {
        chosen = candidate->name() == screen ? candidate : chosen;
    }
    QVERIFY2(chosen != nullptr, "the offscreen platform did not take the screens");
    AppFixture fixture;
    fixture.start();
    fixture.root().setScreen(chosen);

    std::unique_ptr<QDialog> dialog = fixture.app().build_settings_dialog();
    QCOMPARE(dialog->size(), size);
    // pos() is the frame's corner: the place counts the title bar in.
    QCOMPARE(dialog->pos(), place);
}

void SettingsDialogTest::five_tabs_in_order_with_the_first_shown()
{
    AppFixture fixture;
    fixture.start();
    std::unique_ptr<QDialog> dialog = fixture.app().build_settings_dialog();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("应用程序设置"));
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->parentWidget(), &fixture.root());

    auto* notebook = dialog->findChild<QTabWidget*>();
    QCOMPARE(dialog->layout()->contentsMargins(), QMargins(10, 10, 10, 10));
    QStringList captions;
    for (int i = 0; i < notebook->count(); ++i) {
        captions.append(notebook->tabText(i));
    }
    QCOMPARE(
        captions,
        (QStringList{QStringLiteral("正则匹配标题设置"), QStringLiteral("正则查找与替换设置"),
                     QStringLiteral("正则修改文件名设置"), QStringLiteral("正则匹配字符串样式设置"),
                     QStringLiteral("历史步骤设置")}));
    QCOMPARE(notebook->currentIndex(), 0);
    // Every button belongs to a tab: the window has none of its own.
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        QVERIFY2(notebook->isAncestorOf(button), qPrintable(button->text()));
    }

    // The notebook grows with the window.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const QSize before = notebook->size();
    dialog->resize(dialog->width() + 100, dialog->height() + 50);
    dialog->layout()->activate();
    QCOMPARE(notebook->size(), before + QSize(100, 50));
}

void SettingsDialogTest::button_opens_the_modal_dialog()
{
    AppFixture fixture;
    fixture.start();
    QString shown;
    QTimer::singleShot(0, [&shown] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog != nullptr) {
            shown = dialog->windowTitle();
            dialog->close();
        }
    });
    QTest::mouseClick(fixture.button(QStringLiteral("设置")), Qt::LeftButton);
    QCOMPARE(shown, QStringLiteral("应用程序设置"));
}

// Two offscreen screens of different sizes, so that the dialog can be built
// for each. The platform reads its configuration file by a name without a
// drive letter, hence the change of folder.
int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    const fs::path previous = fs::current_path();
    const fs::path folder =
        fs::temp_directory_path() /
        ("vellumora-screens-" + std::to_string(QCoreApplication::applicationPid()));
    fs::create_directories(folder);
    std::ofstream(folder / "screens.json")
        << R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1920, "height": 1080},
                          {"name": "narrow", "x": 1920, "y": 0, "width": 1365, "height": 900}]})";
    fs::current_path(folder);
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=screens.json");
    QApplication application(argc, argv);
    fs::current_path(previous);
    fs::remove_all(folder);

    SettingsDialogTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "settings_dialog_test.moc"
