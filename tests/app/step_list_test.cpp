// The main step list: refreshes, deleting and moving steps with the buttons.
#include "app_fixture.h"

#include "model/step.h"
#include "model/step_types.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using vellumora::model::Json;
using vellumora::model::Step;
using vellumora::model::StepType;
using vellumora::testing::AppFixture;

namespace {

// Each inner array is one rule, so the descriptions that count rules show 2 for this list.
Json two_rules() { return Json::array({Json::array({"^第", 1, ""}), Json::array({"^节", 2, ""})}); }

// Four steps whose descriptions differ between the two refreshes, or not.
std::vector<Step> four_steps()
{
    return {Step::heading_to_text(), Step::with_rules(StepType::regex_heading, two_rules()),
            Step::with_rules(StepType::regex_filename, Json::array({Json::array({"a", "b", ""})})),
            Step::with_rules(StepType::regex_string_style, two_rules())};
}

// Joins the two columns of each row as "步骤 1|description", so that one list comparison checks
// numbering, text and order together.
QStringList rows(const QTreeWidget* tree)
{
    QStringList texts;
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
        texts.append(tree->topLevelItem(row)->text(0) + QLatin1Char('|') +
                     tree->topLevelItem(row)->text(1));
    }
    return texts;
}

// Makes the given 0-based rows the whole selection: the old one is cleared first, then each row is
// added. Every index must name an existing row, since topLevelItem() returns null for others.
void select_rows(QTreeWidget* tree, std::initializer_list<int> indexes)
{
    tree->clearSelection();
    for (int index : indexes) {
        tree->topLevelItem(index)->setSelected(true);
    }
}

}  // namespace

// app.steps holds the data and steps_tree shows it. Assigning the vector does not redraw the
// table, so each test calls update_steps_tree() before it looks at rows or selects any.
class StepListTest : public QObject {
    Q_OBJECT

private slots:
    void buttons_without_selection_warn_data();
    void buttons_without_selection_warn();
    void full_refresh_shows_rule_counts();
    void delete_renumbers_and_removes_only_the_topmost_selected();
    void deleting_the_only_step_leaves_an_empty_table();
    void moves_swap_steps_and_clear_the_selection();
    void moves_past_the_ends_do_nothing_data();
    void moves_past_the_ends_do_nothing();
};

void StepListTest::buttons_without_selection_warn_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("warning");
    QTest::newRow("delete") << QStringLiteral("删除选中步骤")
                            << QStringLiteral("请先选择要删除的步骤");
    QTest::newRow("up") << QStringLiteral("上移") << QStringLiteral("请先选择要移动的步骤");
    QTest::newRow("down") << QStringLiteral("下移") << QStringLiteral("请先选择要移动的步骤");
}

void StepListTest::buttons_without_selection_warn()
{
    QFETCH(QString, caption);
    QFETCH(QString, warning);
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    app.steps = four_steps();
    app.update_steps_tree();
    // Taken before the click, to show afterwards that the warning left the table as it was.
    const QStringList before = rows(app.steps_tree);

    QTest::mouseClick(fixture.button(caption), Qt::LeftButton);

    const auto& records = fixture.dialogs().records;
    QCOMPARE(records.size(), std::size_t{1});
    QCOMPARE(records[0].kind, QStringLiteral("warning"));
    QCOMPARE(records[0].title, QStringLiteral("警告"));
    QCOMPARE(records[0].text, warning);
    QCOMPARE(rows(app.steps_tree), before);
    QCOMPARE(app.steps.size(), std::size_t{4});
    // A refused action is reported by the warning box alone and leaves no line in the log.
    QVERIFY(fixture.log_lines().isEmpty());
}

void StepListTest::full_refresh_shows_rule_counts()
{
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    app.steps = four_steps();
    app.steps.push_back(Step::set_font("黑体"));
    // A font step without a font name is still listed, with a placeholder for the name.
    app.steps.push_back(Step(Json{{"type", "set_font"}}));
    // An unknown type gets a general description and keeps its number; it is neither dropped nor
    // treated as an error.
    app.steps.push_back(Step(Json{{"type", "something_else"}}));
    app.update_steps_tree();

    QCOMPARE(app.steps_tree->headerItem()->text(0), QStringLiteral("步骤"));
    QCOMPARE(app.steps_tree->headerItem()->text(1), QStringLiteral("描述"));
    QCOMPARE(rows(app.steps_tree), (QStringList{
                                       QStringLiteral("步骤 1|将所有标题转换为正文格式"),
                                       QStringLiteral("步骤 2|正则匹配标题 (2 条规则)"),
                                       QStringLiteral("步骤 3|正则修改文件名 (1 条规则)"),
                                       QStringLiteral("步骤 4|正则匹配字符串样式 (2 条规则)"),
                                       QStringLiteral("步骤 5|设置文档字体为 黑体"),
                                       QStringLiteral("步骤 6|设置文档字体为 未知字体"),
                                       QStringLiteral("步骤 7|未知步骤描述"),
                                   }));
    QVERIFY(app.steps_tree->selectedItems().isEmpty());
}

void StepListTest::delete_renumbers_and_removes_only_the_topmost_selected()
{
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    app.steps = four_steps();
    app.update_steps_tree();
    // Rows 1 and 3 (0-based) selected: only step 2 goes.
    select_rows(app.steps_tree, {3, 1});

    QTest::mouseClick(fixture.button(QStringLiteral("删除选中步骤")), Qt::LeftButton);

    // Of indexes 0 to 3 only index 1 is gone. The former steps 3 and 4 move up and are numbered 2
    // and 3, and the second selected row survives as step 3. Row 3 was selected first, so position
    // decides, not the order of selecting.
    QCOMPARE(rows(app.steps_tree), (QStringList{
                                       QStringLiteral("步骤 1|将所有标题转换为正文格式"),
                                       QStringLiteral("步骤 2|正则修改文件名 (1 条规则)"),
                                       QStringLiteral("步骤 3|正则匹配字符串样式 (2 条规则)"),
                                   }));
    QCOMPARE(app.steps.size(), std::size_t{3});
    QCOMPARE(app.steps[1].type(), std::string("regex_filename"));
    // The log gives the number the step had before it was deleted, counted from 1: index 1 is step
    // 2.
    QCOMPARE(fixture.log_messages(), QStringList{QStringLiteral("已删除步骤 2")});
    QVERIFY(app.steps_tree->selectedItems().isEmpty());
}

void StepListTest::deleting_the_only_step_leaves_an_empty_table()
{
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    app.steps = {Step::heading_to_text()};
    app.update_steps_tree();
    select_rows(app.steps_tree, {0});

    // Called directly here, without a click on the button.
    app.delete_step();
    QCOMPARE(app.steps_tree->topLevelItemCount(), 0);
    QVERIFY(app.steps.empty());
    QCOMPARE(fixture.log_messages(), QStringList{QStringLiteral("已删除步骤 1")});
}

// Two moves in a row on the same list: the third step goes up, then the first goes down. The
// second starts from the order the first one left.
void StepListTest::moves_swap_steps_and_clear_the_selection()
{
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    app.steps = four_steps();
    app.update_steps_tree();

    // Select by clicking the row, as a user does.
    fixture.root().show();
    // The row's rectangle is needed for the click, so the window has to be on screen and laid out
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.root()));
    // visualItemRect() answers in the viewport's coordinates, which is why the click goes to the
    // viewport and not to the tree itself.
    const QRect third = app.steps_tree->visualItemRect(app.steps_tree->topLevelItem(2));
    QTest::mouseClick(app.steps_tree->viewport(), Qt::LeftButton, {}, third.center());
    // Makes sure the click hit the intended row, so that a failure further down is about the move.
    QCOMPARE(app.steps_tree->selectedItems(),
             QList<QTreeWidgetItem*>{app.steps_tree->topLevelItem(2)});
    QTest::mouseClick(fixture.button(QStringLiteral("上移")), Qt::LeftButton);

    // Steps 2 and 3 have changed places. The heading step now reads without its rule count, unlike
    // after update_steps_tree(), where it shows "(2 条规则)"; the filename and string style steps
    // read the same both ways.
    QCOMPARE(rows(app.steps_tree), (QStringList{
                                       QStringLiteral("步骤 1|将所有标题转换为正文格式"),
                                       QStringLiteral("步骤 2|正则修改文件名 (1 条规则)"),
                                       QStringLiteral("步骤 3|根据正则表达式规则设置标题级别"),
                                       QStringLiteral("步骤 4|正则匹配字符串样式 (2 条规则)"),
                                   }));
    QVERIFY(app.steps_tree->selectedItems().isEmpty());

    // The move cleared the selection, so a row has to be selected again or the button would only
    // warn.
    select_rows(app.steps_tree, {0});
    QTest::mouseClick(fixture.button(QStringLiteral("下移")), Qt::LeftButton);
    // Before this move the order began with heading_to_text and regex_filename; moving index 0
    // down swaps the two.
    QCOMPARE(app.steps[0].type(), std::string("regex_filename"));
    QCOMPARE(app.steps[1].type(), std::string("heading_to_text"));
    // Each line names the position before the move: the step that went from 3 to 2 is logged as 3,
    // the one from 1 to 2 as 1.
    QCOMPARE(fixture.log_messages(),
             (QStringList{QStringLiteral("已上移步骤 3"), QStringLiteral("已下移步骤 1")}));
    QVERIFY(app.steps_tree->selectedItems().isEmpty());
}

// Rows count from 0, so 3 is the last row of four_steps(). If that list changes length, this
// number must follow.
void StepListTest::moves_past_the_ends_do_nothing_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("row");
    QTest::newRow("up on the first row") << QStringLiteral("上移") << 0;
    QTest::newRow("down on the last row") << QStringLiteral("下移") << 3;
}

// A move past the end is silent: no warning, because a row is selected, and no log line, because
// nothing moved.
void StepListTest::moves_past_the_ends_do_nothing()
{
    QFETCH(QString, caption);
    QFETCH(int, row);
    AppFixture fixture;
    fixture.start();
    auto& app = fixture.app();
    app.steps = four_steps();
    app.update_steps_tree();
    const QStringList before = rows(app.steps_tree);
    select_rows(app.steps_tree, {row});

    QTest::mouseClick(fixture.button(caption), Qt::LeftButton);

    QCOMPARE(rows(app.steps_tree), before);
    QVERIFY(fixture.log_lines().isEmpty());
    QVERIFY(fixture.dialogs().records.empty());
    // The selection stays on its row, whereas a move that succeeds clears it.
    QCOMPARE(app.steps_tree->selectedItems(),
             QList<QTreeWidgetItem*>{app.steps_tree->topLevelItem(row)});
}

QTEST_MAIN(StepListTest)
#include "step_list_test.moc"
