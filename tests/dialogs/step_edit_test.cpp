// Changing, copying and deleting a step of the main step list: the ways in,
// the step dialog filled with the step, "保存修改" and "取消".
#include "step_dialog_driver.h"

#include "dialogs/rules/rule_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using vellumora::dialogs::StepConfigDialog;
using vellumora::model::Json;
using vellumora::model::Step;
using namespace vellumora::testing;

namespace {

// Both constants are compact JSON with members in a fixed order, because the tests compare a
// step's text exactly. A different member order or an added space would fail the comparison.
const char* const first_step = R"({"type":"heading_to_text","name":"标题转正文"})";
const char* const last_step = R"({"type":"set_font","font":"宋体","name":"设置字体为 宋体"})";

// The main step list holding `middle` between two other steps.
void list_around(AppFixture& fixture, const QString& middle)
{
    // The list is assigned directly, without going through the window, so the tree has to be
    // refreshed afterwards. Until then its rows would not match `steps`, and presses on row 1
    // would miss the middle step.
    auto& app = fixture.app();
    app.steps = {Step(Json::parse(first_step)), Step(Json::parse(middle.toStdString())),
                 Step(Json::parse(last_step))};
    app.update_steps_tree();
}

// Turns the list into text in list order, so one comparison covers the number of steps, their
// order, and each step's members with their values and order.
QStringList steps_json(AppFixture& fixture)
{
    QStringList steps;
    for (const Step& step : fixture.app().steps) {
        steps << compact(step.members());
    }
    return steps;
}

// What a user does to the filled dialog: one change, named in the test rows.
void make_change(StepConfigDialog& dialog, const QString& change)
{
    // The leading words of `change` pick the branch, and the rest is its argument. An unknown text
    // fails the test at the end instead of passing as no change. QVERIFY2 and QFAIL return from
    // this helper only, so the calling test runs on after a failure.
    QWidget* window = dialog.dialog();
    if (change.startsWith(QStringLiteral("type "))) {
        // mid(5) drops the five characters of "type ". A "type-in ..." change does not land here,
        // because its fifth character is a hyphen and not a space.
        choose_step_type(dialog, change.mid(5));
    } else if (change.startsWith(QStringLiteral("font "))) {
        QComboBox* fonts = window->findChild<QComboBox*>(QStringLiteral("selected_font_combo"));
        // findText gives -1 for a caption that is not in the list, which would clear the choice. A
        // test row must therefore name a font the box offers.
        fonts->setCurrentIndex(fonts->findText(change.mid(5)));
    } else if (change.startsWith(QStringLiteral("box "))) {
        // "box NAME CAPTION": the box of that object name picks the caption.
        const QStringList words = change.split(u' ');
        auto* box = window->findChild<QComboBox*>(words[1]);
        QVERIFY2(box != nullptr, qPrintable(words[1]));
        // words[2] onwards are joined again, so a caption may contain spaces. "box
        // latin_font_combo Arial" gives the name latin_font_combo and the caption Arial.
        box->setCurrentIndex(box->findText(words.mid(2).join(u' ')));
        // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so it is
        // sent by hand for slots that listen to it.
        emit box->activated(box->currentIndex());
    } else if (change.startsWith(QStringLiteral("type-in "))) {
        // "type-in NAME TEXT": the editable box of that object name is typed into.
        const QStringList words = change.split(u' ');
        auto* box = window->findChild<QComboBox*>(words[1]);
        QVERIFY2(box != nullptr, qPrintable(words[1]));
        // Sets the text without picking an entry, so a value missing from the list, such as 10.5,
        // can be entered.
        box->setEditText(words.mid(2).join(u' '));
    } else if (change.startsWith(QStringLiteral("number "))) {
        const QStringList words = change.split(u' ');
        auto* box = window->findChild<QDoubleSpinBox*>(words[1]);
        QVERIFY2(box != nullptr, qPrintable(words[1]));
        box->setValue(words[2].toDouble());
    } else if (change == QStringLiteral("scope")) {
        click(dialog.scope_check());
    } else if (change == QStringLiteral("uncheck rule 1")) {
        // Column 0 holds the tick of a rule. Pressing it on row 0 turns the first rule off, and
        // the test rows expect that rule to be gone from the saved step.
        press_cell(window->findChild<QTreeWidget*>(), 0, 0);
    } else if (change.startsWith(QStringLiteral("remark of rule 2: "))) {
        auto* form = window->findChild<vellumora::dialogs::RuleForm*>();
        // The rule is selected through column 1, since a press on column 0 would change its tick.
        // Selection comes first because the edit button works on the selected rule.
        press_cell(window->findChild<QTreeWidget*>(), 1, 1);
        click(form->edit_button());
        // One null text for each field of this form's kind, so the same code serves forms of three
        // fields and of nine. Only the last one, the remark, is given a value; the test rows
        // expect the other fields to keep what the edit button loaded.
        QStringList texts(static_cast<qsizetype>(form->kind().fields.size()), QString());
        // mid(18) skips "remark of rule 2: ", which is 18 characters with its final space.
        texts.back() = change.mid(18);
        fill_form(*form, texts);
        // During an edit this button puts the changed rule back in its place: the expected steps
        // still hold two rules, in the same order.
        click(form->add_button());
    } else {
        QFAIL(qPrintable(QStringLiteral("no change ") + change));
    }
}

// Runs `inspect` on the modal dialog that `open` shows, then cancels it.
void while_modal(const std::function<void()>& open, const std::function<void(QWidget*)>& inspect)
{
    // `open` blocks while the dialog is up, so the work is queued before it and runs inside the
    // dialog's own event loop. `open` must therefore run that loop before it returns. If no modal
    // widget is active, `seen` stays false and the last check fails.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr) {
            seen = true;
            inspect(modal);
            // A failed check inside `inspect` returns from that lambda only, so the cancel click
            // still happens and `open` can return.
            button_in(modal, QStringLiteral("取消"))->click();
        }
    });
    open();
    QVERIFY(seen);
}

// The point is in the coordinates of the tree's viewport, as visualItemRect gives them, and
// build_step_menu is called with such points.
QPoint row_centre(QTreeWidget* tree, int row)
{
    return tree->visualItemRect(tree->topLevelItem(row)).center();
}

}  // namespace

// Each test builds its own AppFixture, so no steps or log lines pass from one to the next. The
// slots ending in _data supply the rows for the test of the same name. Edits are made on the
// middle of three steps, so a change saved to the wrong place shows up in a neighbour.
class StepEditTest : public QObject {
    Q_OBJECT

private slots:
    void save_changes_the_step_in_place_data();
    void save_changes_the_step_in_place();
    void cancel_leaves_the_list_as_it_was();
    void double_click_enter_and_menu_open_the_filled_dialog_data();
    void double_click_enter_and_menu_open_the_filled_dialog();
    void menu_copies_and_deletes_the_row_under_the_pointer();
    void delete_key_deletes_the_selected_step();
};

void StepEditTest::save_changes_the_step_in_place_data()
{
    // The column names must match the QFETCH names in the test below. `original` and `saved` are
    // the middle step before and after, and `change` is read by make_change.
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("saved");
    QTest::newRow("heading_to_text becomes another type")
        << first_step << "type 移除自动编号"
        << R"({"type":"remove_automatic_numbering","name":"移除自动编号"})";
    // A change of type drops members the new type does not know, here "note". The next row keeps
    // its "note" because the type stays the same.
    QTest::newRow("another type is the new step alone")
        << R"({"type":"remove_automatic_numbering","name":"移除自动编号","note":"x"})"
        << "type 标题转正文" << first_step;
    QTest::newRow("set_font: the font, and the name with it; unknown members stay")
        << R"({"type":"set_font","note":1,"font":"楷体","name":"设置字体为 楷体"})" << "font 黑体"
        << R"({"type":"set_font","note":1,"font":"黑体","name":"设置字体为 黑体"})";
    // Turning the scope off removes the member altogether. The next row goes the other way:
    // "scope":"all" is added as the last member.
    QTest::newRow("set_font: scope off")
        << R"({"type":"set_font","font":"楷体","name":"设置字体为 楷体","scope":"all"})"
        << "scope" << R"({"type":"set_font","font":"楷体","name":"设置字体为 楷体"})";
    QTest::newRow("set_font: a font outside the list stays")
        << R"({"type":"set_font","font":"Comic Sans","name":"设置字体为 Comic Sans"})" << "scope"
        << R"({"type":"set_font","font":"Comic Sans","name":"设置字体为 Comic Sans","scope":"all"})";
    // 不设置 removes "latin_font", and the name loses its " / Times New Roman" part with it.
    QTest::newRow("set_font: the Latin font shown and taken away")
        << R"({"type":"set_font","font":"仿宋","latin_font":"Times New Roman","name":"设置字体为 仿宋 / Times New Roman"})"
        << "box latin_font_combo 不设置"
        << R"({"type":"set_font","font":"仿宋","name":"设置字体为 仿宋"})";
    // A member the step did not have goes to the end, after "name", while existing members keep
    // their position. The expected text has to follow that order.
    QTest::newRow("set_font without a Latin font gets one")
        << R"({"type":"set_font","font":"楷体","name":"设置字体为 楷体"})"
        << "box latin_font_combo Arial"
        << R"({"type":"set_font","font":"楷体","name":"设置字体为 楷体 / Arial","latin_font":"Arial"})";
    // The name is built as font, " / " and Latin font, then "，" and size. Changing only the font
    // must carry the other two parts over.
    QTest::newRow("set_font: the size shown and kept, and named")
        << R"({"type":"set_font","font":"仿宋","latin_font":"Times New Roman","size":"三号","name":"设置字体为 仿宋 / Times New Roman，三号"})"
        << "font 黑体"
        << R"({"type":"set_font","font":"黑体","latin_font":"Times New Roman","size":"三号","name":"设置字体为 黑体 / Times New Roman，三号"})";
    QTest::newRow("set_font: the size taken away")
        << R"({"type":"set_font","font":"仿宋","size":"10.5","name":"设置字体为 仿宋，10.5"})"
        << "box font_size_combo 不设置"
        << R"({"type":"set_font","font":"仿宋","name":"设置字体为 仿宋"})";
    // The typed size is stored as the string "10.5", not as a number.
    QTest::newRow("set_font without a size gets a typed one")
        << R"({"type":"set_font","font":"楷体","name":"设置字体为 楷体"})"
        << "type-in font_size_combo 10.5"
        << R"({"type":"set_font","font":"楷体","name":"设置字体为 楷体，10.5","size":"10.5"})";
    // Setting the unit to 不改变 removes the whole "space_before" object, value included. The other
    // settings, the pattern and the unknown "note" must come through unchanged.
    QTest::newRow("paragraph_format: every setting shown; one left unchanged")
        << R"({"type":"paragraph_format","alignment":"justify","first_line_chars":2,"line_spacing":{"rule":"exactly","value":28},"space_before":{"unit":"lines","value":0.5},"space_after":{"unit":"points","value":6},"pattern":"^注","note":1,"name":"段落格式","scope":"all"})"
        << "box before_unit 不改变"
        << R"({"type":"paragraph_format","alignment":"justify","first_line_chars":2,"line_spacing":{"rule":"exactly","value":28},"space_after":{"unit":"points","value":6},"pattern":"^注","note":1,"name":"段落格式","scope":"all"})";
    // Values the dialog has no entry for are written back as they were, even "space_after" as
    // plain text. The new number is saved as 2 and not 2.0, although it comes from a
    // QDoubleSpinBox.
    QTest::newRow("paragraph_format: values outside the lists stay")
        << R"({"type":"paragraph_format","alignment":"start","line_spacing":{"rule":"auto","value":1},"space_after":"6pt","name":"段落格式"})"
        << "number first_line_chars 2"
        << R"({"type":"paragraph_format","alignment":"start","line_spacing":{"rule":"auto","value":1},"space_after":"6pt","name":"段落格式","first_line_chars":2})";
    // Numbers held as text are saved as real numbers, "2" as 2 and "1.25" as 1.25, even though
    // only the alignment was touched.
    QTest::newRow("paragraph_format: text numbers and a multiple")
        << R"({"type":"paragraph_format","first_line_chars":"2","line_spacing":{"rule":"multiple","value":"1.25"},"name":"段落格式"})"
        << "box alignment 居中"
        << R"({"type":"paragraph_format","first_line_chars":2,"line_spacing":{"rule":"multiple","value":1.25},"name":"段落格式","alignment":"center"})";
    // The paper is rewritten with the multiplication sign, 184x260 becoming 184×260. A footer of 0
    // is a real value and stays in the step.
    QTest::newRow("page_setup: custom paper and margins shown; orientation changed")
        << R"({"type":"page_setup","paper":"184x260","orientation":"portrait","top_mm":37,"bottom_mm":35,"left_mm":28,"right_mm":26.5,"footer_mm":0,"name":"页面设置"})"
        << "box orientation 横向"
        << R"({"type":"page_setup","paper":"184×260","orientation":"landscape","top_mm":37,"bottom_mm":35,"left_mm":28,"right_mm":26.5,"footer_mm":0,"name":"页面设置"})";
    // A margin of -1 means no change, so "top_mm" is removed, unlike the 0 in the row above.
    QTest::newRow("page_setup: a margin left unchanged, a paper outside the list stays")
        << R"({"type":"page_setup","paper":"B4","top_mm":37,"name":"页面设置"})"
        << "number top_mm -1"
        << R"({"type":"page_setup","paper":"B4","name":"页面设置"})";
    QTest::newRow("regex_heading: one rule changed")
        << R"({"type":"regex_heading","rules":[["^第.章",1,"章"],["^第.节",2,"节"]],"name":"正则匹配标题"})"
        << "remark of rule 2: 小节"
        << R"({"type":"regex_heading","rules":[["^第.章",1,"章"],["^第.节",2,"小节"]],"name":"正则匹配标题"})";
    // Saving keeps only the ticked rules, so unchecking the first of two leaves a list of one.
    QTest::newRow("regex_replace: a rule unchecked, scope kept")
        << R"({"type":"regex_replace","rules":[["a","b",""],["公司","集团","x"]],"name":"正则查找与替换","scope":"all"})"
        << "uncheck rule 1"
        << R"({"type":"regex_replace","rules":[["公司","集团","x"]],"name":"正则查找与替换","scope":"all"})";
    QTest::newRow("regex_replace: tracked changes kept")
        << R"({"type":"regex_replace","rules":[["a","b",""],["公司","集团","x"]],"name":"正则查找与替换","track_changes":true})"
        << "uncheck rule 1"
        << R"({"type":"regex_replace","rules":[["公司","集团","x"]],"name":"正则查找与替换","track_changes":true})";
    QTest::newRow("regex_filename: one rule changed")
        << R"({"type":"regex_filename","rules":[["^","新_",""],["旧","新",""]],"name":"正则修改文件名"})"
        << "remark of rule 2: 改名"
        << R"({"type":"regex_filename","rules":[["^","新_",""],["旧","新","改名"]],"name":"正则修改文件名"})";
    // The longest rule kind, with nine fields. It shows that the booleans stay booleans after
    // passing through the form, and that the remark is the last field here too.
    QTest::newRow("regex_string_style: one rule changed")
        << R"({"type":"regex_string_style","rules":[["甲","黑体","20","红色",true,false,false,"黄色",""],["乙","宋体","12","黑色",false,false,false,"无",""]],"name":"正则匹配字符串样式"})"
        << "remark of rule 2: 乙方"
        << R"({"type":"regex_string_style","rules":[["甲","黑体","20","红色",true,false,false,"黄色",""],["乙","宋体","12","黑色",false,false,false,"无","乙方"]],"name":"正则匹配字符串样式"})";
}

void StepEditTest::save_changes_the_step_in_place()
{
    QFETCH(QString, original);
    QFETCH(QString, change);
    QFETCH(QString, saved);
    AppFixture fixture;
    fixture.start();
    list_around(fixture, original);
    StepConfigDialog& dialog = fixture.app().step_config_dialog();
    // The index counts from 0, so 1 is the step the log calls 步骤 2. show() returns at once, which
    // lets the test work on the dialog directly, without a timer.
    dialog.build_step_edit_dialog(1)->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.dialog()));
    QCOMPARE(dialog.confirm_button()->text(), QStringLiteral("保存修改"));

    make_change(dialog, change);
    click(dialog.confirm_button());

    // The whole list is compared, so a step that was appended, moved or duplicated instead of
    // replaced fails here.
    QCOMPARE(steps_json(fixture), (QStringList{first_step, saved, last_step}));
    QVERIFY(!dialog.dialog()->isVisible());
    // The name is read after saving, so the log must carry the new one: for the change "font 黑体"
    // it ends in 设置字体为 黑体.
    const QString name = QString::fromStdString(
        fixture.app().steps[1].member("name")->get<std::string>());
    QCOMPARE(fixture.log_messages().last(), QStringLiteral("已修改步骤 2: ") + name);
    QCOMPARE(fixture.app().steps_tree->topLevelItemCount(), 3);
    QCOMPARE(fixture.dialog_texts(), QStringList{});
}

void StepEditTest::cancel_leaves_the_list_as_it_was()
{
    AppFixture fixture;
    fixture.start();
    list_around(fixture,
                R"({"type":"regex_replace","rules":[["a","b",""],["c","d",""]],"name":"正则查找与替换"})");
    // Both the steps and the visible rows are recorded, because either could change without the
    // other.
    const QStringList before = steps_json(fixture);
    const QStringList rows = table_rows(fixture.app().steps_tree);
    StepConfigDialog& dialog = fixture.app().step_config_dialog();
    dialog.build_step_edit_dialog(1)->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.dialog()));

    // Three kinds of change are made before cancelling: a tick, an edited rule and the scope. None
    // may reach the list before the step is saved.
    make_change(dialog, QStringLiteral("uncheck rule 1"));
    make_change(dialog, QStringLiteral("remark of rule 2: x"));
    make_change(dialog, QStringLiteral("scope"));
    click(button_in(dialog.dialog(), QStringLiteral("取消")));

    QCOMPARE(steps_json(fixture), before);
    QCOMPARE(table_rows(fixture.app().steps_tree), rows);
    // A new opening adds again.
    open_step_dialog(fixture);
    // The dialog object is the one used for the edit, so it must have forgotten the edited step.
    // Otherwise the next new step would overwrite step 2.
    QCOMPARE(dialog.confirm_button()->text(), QStringLiteral("添加步骤"));
    QVERIFY(!dialog.editing_step());
}

void StepEditTest::double_click_enter_and_menu_open_the_filled_dialog_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("double click") << "double click";
    QTest::newRow("Enter on the selected row") << "enter";
    QTest::newRow("context menu 编辑步骤") << "menu";
}

void StepEditTest::double_click_enter_and_menu_open_the_filled_dialog()
{
    QFETCH(QString, way);
    AppFixture fixture;
    fixture.start();
    // The window has to be on screen, since the tests below the way in use row positions, keyboard
    // focus and the active modal dialog.
    fixture.root().show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.root()));
    list_around(fixture, QStringLiteral(R"({"type":"regex_heading","rules":[["^第",1,""]],"name":"正则匹配标题"})"));
    QTreeWidget* tree = fixture.app().steps_tree;
    StepConfigDialog& dialog = fixture.app().step_config_dialog();

    while_modal(
        [&] {
            if (way == QStringLiteral("double click")) {
                double_press_cell(tree, 1, 1);
            } else if (way == QStringLiteral("enter")) {
                // Enter acts on the selected row, so the row is selected and the tree focused
                // before the key is sent.
                tree->topLevelItem(1)->setSelected(true);
                tree->setFocus();
                QTest::keyClick(tree, Qt::Key_Return);
            } else {
                // The menu is only built, never shown, so the edit dialog is the modal widget that
                // while_modal finds. `menu` owns the actions and must live until trigger()
                // returns, which is after the dialog closes.
                std::unique_ptr<QMenu> menu = fixture.app().build_step_menu(row_centre(tree, 1));
                QVERIFY(menu != nullptr);
                QStringList captions;
                for (QAction* action : menu->actions()) {
                    captions << action->text();
                }
                QCOMPARE(captions, (QStringList{"编辑步骤", "复制步骤", "删除步骤"}));
                menu->actions().first()->trigger();
            }
        },
        [&](QWidget*) {
            // All three ways must lead to the same state: step index 1, its type chosen, and its
            // rule in the table. The row text ends in "|" because the remark is empty.
            QCOMPARE(dialog.editing_step(), std::optional<int>(1));
            QCOMPARE(dialog.step_type_var(), QStringLiteral("正则匹配标题"));
            QCOMPARE(table_rows(dialog.dialog()->findChild<QTreeWidget*>()),
                     QStringList{QStringLiteral("✓|^第|1|")});
        });
    QCOMPARE(fixture.app().steps.size(), std::size_t{3});
}

void StepEditTest::menu_copies_and_deletes_the_row_under_the_pointer()
{
    AppFixture fixture;
    fixture.start();
    fixture.root().show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.root()));
    const QString middle = QStringLiteral(R"({"type":"regex_filename","rules":[["a","b",""]],"name":"正则修改文件名"})");
    list_around(fixture, middle);
    QTreeWidget* tree = fixture.app().steps_tree;
    // The row under the pointer, not the one selected before.
    tree->topLevelItem(2)->setSelected(true);

    // at(1) is the copy entry and at(2) the delete entry, in the caption order checked in the test
    // above. The temporary menu lives to the end of the statement, so its action is still valid
    // when triggered.
    fixture.app().build_step_menu(row_centre(tree, 1))->actions().at(1)->trigger();
    // The copy goes directly after its source, not at the end of the list.
    QCOMPARE(steps_json(fixture), (QStringList{first_step, middle, middle, last_step}));
    QCOMPARE(fixture.log_messages().last(), QStringLiteral("已复制步骤 2 为步骤 3"));
    // The row labels follow the new positions: the copy is now 步骤 3, a label the last step had
    // before.
    QCOMPARE(tree->topLevelItem(2)->text(0), QStringLiteral("步骤 3"));

    fixture.app().build_step_menu(row_centre(tree, 0))->actions().at(2)->trigger();
    QCOMPARE(steps_json(fixture), (QStringList{middle, middle, last_step}));
    QCOMPARE(fixture.log_messages().last(), QStringLiteral("已删除步骤 1"));
    // A point near the bottom edge lies below the three rows, and without a row there is no menu.
    QCOMPARE(fixture.app().build_step_menu(QPoint(5, tree->viewport()->height() - 2)), nullptr);
}

void StepEditTest::delete_key_deletes_the_selected_step()
{
    AppFixture fixture;
    fixture.start();
    list_around(fixture, QString::fromUtf8(first_step));
    QTreeWidget* tree = fixture.app().steps_tree;
    // With nothing selected the key must do nothing, so all three steps remain.
    QTest::keyClick(tree, Qt::Key_Delete);
    QCOMPARE(fixture.app().steps.size(), std::size_t{3});
    tree->topLevelItem(2)->setSelected(true);
    QTest::keyClick(tree, Qt::Key_Delete);
    // Removing index 2 leaves the two equal steps, which shows that the last one went. It goes
    // without a question, as no dialog text was recorded.
    QCOMPARE(steps_json(fixture), (QStringList{first_step, first_step}));
    QCOMPARE(fixture.dialog_texts(), QStringList{});
}

QTEST_MAIN(StepEditTest)
#include "step_edit_test.moc"
