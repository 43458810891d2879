// The rule form every rule panel and settings tab is built on: reading a
// rule from its editors, loading a row back, and the cells of stored values.
#include "dialogs/rules/rule_form.h"
#include "dialogs/rules/text_spin_box.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using vellumora::dialogs::RuleForm;
using vellumora::dialogs::TextSpinBox;
using vellumora::model::Json;
using vellumora::model::RuleKind;

// Lets the enum travel through QTest's data columns. The macro must stand at global scope, hence
// its place ahead of the unnamed namespace.
Q_DECLARE_METATYPE(RuleKind)

namespace {

// The first font is what a newly built form shows, so "宋体" turns up in the expected rules below
// wherever no other font was chosen.
const std::vector<std::string> fonts{"宋体", "黑体", "楷体"};

// Sets an editor's text according to its widget class. The last branch casts without a check, so
// the key must name a line entry, an editable combo box or a TextSpinBox. Check boxes have to be
// set directly.
void type_into(RuleForm& form, std::string_view key, const QString& text)
{
    QWidget* editor = form.editor(key);
    if (auto* entry = qobject_cast<QLineEdit*>(editor)) {
        entry->setText(text);
    } else if (auto* sizes = qobject_cast<QComboBox*>(editor)) {
        sizes->setEditText(text);
    } else {
        static_cast<TextSpinBox*>(editor)->set_text_value(text);
    }
}

}  // namespace

class RuleFormTest : public QObject {
    Q_OBJECT

private slots:
    void reads_a_rule_data();
    void reads_a_rule();
    void string_style_rule_takes_the_controls_as_shown();
    void loading_cells_shows_values_outside_the_lists();
    void size_box_offers_word_s_sizes_and_keeps_the_text();
    void arrows_step_within_the_range_from_any_text();
    void screen_readers_read_and_set_the_spin_box();
    void remark_entry_is_40_characters_wide();
    void flag_cells_follow_the_stored_value();
};

// Outcomes travel as int because only RuleKind is declared as a metatype here. For a failed
// reading the rule column stays empty and is not compared.
void RuleFormTest::reads_a_rule_data()
{
    QTest::addColumn<RuleKind>("kind");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("rule");
    const auto ok = static_cast<int>(RuleForm::Outcome::ok);
    QTest::newRow("heading, trimmed, level as an integer")
        << RuleKind::heading << " ^第.章 "
        << " 3 " << ok << R"(["^第.章",3,"备注"])";
    // Full-width digits are accepted as a level and stored as the plain number 12.
    QTest::newRow("heading, full-width level") << RuleKind::heading << "x"
                                               << "１２" << ok << R"(["x",12,"备注"])";
    QTest::newRow("heading, level not a whole number")
        << RuleKind::heading << "x"
        << "abc" << static_cast<int>(RuleForm::Outcome::bad_level) << "";
    // The pattern consists of white space only, so nothing is left after trimming. The level is
    // valid, which leaves the pattern as the only reason to refuse.
    QTest::newRow("heading, blank pattern")
        << RuleKind::heading << " \t "
        << "2" << static_cast<int>(RuleForm::Outcome::empty_pattern) << "";
    QTest::newRow("replace, unclosed group")
        << RuleKind::replace << "(a"
        << "b" << static_cast<int>(RuleForm::Outcome::invalid_pattern) << "";
    // The replacement may be blank, unlike the pattern: three spaces are trimmed to an empty text
    // and the rule is still accepted.
    QTest::newRow("replace, blank replacement is the empty text")
        << RuleKind::replace << "a"
        << "   " << ok << R"(["a","","备注"])";
    // The pattern has no group 9, yet the reading succeeds and keeps the reference unaltered. The
    // second backslash in the expected text is JSON's escaping.
    QTest::newRow("file name, unchecked group reference")
        << RuleKind::filename << "a"
        << R"(\9)" << ok << R"(["a","\\9","备注"])";
}

void RuleFormTest::reads_a_rule()
{
    QFETCH(RuleKind, kind);
    QFETCH(QString, pattern);
    QFETCH(QString, second);
    QFETCH(int, outcome);
    QFETCH(QString, rule);
    const auto& ui = vellumora::dialogs::rule_kind_ui(kind);
    RuleForm form(ui, fonts);
    // The first field of each kind tested here is its pattern and the second its level or
    // replacement, so one body can serve them all through the key lookup.
    type_into(form, ui.key(ui.fields[0]), pattern);
    type_into(form, ui.key(ui.fields[1]), second);
    type_into(form, "remark", QStringLiteral(" 备注 "));

    const RuleForm::Reading reading = form.read_rule();

    QCOMPARE(static_cast<int>(reading.outcome), outcome);
    // Comparing the dumped JSON also checks the types: a level must come out as 3 and not as "3".
    // The remark was typed with spaces around it and must come out trimmed.
    if (reading.outcome == RuleForm::Outcome::ok) {
        QCOMPARE(QString::fromStdString(reading.rule.dump()), rule);
    }
    if (reading.outcome == RuleForm::Outcome::invalid_pattern) {
        QVERIFY(!reading.error.isEmpty());
    }
}

void RuleFormTest::string_style_rule_takes_the_controls_as_shown()
{
    RuleForm form(vellumora::dialogs::rule_kind_ui(RuleKind::string_style), fonts);
    type_into(form, "regex", QStringLiteral("\\d+"));
    // Only the pattern was typed. The other values are what the form shows when newly built, with
    // the size as a string and the flags as JSON booleans.
    QCOMPARE(QString::fromStdString(form.read_rule().rule.dump()),
             QStringLiteral(R"(["\\d+","宋体","12","黑色",false,false,false,"无",""])"));

    // The size is stored exactly as typed, spaces included, and need not be in the list. Here the
    // form does not trim, as it does for patterns and remarks.
    type_into(form, "size", QStringLiteral(" 100 "));
    static_cast<QCheckBox*>(form.editor("bold"))->setChecked(true);
    static_cast<QComboBox*>(form.editor("bg_color"))->setCurrentText(QStringLiteral("浅蓝"));
    QCOMPARE(QString::fromStdString(form.read_rule().rule.dump()),
             QStringLiteral(R"(["\\d+","宋体"," 100 ","黑色",true,false,false,"浅蓝",""])"));

    // Only the pattern and the remark are emptied. Font, size, colours and flags stay as chosen,
    // ready for the next rule.
    form.clear_entries();
    QCOMPARE(form.shown_cells(),
             (QStringList{"", "宋体", " 100 ", "黑色", "是", "否", "否", "浅蓝", ""}));
}

void RuleFormTest::loading_cells_shows_values_outside_the_lists()
{
    RuleForm form(vellumora::dialogs::rule_kind_ui(RuleKind::string_style), fonts);
    const QStringList stored{"a", "Comic Sans", "abc", "品红", "是", "否", "是", "黄色", "注"};

    // With false, only the text entries are loaded: "a" and "注" arrive, while the lists and flags
    // keep what they showed before.
    form.load_cells(stored, false);
    QCOMPARE(form.shown_cells(),
             (QStringList{"a", "宋体", "12", "黑色", "否", "否", "否", "无", "注"}));

    // With true, every cell is loaded, including a font, a size and colours that the lists do not
    // offer. They must be shown as stored, or saving an edited rule would change them unasked.
    form.load_cells(stored, true);
    QCOMPARE(form.shown_cells(), stored);
    QCOMPARE(form.read_rule().rule[1].get<std::string>(), std::string("Comic Sans"));
    // The values stay out of the lists, also once a listed value is loaded.
    auto* font_box = static_cast<QComboBox*>(form.editor("font"));
    auto* color_box = static_cast<QComboBox*>(form.editor("color"));
    QCOMPARE(font_box->count(), static_cast<int>(fonts.size()));
    QCOMPARE(color_box->count(), 6);
    QCOMPARE(font_box->findText(QStringLiteral("Comic Sans")), -1);
    // Loading listed values after unlisted ones must not leave the old text showing or add it to
    // the list.
    form.load_cells({"a", "黑体", "12", "红色", "否", "否", "否", "无", ""}, true);
    QCOMPARE(form.shown_cells()[1], QStringLiteral("黑体"));
    QCOMPARE(form.shown_cells()[3], QStringLiteral("红色"));
    QCOMPARE(font_box->count(), static_cast<int>(fonts.size()));
}

void RuleFormTest::size_box_offers_word_s_sizes_and_keeps_the_text()
{
    RuleForm form(vellumora::dialogs::rule_kind_ui(RuleKind::string_style), fonts);
    auto* sizes = qobject_cast<QComboBox*>(form.editor("size"));
    QVERIFY(sizes != nullptr && sizes->isEditable());
    QStringList listed;
    for (int i = 0; i < sizes->count(); ++i) {
        listed << sizes->itemText(i);
    }
    // The named sizes come first, followed by the point sizes in rising order. Joined with spaces,
    // the whole list and its order are checked in one comparison.
    QCOMPARE(listed.join(u' '),
             QStringLiteral("初号 小初 一号 小一 二号 小二 三号 小三 四号 小四 五号 小五 六号 小六 "
                            "七号 八号 5 5.5 6.5 7.5 8 9 10 10.5 11 12 14 16 18 20 22 24 26 28 "
                            "36 48 72"));
    // The tooltip gives the size in points, but the rule stores the chosen name: picking "五号"
    // yields "五号" and not 10.5.
    QCOMPARE(sizes->itemData(sizes->findText(QStringLiteral("五号")), Qt::ToolTipRole).toString(),
             QStringLiteral("10.5 磅"));
    QCOMPARE(sizes->currentText(), QStringLiteral("12"));

    // A rule can only be read with a pattern present, so one is set before the sizes are tried.
    type_into(form, "regex", QStringLiteral("x"));
    sizes->setCurrentIndex(sizes->findText(QStringLiteral("五号")));
    QCOMPARE(QString::fromStdString(form.read_rule().rule[2].dump()), QStringLiteral(R"("五号")"));
    // A typed size never joins the list.
    type_into(form, "size", QStringLiteral("10.5"));
    QCOMPARE(QString::fromStdString(form.read_rule().rule[2].dump()), QStringLiteral(R"("10.5")"));
    QCOMPARE(sizes->count(), listed.size());

    form.load_cells({"x", "宋体", "小四", "黑色", "否", "否", "否", "无", ""}, true);
    QCOMPARE(sizes->currentText(), QStringLiteral("小四"));
    // Loading a listed size must select its list entry as well as show its text, so that the list
    // opens at the right place.
    QCOMPARE(sizes->currentIndex(), sizes->findText(QStringLiteral("小四")));
}

void RuleFormTest::arrows_step_within_the_range_from_any_text()
{
    // The arguments are the lowest value, the highest value and the starting text. One step up
    // from 2 gives 3, and a step up from 9 stays at 9.
    TextSpinBox spin(1, 9, QStringLiteral("2"));
    spin.stepBy(1);
    QCOMPARE(spin.text_value(), QStringLiteral("3"));
    spin.set_text_value(QStringLiteral("9"));
    spin.stepBy(1);
    QCOMPARE(spin.text_value(), QStringLiteral("9"));
    spin.set_text_value(QStringLiteral("abc"));
    // Text that is no number counts as the lowest value. One step down from 1 would be 0, which is
    // held at 1.
    spin.stepBy(-1);
    QCOMPARE(spin.text_value(), QStringLiteral("1"));
}

// Through the accessibility interface a screen reader reads the range and
// the value and sets the value, which is how it steps a spin box (Qt's own
// spin boxes offer no increase or decrease action there either).
void RuleFormTest::screen_readers_read_and_set_the_spin_box()
{
    TextSpinBox spin(8, 72, QStringLiteral("12"));
    // Qt's accessibility cache owns the returned interface, so the test must not delete it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&spin);
    QVERIFY(accessible != nullptr);
    QAccessibleValueInterface* value = accessible->valueInterface();
    QVERIFY(value != nullptr);
    QCOMPARE(value->minimumValue().toInt(), 8);
    QCOMPARE(value->maximumValue().toInt(), 72);
    QCOMPARE(value->currentValue().toInt(), 12);
    value->setCurrentValue(value->currentValue().toInt() + 1);
    QCOMPARE(spin.text_value(), QStringLiteral("13"));
    // A value set through this interface is held within the range, so 100 becomes 72.
    value->setCurrentValue(100);
    QCOMPARE(spin.text_value(), QStringLiteral("72"));
    // A text that is no number reads as the lowest value, where the arrows start.
    spin.set_text_value(QStringLiteral("abc"));
    QCOMPARE(value->currentValue().toInt(), 8);
}

// A remark entry is 40 characters wide at least and takes the rest of its row.
void RuleFormTest::remark_entry_is_40_characters_wide()
{
    RuleForm form(vellumora::dialogs::rule_kind_ui(RuleKind::replace), fonts);
    // The form is made much wider than it needs to be. At its minimum width the remark entry would
    // have no spare room to take, and the comparison of the right edges would prove little.
    form.resize(900, form.sizeHint().height());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWidget* remark = form.editor("remark");
    // The width is measured as 40 zeros in the entry's own font, so the check holds for any font
    // or scaling.
    QVERIFY(remark->minimumWidth() >=
            remark->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('0'))));
    // Both rows must end at the same right edge. The positions are final only once the form has
    // been shown and laid out.
    QCOMPARE(remark->geometry().right(), form.editor("find")->geometry().right());
}

void RuleFormTest::flag_cells_follow_the_stored_value()
{
    const auto& ui = vellumora::dialogs::rule_kind_ui(RuleKind::string_style);
    // In a string style rule the values before this one are pattern, font, size and colour, so
    // index 4 is the first of the flags.
    const auto& bold = ui.fields[4];
    // Any number but zero and any text or list that is not empty counts as set. Even the text "否"
    // shows as "是", since its meaning is not looked at.
    for (const char* truthy : {"true", "1", "\"否\"", "[0]", "2.5"}) {
        QCOMPARE(vellumora::dialogs::cell_text(bold, Json::parse(truthy)), QStringLiteral("是"));
    }
    for (const char* falsy : {"false", "0", "null", "\"\"", "[]", "{}", "0.0"}) {
        QCOMPARE(vellumora::dialogs::cell_text(bold, Json::parse(falsy)), QStringLiteral("否"));
    }
    // A stored rule with fewer values than the kind has fields fills the remaining cells with
    // empty text. The level "03" is shown as stored and not turned into 3.
    QCOMPARE(vellumora::dialogs::cell_texts(vellumora::dialogs::rule_kind_ui(RuleKind::heading),
                                            Json::parse(R"(["a", "03"])")),
             (QStringList{"a", "03", ""}));
}

QTEST_MAIN(RuleFormTest)
#include "rule_form_test.moc"
