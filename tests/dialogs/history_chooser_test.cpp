// "加载历史步骤": the chooser, loading an entry in place of the step list or
// after it; the history itself never changes.
#include "app_fixture.h"
#include "history_samples.h"

#include "dialogs/history/history_chooser.h"
#include "model/step.h"

#include <QDialog>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using vellumora::dialogs::HistoryChooser;
using vellumora::model::Step;
using vellumora::testing::AppFixture;
using vellumora::testing::button_in;
using vellumora::testing::click_rows;
using vellumora::testing::history_file;
using vellumora::testing::row_texts;
using vellumora::testing::sample_entries;

namespace {

// The rows of the shipped presets after the user's entries.
const QStringList preset_rows{QStringLiteral("内置方案||"),
                              QStringLiteral("公文格式 (GB/T 9704-2012)|7|程序自带")};

// Reads the "name" member of each step, which must be there and be a string, so it suits only
// steps that carry a name.
QStringList step_names(const std::vector<Step>& steps)
{
    QStringList names;
    for (const Step& step : steps) {
        names.append(QString::fromStdString(step.member("name")->get<std::string>()));
    }
    return names;
}

// A program whose history holds the sample entries and whose step list holds
// two steps of its own.
void start_with_samples(AppFixture& fixture)
{
    // The history file is written before the program starts, so that it is there when the history
    // is read.
    fixture.write_config(QStringLiteral("history_steps.json"), history_file(sample_entries));
    fixture.start();
    fixture.app().steps = {Step::set_font("楷体"), Step::set_font("仿宋")};
    // Assigning the steps directly does not touch the tree, so it is brought up to date by hand.
    fixture.app().update_steps_tree();
}

// Builds a chooser and returns it on screen; the caller owns it. It throws on failure because
// QVERIFY returns without a value and cannot be used in a function that has to return one.
std::unique_ptr<HistoryChooser> shown_chooser(AppFixture& fixture)
{
    std::unique_ptr<HistoryChooser> chooser = fixture.app().build_history_chooser();
    // show() returns at once, unlike exec(), so a test can click in the chooser from its own code
    // without a timer.
    chooser->show();
    if (!QTest::qWaitForWindowExposed(chooser.get())) {
        throw std::runtime_error("the chooser was not shown");
    }
    return chooser;
}

}  // namespace

// QtTest pairs a slot ending in _data with the slot of the same name without it, so
// loading_replaces_or_appends runs once for each row of its table.
class HistoryChooserTest : public QObject {
    Q_OBJECT

private slots:
    void empty_history_still_offers_the_presets();
    void a_preset_loads_apart_from_the_history();
    void button_opens_the_modal_chooser();
    void chooser_lists_every_entry_centred();
    void loading_replaces_or_appends_data();
    void loading_replaces_or_appends();
    void first_selected_row_is_used_and_an_entry_appends_twice();
    void no_selection_warns_and_cancel_changes_nothing();
    void entry_without_usable_steps_is_reported();
};

// With no history of its own, the chooser still opens: the shipped presets
// are there to load.
void HistoryChooserTest::empty_history_still_offers_the_presets()
{
    AppFixture fixture;
    fixture.start();
    QString shown;
    QStringList rows;
    // The click below does not return until the chooser closes. The timer is therefore set
    // beforehand and fires inside the chooser's own event loop, where it reads the rows and then
    // cancels.
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<HistoryChooser*>(QApplication::activeModalWidget());
        // If another window or none is active, nothing is recorded and the comparison of the title
        // after the click fails.
        if (chooser != nullptr) {
            shown = chooser->windowTitle();
            rows = row_texts(chooser->history_tree());
            QTest::mouseClick(button_in(chooser, QStringLiteral("取消")), Qt::LeftButton);
        }
    });
    QTest::mouseClick(fixture.button(QStringLiteral("加载历史步骤")), Qt::LeftButton);
    // The checks stand outside the timer's function: a failed check in there would return before
    // the cancel click and leave the modal chooser open.
    QCOMPARE(shown, QStringLiteral("选择历史步骤"));
    QCOMPARE(rows, preset_rows);
    QVERIFY(fixture.dialogs().records.empty());
}

// A preset loads like an entry, is listed apart from the entries under a
// row that cannot be chosen, and is never written into the history.
void HistoryChooserTest::a_preset_loads_apart_from_the_history()
{
    AppFixture fixture;
    start_with_samples(fixture);
    auto& app = fixture.app();
    const QString preset = QStringLiteral("公文格式 (GB/T 9704-2012)");

    std::unique_ptr<HistoryChooser> chooser = shown_chooser(fixture);
    QTreeWidget* tree = chooser->history_tree();
    // The four history entries take rows 0 to 3, so the heading of the presets is row 4 and the
    // preset itself row 5.
    QCOMPARE(row_texts(tree).mid(4), preset_rows);
    QCOMPARE(tree->topLevelItem(4)->flags(), Qt::NoItemFlags);
    // The heading has no item flags and cannot be selected, so this attempt counts as no selection
    // and brings the warning that comes first in the list below.
    click_rows(tree, {4});
    QTest::mouseClick(button_in(chooser.get(), QStringLiteral("加载选中步骤")), Qt::LeftButton);
    click_rows(tree, {5});
    QTest::mouseClick(button_in(chooser.get(), QStringLiteral("加载选中步骤")), Qt::LeftButton);
    // Loading replaces the two steps the list began with, leaving the preset's seven.
    QCOMPARE(app.steps.size(), std::size_t{7});
    QCOMPARE(QString::fromStdString(app.steps[2].member("name")->get<std::string>()),
             QStringLiteral("设置字体为 仿宋 / Times New Roman，三号"));
    QCOMPARE(app.steps_tree->topLevelItemCount(), 7);

    // A successful load closes the chooser, so a new one is built for the second part.
    chooser = shown_chooser(fixture);
    click_rows(chooser->history_tree(), {5});
    QTest::mouseClick(button_in(chooser.get(), QStringLiteral("添加到主步骤")), Qt::LeftButton);
    // Adding keeps the seven steps already loaded and puts the same seven after them.
    QCOMPARE(app.steps.size(), std::size_t{7 + 7});

    // A preset has its own wording in both messages, distinct from that for a history entry.
    // Loading names the preset; adding does not.
    QCOMPARE(fixture.dialog_texts(),
             (QStringList{QStringLiteral("warning|警告|请先选择一个历史步骤"),
                          QStringLiteral("information|成功|已加载内置方案: ") + preset,
                          QStringLiteral("information|成功|已将内置方案添加到主界面")}));
    // The history is checked in memory and on disk, since a preset that got into either would be
    // offered again as an entry of the user's.
    QCOMPARE(app.history_steps.size(), std::size_t{4});
    QCOMPARE(fixture.read_config(QStringLiteral("history_steps.json")),
             history_file(sample_entries));
}

void HistoryChooserTest::button_opens_the_modal_chooser()
{
    AppFixture fixture;
    start_with_samples(fixture);
    QString shown;
    // As above, the timer has to be set before the click, which is held up until the chooser is
    // closed.
    QTimer::singleShot(0, [&shown] {
        auto* chooser = qobject_cast<HistoryChooser*>(QApplication::activeModalWidget());
        if (chooser != nullptr) {
            shown = chooser->windowTitle();
            QTest::mouseClick(button_in(chooser, QStringLiteral("取消")), Qt::LeftButton);
        }
    });
    QTest::mouseClick(fixture.button(QStringLiteral("加载历史步骤")), Qt::LeftButton);
    QCOMPARE(shown, QStringLiteral("选择历史步骤"));
    // Cancelling leaves the two steps the program started with.
    QCOMPARE(fixture.app().steps.size(), std::size_t{2});
    QVERIFY(fixture.dialogs().records.empty());
}

void HistoryChooserTest::chooser_lists_every_entry_centred()
{
    AppFixture fixture;
    start_with_samples(fixture);
    const QSize screen = fixture.root().screen()->geometry().size();

    // The chooser is inspected without being shown, so its size and position are those it was
    // built with.
    std::unique_ptr<HistoryChooser> chooser = fixture.app().build_history_chooser();
    QCOMPARE(chooser->windowTitle(), QStringLiteral("选择历史步骤"));
    QVERIFY(chooser->isModal());
    QCOMPARE(chooser->parentWidget(), &fixture.root());
    QCOMPARE(chooser->size(), QSize(600, 500));
    // Half of 600 by 500 is taken from the screen's middle: on a screen of 1920 by 1080 that gives
    // (660, 290).
    QCOMPARE(chooser->pos(), QPoint(screen.width() / 2 - 300, screen.height() / 2 - 250));

    QTreeWidget* tree = chooser->history_tree();
    QCOMPARE(vellumora::testing::rows_tall(tree), 12);
    const QTreeWidgetItem* headings = tree->headerItem();
    QCOMPARE((QStringList{headings->text(0), headings->text(1), headings->text(2)}),
             (QStringList{QStringLiteral("步骤名称"), QStringLiteral("步骤数量"),
                          QStringLiteral("保存时间")}));
    QCOMPARE((QList<int>{tree->columnWidth(0), tree->columnWidth(1), tree->columnWidth(2)}),
             (QList<int>{200, 100, 250}));
    // An entry without a name is listed by its position, counted from 1, as "历史步骤 3", and one
    // without a time shows "未知时间". An entry with no steps is still listed, with the count 0.
    QCOMPARE(row_texts(tree), (QStringList{QStringLiteral("报告格式|3|2026-12-01 09:30:00.000125"),
                                           QStringLiteral("空的|0|2026-12-02 10:00:00"),
                                           QStringLiteral("历史步骤 3|1|未知时间"),
                                           QStringLiteral("标题转正文|1|未知时间")} +
                               preset_rows));
    QCOMPARE(tree->topLevelItem(0)->textAlignment(1), int(Qt::AlignCenter));
    // Nothing is selected in advance, so a load without a click has to warn.
    QVERIFY(tree->selectedItems().isEmpty());

    // The toolkit's background, where the program's other dialogs are #f8f9fa.
    const QColor toolkit = QApplication::style()->standardPalette().color(QPalette::Window);
    // If both colours were the same, the comparisons below could not tell the two backgrounds
    // apart.
    QVERIFY(toolkit != QColor(0xf8, 0xf9, 0xfa));
    // The pixel at (1, 1) lies in the corner, clear of the controls, and so shows the window's
    // background.
    QCOMPARE(chooser->grab().toImage().pixelColor(1, 1), toolkit);
    QCOMPARE(fixture.app().build_files_dialog()->grab().toImage().pixelColor(1, 1),
             QColor(0xf8, 0xf9, 0xfa));
}

void HistoryChooserTest::loading_replaces_or_appends_data()
{
    // Each row gives the button to press, the entry's row in the tree, the names expected in the
    // step list and the message expected in both log and dialog.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("message");

    const QString load = QStringLiteral("加载选中步骤");
    const QString add = QStringLiteral("添加到主步骤");
    const QStringList own{QStringLiteral("设置字体为 楷体"), QStringLiteral("设置字体为 仿宋")};
    const QStringList three{QStringLiteral("标题转正文"), QStringLiteral("设置字体为 黑体"),
                            QStringLiteral("移除自动编号")};
    const QString added = QStringLiteral("已将历史步骤添加到主界面");
    QTest::newRow("load three steps")
        << load << 0 << three << QStringLiteral("已加载历史步骤: 报告格式");
    // An empty array is a valid entry: loading it empties the step list and reports success, not
    // an error.
    QTest::newRow("load an empty steps array")
        << load << 1 << QStringList{} << QStringLiteral("已加载历史步骤: 空的");
    // The tree lists this entry as "历史步骤 3", but the message calls it "未知": the name shown by
    // position is not used there.
    QTest::newRow("load a nameless entry")
        << load << 2 << QStringList{QStringLiteral("设置字体为 宋体")}
        << QStringLiteral("已加载历史步骤: 未知");
    QTest::newRow("load a single step") << load << 3 << QStringList{QStringLiteral("标题转正文")}
                                        << QStringLiteral("已加载历史步骤: 标题转正文");
    // The program's own steps stay in front: 2 + 3 gives five names. The message for adding is the
    // same for every entry.
    QTest::newRow("append three steps") << add << 0 << own + three << added;
    QTest::newRow("append an empty steps array") << add << 1 << own << added;
    QTest::newRow("append a single step")
        << add << 3 << own + QStringList{QStringLiteral("标题转正文")} << added;
}

void HistoryChooserTest::loading_replaces_or_appends()
{
    QFETCH(QString, button);
    QFETCH(int, row);
    QFETCH(QStringList, steps);
    QFETCH(QString, message);
    AppFixture fixture;
    start_with_samples(fixture);
    auto& app = fixture.app();
    // A copy taken before the click, to compare with the history afterwards.
    const std::vector<vellumora::history::HistoryEntry> history = app.history_steps;
    // The log already has lines from the start of the program; only those after this count belong
    // to the click.
    const qsizetype logged = fixture.log_lines().size();

    std::unique_ptr<HistoryChooser> chooser = shown_chooser(fixture);
    click_rows(chooser->history_tree(), {row});
    QTest::mouseClick(button_in(chooser.get(), button), Qt::LeftButton);

    QCOMPARE(step_names(app.steps), steps);
    QCOMPARE(app.steps_tree->topLevelItemCount(), steps.size());
    QVERIFY(!chooser->isVisible());
    // Both buttons close the chooser as accepted, which sets them apart from cancelling.
    QCOMPARE(chooser->result(), int(QDialog::Accepted));
    // Exactly one line is logged, with the same text as the dialog shows.
    QCOMPARE(fixture.log_messages().mid(logged), QStringList{message});
    QCOMPARE(fixture.dialog_texts(), QStringList{QStringLiteral("information|成功|") + message});
    QVERIFY(app.history_steps == history);
    QCOMPARE(fixture.read_config(QStringLiteral("history_steps.json")),
             history_file(sample_entries));
}

void HistoryChooserTest::first_selected_row_is_used_and_an_entry_appends_twice()
{
    AppFixture fixture;
    start_with_samples(fixture);
    auto& app = fixture.app();
    app.steps.clear();

    std::unique_ptr<HistoryChooser> chooser = shown_chooser(fixture);
    // Row 3 is clicked before row 0, yet the three steps of row 0 are the ones added. What counts
    // is the order in the tree, not the order of the clicks; going by clicks would have added a
    // single step.
    click_rows(chooser->history_tree(), {3, 0});
    QTest::mouseClick(button_in(chooser.get(), QStringLiteral("添加到主步骤")), Qt::LeftButton);
    chooser = shown_chooser(fixture);
    click_rows(chooser->history_tree(), {0});
    QTest::mouseClick(button_in(chooser.get(), QStringLiteral("添加到主步骤")), Qt::LeftButton);

    const QStringList three{QStringLiteral("标题转正文"), QStringLiteral("设置字体为 黑体"),
                            QStringLiteral("移除自动编号")};
    // Adding the same entry twice gives six steps: duplicates are kept.
    QCOMPARE(step_names(app.steps), three + three);
    // The main list holds copies: changing it leaves the entry as it was.
    app.steps.clear();
    QCOMPARE(app.history_steps.front()["steps"].size(), std::size_t{3});
}

void HistoryChooserTest::no_selection_warns_and_cancel_changes_nothing()
{
    AppFixture fixture;
    start_with_samples(fixture);
    auto& app = fixture.app();
    std::unique_ptr<HistoryChooser> chooser = shown_chooser(fixture);

    // Both buttons need a selection. Each warns with the same text and leaves the chooser open for
    // another try.
    QTest::mouseClick(button_in(chooser.get(), QStringLiteral("加载选中步骤")), Qt::LeftButton);
    QTest::mouseClick(button_in(chooser.get(), QStringLiteral("添加到主步骤")), Qt::LeftButton);
    QCOMPARE(fixture.dialog_texts(),
             QStringList(2, QStringLiteral("warning|警告|请先选择一个历史步骤")));
    QVERIFY(chooser->isVisible());

    // A row is selected before cancelling, to show that a selection alone loads nothing.
    click_rows(chooser->history_tree(), {0});
    QTest::mouseClick(button_in(chooser.get(), QStringLiteral("取消")), Qt::LeftButton);
    QVERIFY(!chooser->isVisible());
    QCOMPARE(chooser->result(), int(QDialog::Rejected));
    QCOMPARE(step_names(app.steps),
             (QStringList{QStringLiteral("设置字体为 楷体"), QStringLiteral("设置字体为 仿宋")}));
    // Still the two warnings from before: cancelling shows no dialog.
    QCOMPARE(fixture.dialogs().records.size(), std::size_t{2});
}

void HistoryChooserTest::entry_without_usable_steps_is_reported()
{
    AppFixture fixture;
    // Two kinds of damage: the first entry has a number where its second step should be, the
    // second has a string in place of the array.
    fixture.write_config(
        QStringLiteral("history_steps.json"),
        R"([{"name": "坏", "steps": [{"type": "heading_to_text"}, 3]}, {"steps": "x"}])");
    fixture.start();
    auto& app = fixture.app();
    app.steps = {Step::heading_to_text()};
    std::unique_ptr<HistoryChooser> chooser = shown_chooser(fixture);
    // The count is the length of the array, so the first entry shows 2 although one element is
    // unusable. A "steps" that is no array counts as 0.
    QCOMPARE(
        row_texts(chooser->history_tree()),
        (QStringList{QStringLiteral("坏|2|未知时间"), QStringLiteral("历史步骤 2|0|未知时间")} +
         preset_rows));

    // One entry is tried with each button, so both ways into the step list are seen to report
    // errors. The text is the same for loading and adding up to the reason.
    click_rows(chooser->history_tree(), {0});
    QTest::mouseClick(button_in(chooser.get(), QStringLiteral("加载选中步骤")), Qt::LeftButton);
    click_rows(chooser->history_tree(), {1});
    QTest::mouseClick(button_in(chooser.get(), QStringLiteral("添加到主步骤")), Qt::LeftButton);

    // The faulty step is counted from 1: the element at index 1 is "第 2 个步骤". Both messages name
    // the JSON type that was found.
    QCOMPARE(
        fixture.dialog_texts(),
        (QStringList{
            QStringLiteral("error|错误|加载历史步骤时出错: 第 2 个步骤不是对象，而是 number"),
            QStringLiteral("error|错误|加载历史步骤时出错: \"steps\" 不是数组，而是 string")}));
    // An error keeps the chooser open, as a missing selection does, so that another entry can be
    // picked.
    QVERIFY(chooser->isVisible());
    QCOMPARE(step_names(app.steps), QStringList{QStringLiteral("标题转正文")});
}

QTEST_MAIN(HistoryChooserTest)
#include "history_chooser_test.moc"
