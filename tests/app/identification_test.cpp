// The element identification mode and the gear button's hint.
#include "app_fixture.h"

#include <QDialog>
#include <QEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QtTest>

using vellumora::app::fit_tooltip;
using vellumora::testing::AppFixture;

namespace {

void hover(QWidget* widget)
{
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
    QCoreApplication::sendEvent(widget, &enter);
}

void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

QStringList tooltip_lines(vellumora::app::VellumoraApp& app)
{
    return app._tooltip_label->text().split(QLatin1Char('\n'));
}

}  // namespace

class IdentificationTest : public QObject {
    Q_OBJECT

private slots:
    void tooltip_placement_data();
    void tooltip_placement();
    void tooltip_never_goes_above_the_screen();
    void hovering_shows_four_or_three_lines();
    void gear_button_hint_gives_way_to_the_mode();
    void turning_off_hides_the_tooltip_and_forgets_the_widgets();
    void tooltip_near_the_screen_edges_goes_left_and_up();
};

void IdentificationTest::tooltip_placement_data()
{
    QTest::addColumn<QRect>("widget");
    QTest::addColumn<QSize>("assumed");
    QTest::addColumn<QPoint>("expected");
    const QSize info(300, 100);
    const QSize hint(200, 50);
    // Screen 1000 × 800 throughout.
    QTest::newRow("room on the right and below")
        << QRect(100, 100, 50, 20) << info << QPoint(160, 100);
    QTest::newRow("right edge: to the left") << QRect(900, 100, 50, 20) << info << QPoint(590, 100);
    QTest::newRow("exactly fits on the right")
        << QRect(640, 100, 50, 20) << info << QPoint(700, 100);
    QTest::newRow("bottom: above") << QRect(100, 750, 50, 20) << info << QPoint(160, 640);
    QTest::newRow("corner, hint size") << QRect(900, 780, 50, 20) << hint << QPoint(690, 720);
    QTest::newRow("hint fits where info would not")
        << QRect(700, 720, 50, 20) << hint << QPoint(760, 720);
}

void IdentificationTest::tooltip_placement()
{
    QFETCH(QRect, widget);
    QFETCH(QSize, assumed);
    QFETCH(QPoint, expected);
    QCOMPARE(fit_tooltip(widget, QSize(1000, 800), assumed), expected);
}

void IdentificationTest::tooltip_never_goes_above_the_screen()
{
    // A screen too low for the tooltip below or above the widget.
    QCOMPARE(fit_tooltip(QRect(100, 60, 50, 20), QSize(1000, 150), QSize(300, 100)),
             QPoint(160, 0));
}

void IdentificationTest::hovering_shows_four_or_three_lines()
{
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    fixture.root().show();

    QTest::mouseClick(app.identification_button, Qt::LeftButton);
    QVERIFY(app.identification_mode);
    QCOMPARE(app.status_var->text(),
             QStringLiteral("界面元素识别模式已开启，请将鼠标悬停在元素上查看信息"));

    hover(app.steps_tree);
    QVERIFY(app._tooltip_window->isVisible());
    QCOMPARE(
        tooltip_lines(app),
        (QStringList{QStringLiteral("类型: QTreeWidget"), QStringLiteral("名称: steps_tree"),
                     QStringLiteral("代码变量名: steps_tree"),
                     QStringLiteral("路径: root.main_frame.content_area.step_panel.steps_tree")}));

    auto* file_panel = fixture.root().findChild<QGroupBox*>(QStringLiteral("file_panel"));
    hover(file_panel);
    QCOMPARE(tooltip_lines(app),
             (QStringList{QStringLiteral("类型: QGroupBox"), QStringLiteral("名称: file_panel"),
                          QStringLiteral("路径: root.main_frame.file_panel")}));

    // A widget without a name shows "无名称" and its class in the path.
    auto* title_label = fixture.root().findChild<QLabel*>();
    for (QLabel* label : fixture.root().findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("Vellumora")) {
            title_label = label;
        }
    }
    hover(title_label);
    QCOMPARE(tooltip_lines(app),
             (QStringList{QStringLiteral("类型: QLabel"), QStringLiteral("名称: 无名称"),
                          QStringLiteral("路径: root.main_frame.title_row.QLabel")}));

    // The main window, which the program does not name, takes the name of
    // the member that holds it.
    hover(&fixture.root());
    QCOMPARE(tooltip_lines(app),
             (QStringList{QStringLiteral("类型: QMainWindow"), QStringLiteral("名称: root"),
                          QStringLiteral("代码变量名: root"), QStringLiteral("路径: root")}));

    leave(file_panel);
    QVERIFY(!app._tooltip_window->isVisible());

    // Windows opened after the mode was turned on take no part.
    std::unique_ptr<QDialog> dialog = app.build_files_dialog();
    QVERIFY(app.identification_info(dialog->findChild<QTreeWidget*>()) == nullptr);
}

void IdentificationTest::gear_button_hint_gives_way_to_the_mode()
{
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    fixture.root().show();
    const QStringList hint{QStringLiteral("元素识别模式开启")};

    hover(app.identification_button);
    QVERIFY(app._tooltip_window->isVisible());
    QCOMPARE(tooltip_lines(app), hint);
    leave(app.identification_button);
    QVERIFY(!app._tooltip_window->isVisible());

    app.toggle_identification_mode();
    hover(app.identification_button);
    QCOMPARE(tooltip_lines(app).at(2), QStringLiteral("代码变量名: identification_button"));

    app.toggle_identification_mode();
    hover(app.identification_button);
    QCOMPARE(tooltip_lines(app), hint);
    QCOMPARE(app.identification_button->text(), QStringLiteral("⚙️"));
}

void IdentificationTest::turning_off_hides_the_tooltip_and_forgets_the_widgets()
{
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    fixture.root().show();
    auto* short_lived = new QLabel(fixture.root().centralWidget());
    app.toggle_identification_mode();
    hover(app.log_text);
    QVERIFY(app._tooltip_window->isVisible());
    QVERIFY(app.identification_info(app.log_text) != nullptr);
    // A widget destroyed while the mode is on is left alone when it ends.
    delete short_lived;

    app.toggle_identification_mode();
    QVERIFY(!app.identification_mode);
    QVERIFY(!app._tooltip_window->isVisible());
    QCOMPARE(app.status_var->text(), QStringLiteral("界面元素识别模式已关闭"));
    QVERIFY(app.identification_info(app.log_text) == nullptr);
    hover(app.log_text);
    QVERIFY(!app._tooltip_window->isVisible());
    // The mode writes to the status bar only.
    QVERIFY(fixture.log_lines().isEmpty());
    // Closing still saves folder memory after the mode was on and off.
    fixture.root().close();
    QVERIFY(QFile::exists(fixture.config_path(QStringLiteral("folder_config.json"))));
}

void IdentificationTest::tooltip_near_the_screen_edges_goes_left_and_up()
{
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    QMainWindow& root = fixture.root();
    const QRect screen = root.screen()->geometry();
    // The window fills the screen, so the gear button is at its right edge
    // and the status bar near its bottom.
    root.setWindowState(Qt::WindowNoState);
    root.setGeometry(screen);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));

    QWidget* gear = app.identification_button;
    const QPoint gear_at = gear->mapToGlobal(QPoint(0, 0));
    QVERIFY(gear_at.x() + gear->width() + 10 + 200 > screen.width());
    hover(gear);
    QCOMPARE(app._tooltip_window->pos(), QPoint(gear_at.x() - 200 - 10, gear_at.y()));

    app.toggle_identification_mode();
    QWidget* status = app.status_var;
    const QPoint status_at = status->mapToGlobal(QPoint(0, 0));
    // The status bar spans the width, so its tooltip also goes to its left
    // (off the screen: x is not limited), and above it.
    QVERIFY(status_at.y() + 100 > screen.height());
    QVERIFY(status_at.x() + status->width() + 10 + 300 > screen.width());
    hover(status);
    QCOMPARE(app._tooltip_window->pos(),
             QPoint(status_at.x() - 300 - 10, status_at.y() - 100 - 10));
}

QTEST_MAIN(IdentificationTest)
#include "identification_test.moc"
