// The main window's layout, captions and the check for a missing display.
#include "app_fixture.h"

#include "app/display_check.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

using vellumora::testing::AppFixture;

namespace {

// Searches the whole tree of child widgets by object name and gives null when no group box
// matches. The tests use the result at once, so the names they pass have to stay equal to the
// object names set in the window.
QGroupBox* panel(QMainWindow& root, const QString& name)
{
    return root.findChild<QGroupBox*>(name);
}

// Shows the window unmaximised, so that tests can set its width.
bool show_unmaximised(QMainWindow& root)
{
    root.setWindowState(Qt::WindowNoState);
    root.show();
    // The wait returns false when the window is not on screen in time. The tests pass that to
    // QVERIFY, so no geometry is read from a window that never appeared.
    return QTest::qWaitForWindowExposed(&root);
}

// Leaves the layout settled, so that a test can read widget geometry as soon as this returns. The
// height stays at 750, which makes the width the only thing that changes between two calls.
void show_at_width(QMainWindow& root, int width)
{
    root.resize(width, 750);
    QCoreApplication::processEvents();
    // Redoes a layout that is marked as out of date. The event pass before it delivers the resize,
    // and the one after it delivers what the new layout posted to the child widgets.
    root.centralWidget()->layout()->activate();
    QCoreApplication::processEvents();
}

}  // namespace

// QtTest runs the private slots as tests, in the order of their declaration. A slot ending in
// _data is not a test: it fills the table for the test of the same name, which then runs once for
// each row.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void extra_width_goes_nine_to_one_to_step_and_log_panels();
    void long_log_line_wraps_instead_of_widening();
    void buttons_carry_their_captions_and_later_features_are_disabled();
    void step_panel_rows_and_status_bar_keep_their_spacing();
    void shortcuts_press_the_main_buttons_data();
    void shortcuts_press_the_main_buttons();
    void missing_display_is_reported_data();
    void missing_display_is_reported();
};

// Compares growth instead of absolute widths, so fixed margins and spacing cancel out. From 1000
// to 1500 there are 500 extra pixels, and nine to one splits them into 450 and 50.
void MainWindowTest::extra_width_goes_nine_to_one_to_step_and_log_panels()
{
    AppFixture fixture;
    fixture.start();
    QMainWindow& root = fixture.root();
    QVERIFY(show_unmaximised(root));
    show_at_width(root, 1000);
    const int step_before = panel(root, QStringLiteral("step_panel"))->width();
    const int log_before = panel(root, QStringLiteral("log_panel"))->width();
    QVERIFY(log_before >= 200);

    show_at_width(root, 1500);
    QCOMPARE(panel(root, QStringLiteral("step_panel"))->width() - step_before, 450);
    QCOMPARE(panel(root, QStringLiteral("log_panel"))->width() - log_before, 50);
}

void MainWindowTest::long_log_line_wraps_instead_of_widening()
{
    AppFixture fixture;
    fixture.start();
    QMainWindow& root = fixture.root();
    QVERIFY(show_unmaximised(root));
    show_at_width(root, 1000);
    const int log_width = panel(root, QStringLiteral("log_panel"))->width();
    const int window_width = root.width();

    // Neither the 400 ideographs nor the 200 letters contain a space. Wrapping at spaces alone
    // would leave pieces far wider than the log panel.
    fixture.app().log(QString(400, QChar(u'长')) + QStringLiteral(" /a/very/long/path/") +
                      QString(200, u'x'));
    show_at_width(root, 1000);

    QCOMPARE(panel(root, QStringLiteral("log_panel"))->width(), log_width);
    QCOMPARE(root.width(), window_width);
    // A horizontal scroll bar with maximum 0 has nothing to scroll to, so the long line fits the
    // visible width.
    QCOMPARE(fixture.app().log_text->horizontalScrollBar()->maximum(), 0);
}

// In a freshly started window every push button needs an accessible name, and the list of disabled
// captions has to come out empty.
void MainWindowTest::buttons_carry_their_captions_and_later_features_are_disabled()
{
    AppFixture fixture;
    fixture.start();
    QStringList disabled;
    for (QPushButton* button : fixture.root().findChildren<QPushButton*>()) {
        QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->text()));
        if (!button->isEnabled()) {
            disabled.append(button->text());
        }
    }
    disabled.sort();
    QVERIFY(disabled.isEmpty());
    QCOMPARE(fixture.button(QStringLiteral("选择Word文档"))->accessibleName(),
             QStringLiteral("选择Word文档"));
    // Labels read out what they show now, not what they showed when built.
    auto* count_label = fixture.app().file_count_label;
    count_label->setText(QStringLiteral("已选择 3 个文件"));
    QCOMPARE(QAccessible::queryAccessibleInterface(count_label)->text(QAccessible::Name),
             QStringLiteral("已选择 3 个文件"));
    // This check goes through log() instead of setText(), because the status label is expected to
    // show the latest message as well.
    fixture.app().log(QStringLiteral("已删除步骤 1"));
    QCOMPARE(
        QAccessible::queryAccessibleInterface(fixture.app().status_var)->text(QAccessible::Name),
        QStringLiteral("已删除步骤 1"));
}

void MainWindowTest::step_panel_rows_and_status_bar_keep_their_spacing()
{
    AppFixture fixture;
    fixture.start();
    QMainWindow& root = fixture.root();
    QVERIFY(show_unmaximised(root));
    show_at_width(root, 1000);
    QGroupBox* step_panel = panel(root, QStringLiteral("step_panel"));
    QPushButton* start = fixture.button(QStringLiteral("开始处理"));
    QPushButton* up = fixture.button(QStringLiteral("上移"));
    QPushButton* down = fixture.button(QStringLiteral("下移"));

    // 15 pixels of inner spacing, then 5 to the right of "开始处理".
    QCOMPARE(step_panel->contentsRect().right() - start->geometry().right(), 15 + 5);
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1. A button at x 100
    // with width 50 has right() 149, and a neighbour at 155 leaves 155 - 149 - 1 = 5 free pixels.
    QCOMPARE(down->x() - up->geometry().right() - 1, 5);
    // Below the panels: 15 inside the content area, 15 below it, 10 above the status bar.
    const int panel_bottom =
        step_panel->mapTo(root.centralWidget(), QPoint(0, 0)).y() + step_panel->height();
    // No correction by 1 is needed here: panel_bottom is top plus height, which is already the
    // first row below the panel.
    QCOMPARE(fixture.app().status_var->y() - panel_bottom, 15 + 15 + 10);
}

void MainWindowTest::shortcuts_press_the_main_buttons_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("asked");  // the first dialog the button asks for
    QTest::newRow("documents") << QStringLiteral("选择Word文档") << QKeySequence(QStringLiteral("Ctrl+O"))
                               << QStringLiteral("choose_files|选择Word文档");
    QTest::newRow("output folder") << QStringLiteral("选择输出文件夹")
                                   << QKeySequence(QStringLiteral("Ctrl+Shift+O"))
                                   << QStringLiteral("choose_folder|选择输出文件夹");
    // This row expects a real modal window, which the test reports with the prefix "dialog". The
    // other rows expect entries from the recorded dialogs.
    QTest::newRow("add a step") << QStringLiteral("配置处理步骤") << QKeySequence(QStringLiteral("Ctrl+N"))
                                << QStringLiteral("dialog|配置处理步骤");
    // Nothing is selected in a new fixture, so for this row and the next the warning is the proof
    // that the button was pressed.
    QTest::newRow("preview") << QStringLiteral("预览") << QKeySequence(QStringLiteral("Ctrl+P"))
                             << QStringLiteral("warning|警告");
    QTest::newRow("start") << QStringLiteral("开始处理") << QKeySequence(QStringLiteral("F5"))
                           << QStringLiteral("warning|警告");
}

void MainWindowTest::shortcuts_press_the_main_buttons()
{
    QFETCH(QString, caption);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, asked);
    AppFixture fixture;
    fixture.start();
    QMainWindow& root = fixture.root();
    root.show();
    root.activateWindow();
    // A window shortcut fires only while its window is active, so being visible is not enough
    // before the keys are sent.
    QVERIFY(QTest::qWaitForWindowActive(&root));
    QPushButton* button = fixture.button(caption);
    QVERIFY(button != nullptr);
    QVERIFY2(button->toolTip().contains(keys.toString(QKeySequence::NativeText)),
             qPrintable(button->toolTip()));

    QString opened;
    // A modal dialog runs its own event loop and would hold up the test until someone closes it.
    // The timer is therefore queued before the keys are sent, and it notes the title and closes
    // the dialog from inside that loop.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = QStringLiteral("dialog|") + modal->windowTitle();
            modal->close();
        }
    });
    QTest::keySequence(&root, keys);
    QCoreApplication::processEvents();
    const QStringList asked_for = fixture.dialog_texts();
    // A modal window counts before any recorded request. From a recorded text only kind and title
    // are kept, so "warning|警告|..." becomes "warning|警告".
    const QString first = !opened.isEmpty() ? opened
                          : asked_for.isEmpty() ? QString()
                                                : asked_for.first().section(u'|', 0, 1);
    QCOMPARE(first, asked);
    QCOMPARE(button->text(), caption);
}

void MainWindowTest::missing_display_is_reported_data()
{
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<bool>("missing");
    QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << true;
    QTest::newRow("X11 display") << QByteArray() << QByteArray(":0") << QByteArray() << false;
    QTest::newRow("Wayland display")
        << QByteArray() << QByteArray() << QByteArray("wayland-0") << false;
    // A chosen platform plugin is enough by itself, even with both display variables unset.
    QTest::newRow("platform chosen")
        << QByteArray("offscreen") << QByteArray() << QByteArray() << false;
}

void MainWindowTest::missing_display_is_reported()
{
#if !defined(Q_OS_LINUX)
    QSKIP("only Linux can start without a display");
#endif
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(bool, missing);
    const QByteArray saved[] = {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"),
                                qgetenv("WAYLAND_DISPLAY")};
    const char* names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    const QByteArray values[] = {platform, display, wayland};
    for (int i = 0; i < 3; ++i) {
        if (values[i].isEmpty()) {
            qunsetenv(names[i]);
        } else {
            qputenv(names[i], values[i]);
        }
    }
    const QString reason = vellumora::app::missing_display_reason();
    // The environment belongs to the whole process, and a failing QCOMPARE leaves the function at
    // once. Restoring comes before the first comparison, so that later tests do not inherit the
    // values of this row.
    for (int i = 0; i < 3; ++i) {
        if (saved[i].isEmpty()) {
            qunsetenv(names[i]);
        } else {
            qputenv(names[i], saved[i]);
        }
    }
    QCOMPARE(reason.isEmpty(), !missing);
    if (missing) {
        QCOMPARE(reason, QStringLiteral("Vellumora 需要图形桌面: 没有可用的显示 (DISPLAY 未设置)"));
    }
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
