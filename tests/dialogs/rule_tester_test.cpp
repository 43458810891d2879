// The rule tester under every rule form: what it marks in the sample, what
// it says of the rule, and the sample it keeps.
#include "dialogs/rules/rule_tester.h"
#include "dialogs/rules/rule_form.h"
#include "dialogs/rules/text_spin_box.h"
#include "recording_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

using vellumora::dialogs::DialogContext;
using vellumora::dialogs::rule_kind_ui;
using vellumora::dialogs::RuleForm;
using vellumora::dialogs::RuleTester;
using vellumora::model::RuleKind;
using vellumora::testing::RecordingDialogs;

// Drives a rule form and its tester as bare widgets, without the rest of the program. A test
// builds a Bench for one rule kind, sets the tester's sample, types into the form's editors and
// reads the outcome from the marks in the sample, the status line, the trial's matches and
// results, or the preview. The checks follow the edits with no event loop turn between them, so
// the tester has to be up to date as soon as a setter returns. The metatype declared here lets
// RuleKind travel through the data tables.
Q_DECLARE_METATYPE(RuleKind)

namespace {

// A form and its tester, as a panel lays them out.
struct Bench {
    // The context takes its references from members declared above it, so `owner`, `dialogs` and
    // `fonts` must stay ahead of `context`, and `form` ahead of `tester`. Destruction runs in
    // reverse: the tester goes first, while the form it was given still exists.
    explicit Bench(RuleKind kind, std::filesystem::path samples = {})
        : context{&owner, dialogs, [](const QString&) {}, fonts, std::move(samples)},
          form(new RuleForm(rule_kind_ui(kind), fonts, 5, &owner)),
          tester(std::make_unique<RuleTester>(*form, context, &owner))
    {
    }
    QLineEdit* entry(std::string_view key) const
    {
        // The cast is unchecked, so the key must name a line edit of the kind's form. Check boxes,
        // combo boxes and the level box are cast to their own types in the tests.
        return static_cast<QLineEdit*>(form->editor(key));
    }
    // The marked stretches of the sample, as "start-end".
    QStringList marks() const
    {
        // Positions are those of the text document: UTF-16 units from the start of the whole
        // sample, with each line break counting as one.
        QStringList spans;
        for (const QTextEdit::ExtraSelection& mark : tester->sample()->extraSelections()) {
            spans << QStringLiteral("%1-%2")
                         .arg(mark.cursor.selectionStart())
                         .arg(mark.cursor.selectionEnd());
        }
        return spans;
    }

    QWidget owner;
    RecordingDialogs dialogs;
    const std::vector<std::string> fonts{"宋体", "黑体"};
    DialogContext context;
    RuleForm* form;
    std::unique_ptr<RuleTester> tester;
};

}  // namespace

// Qt Test calls a `_data` slot before the slot it is named after and then runs that slot once per
// row. The slots without one run a single time.
class RuleTesterTest : public QObject {
    Q_OBJECT

private slots:
    void marks_the_matches_as_the_pattern_is_typed_data();
    void marks_the_matches_as_the_pattern_is_typed();
    void shows_the_groups_of_the_match_at_the_cursor();
    void find_and_replace_shows_the_text_after_replacement();
    void heading_rules_show_each_line_s_level();
    void styled_preview_reads_sizes_as_the_step_does_data();
    void styled_preview_reads_sizes_as_the_step_does();
    void faults_show_as_the_dialect_words_them();
    void the_sample_is_kept_between_openings();
    void opens_from_the_form_with_its_syntax_help();
};

void RuleTesterTest::marks_the_matches_as_the_pattern_is_typed_data()
{
    QTest::addColumn<RuleKind>("kind");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<int>("matches");  // empty ones included
    const RuleKind style = RuleKind::string_style;
    // The lazy `.+?` stops at the nearest 章, giving 0-4. The second line starts at 8, after seven
    // characters and the line break, giving 8-11.
    QTest::newRow("Chinese") << style << QStringLiteral("第十二章 附则\n第三章")
                             << QStringLiteral("第.+?章") << QStringList{"0-4", "8-11"} << 2;
    // Two characters stand between 第 and 章, and the dot takes just one of them.
    QTest::newRow("dot is one character")
        << style << QStringLiteral("第十二章") << QStringLiteral("第.章") << QStringList{} << 0;
    // 甲 is at 0, the line break at 1, 乙 at 2 and the second 甲 at 3, hence 0-1 and 3-4.
    QTest::newRow("each line a paragraph")
        << style << QStringLiteral("甲\n乙甲") << QStringLiteral("^甲|甲$")
        << QStringList{"0-1", "3-4"} << 2;
    QTest::newRow("full-width digits are digits")
        << style << QStringLiteral("第１２条 3") << QStringLiteral("\\d+")
        << QStringList{"1-3", "5-6"} << 2;
    // `x*` matches emptily before 甲, between the two characters and at the end. The three
    // selections are there but have no width.
    QTest::newRow("empty matches count, mark nothing")
        << style << QStringLiteral("甲乙") << QStringLiteral("x*")
        << QStringList{"0-0", "1-1", "2-2"} << 3;
    // The first character lies outside the basic plane and fills two UTF-16 units, so 甲 starts at
    // 2 rather than 1.
    QTest::newRow("astral character")
        << style << QStringLiteral("𠀀甲") << QStringLiteral("甲") << QStringList{"2-3"} << 1;
    // The second line does contain 第二章, but it begins with 附, so under a heading rule it does not
    // count.
    QTest::newRow("heading matches at the start only")
        << RuleKind::heading << QStringLiteral("第一章\n附 第二章") << QStringLiteral("第.章")
        << QStringList{"0-3"} << 1;
    // An empty pattern finds nothing, unlike `x*` above, which matches emptily at each position.
    QTest::newRow("empty pattern")
        << style << QStringLiteral("甲") << QString() << QStringList{} << 0;
}

void RuleTesterTest::marks_the_matches_as_the_pattern_is_typed()
{
    QFETCH(RuleKind, kind);
    QFETCH(QString, sample);
    QFETCH(QString, pattern);
    QFETCH(QStringList, marks);
    QFETCH(int, matches);
    Bench bench(kind);
    bench.tester->sample()->setPlainText(sample);
    bench.entry("regex")->setText(pattern);
    QCOMPARE(bench.marks(), marks);
    QCOMPARE(static_cast<int>(bench.tester->trial().matches.size()), matches);
    // Just the start is compared, since details of a match may follow the count.
    QVERIFY2(
        bench.tester->status()->text().startsWith(QStringLiteral("找到 %1 处匹配").arg(matches)),
        qPrintable(bench.tester->status()->text()));
}

void RuleTesterTest::shows_the_groups_of_the_match_at_the_cursor()
{
    Bench bench(RuleKind::string_style);
    bench.tester->sample()->setPlainText(QStringLiteral("2024年3月 2025年"));
    bench.entry("regex")->setText(QStringLiteral("(?P<年>\\d{4})年(?:(\\d+)月)?"));
    // With the cursor still at the start of the sample, the first match is described. A named
    // group shows its name in brackets after its number.
    QCOMPARE(
        bench.tester->status()->text(),
        QStringLiteral("找到 2 处匹配; 第 1 处: 「2024年3月」, 组 1(年): 「2024」, 组 2: 「3」"));
    QTextCursor cursor = bench.tester->sample()->textCursor();
    // The second match covers 8 to 13, so position 10 falls inside it. Its optional month part
    // matched nothing, which the status tells apart from an empty group.
    cursor.setPosition(10);
    bench.tester->sample()->setTextCursor(cursor);
    QCOMPARE(
        bench.tester->status()->text(),
        QStringLiteral("找到 2 处匹配; 第 2 处: 「2025年」, 组 1(年): 「2025」, 组 2: 未参与"));
    // The styled preview shows the match in the rule's own formatting.
    static_cast<QCheckBox*>(bench.form->editor("bold"))->setChecked(true);
    QVERIFY2(bench.tester->results()->toHtml().contains(QStringLiteral("font-weight:700")),
             qPrintable(bench.tester->results()->toHtml()));
}

void RuleTesterTest::find_and_replace_shows_the_text_after_replacement()
{
    for (const RuleKind kind : {RuleKind::replace, RuleKind::filename}) {
        Bench bench(kind);
        bench.tester->sample()->setPlainText(QStringLiteral("签订日期：2024年3月15日\n无日期"));
        bench.entry("find")->setText(QStringLiteral("(\\d{4})年(\\d+)月"));
        bench.entry("replace")->setText(QStringLiteral("\\2/\\1"));
        // The match 2024年3月 becomes 3/2024 and the rest of the line, 15日, follows directly. A line
        // without a match still has its entry, unchanged, so results stay in step with the
        // sample's lines.
        QCOMPARE(bench.tester->trial().results,
                 QStringList({QStringLiteral("签订日期：3/202415日"), QStringLiteral("无日期")}));
        QVERIFY(bench.tester->results()->toPlainText().contains(
            QStringLiteral("签订日期：3/202415日")));
    }
}

void RuleTesterTest::heading_rules_show_each_line_s_level()
{
    Bench bench(RuleKind::heading);
    bench.tester->sample()->setPlainText(QStringLiteral("第一章 总则\n第一条 内容"));
    bench.entry("regex")->setText(QStringLiteral("^第.章"));
    static_cast<vellumora::dialogs::TextSpinBox*>(bench.form->editor("level"))
        ->set_text_value(QStringLiteral("3"));
    // An unmatched line gives an empty result here, which the preview words as 不变.
    QCOMPARE(bench.tester->trial().results, QStringList({QStringLiteral("标题 3"), QString()}));
    QCOMPARE(bench.tester->results()->toPlainText(),
             QStringLiteral("第一章 总则 → 标题 3\n第一条 内容 → 不变"));
}

void RuleTesterTest::styled_preview_reads_sizes_as_the_step_does_data()
{
    QTest::addColumn<QString>("size");
    // Empty where the size is refused; the test then expects a message instead of a preview.
    QTest::addColumn<QString>("points");
    QTest::newRow("name") << QStringLiteral("五号") << QStringLiteral("10.5");
    QTest::newRow("largest name") << QStringLiteral("初号") << QStringLiteral("42");
    QTest::newRow("half points") << QStringLiteral("10.5") << QStringLiteral("10.5");
    QTest::newRow("full-width digits") << QStringLiteral("１６") << QStringLiteral("16");
    QTest::newRow("none: the panel's first size") << QString() << QStringLiteral("12");
    QTest::newRow("refused by the step: its message") << QStringLiteral("12.3") << QString();
}

void RuleTesterTest::styled_preview_reads_sizes_as_the_step_does()
{
    QFETCH(QString, size);
    QFETCH(QString, points);
    Bench bench(RuleKind::string_style);
    bench.tester->sample()->setPlainText(QStringLiteral("注意：五号字"));
    bench.entry("regex")->setText(QStringLiteral("注意"));
    // Sets the text as if typed, so sizes that are not in the box's list can be tried too.
    static_cast<QComboBox*>(bench.form->editor("size"))->setEditText(size);
    if (points.isEmpty()) {
        // The pattern would match 注意, yet a refused size replaces the count with its message and
        // leaves the trial without matches.
        QVERIFY2(bench.tester->status()->text().startsWith(QStringLiteral("字号应为 ")),
                 qPrintable(bench.tester->status()->text()));
        QVERIFY(bench.tester->trial().matches.empty());
        return;
    }
    const QString html = bench.tester->results()->toHtml();
    QVERIFY2(html.contains(QStringLiteral("font-size:%1pt").arg(points)), qPrintable(html));
}

void RuleTesterTest::faults_show_as_the_dialect_words_them()
{
    Bench bench(RuleKind::replace);
    // The group is left open, so the pattern cannot be compiled and nothing may stay marked.
    bench.entry("find")->setText(QStringLiteral("(甲"));
    QVERIFY2(bench.tester->status()->text().startsWith(QStringLiteral("查找正则表达式无效: ")),
             qPrintable(bench.tester->status()->text()));
    QVERIFY(bench.marks().isEmpty());

    bench.entry("find")->setText(QStringLiteral("(甲)"));
    // The pattern is valid now but has one group, so `\2` refers to none. `\q` below fails as an
    // unknown escape, and `\1` is accepted.
    bench.entry("replace")->setText(QStringLiteral("\\2"));
    QVERIFY2(bench.tester->status()->text().startsWith(QStringLiteral("替换内容无效: ")),
             qPrintable(bench.tester->status()->text()));
    bench.entry("replace")->setText(QStringLiteral("\\q"));
    QVERIFY(bench.tester->status()->text().startsWith(QStringLiteral("替换内容无效: ")));
    bench.entry("replace")->setText(QStringLiteral("\\1乙"));
    // This test never sets the sample, so the number of matches is left out of the check.
    QVERIFY(bench.tester->status()->text().startsWith(QStringLiteral("找到 ")));
}

void RuleTesterTest::the_sample_is_kept_between_openings()
{
    // Declared ahead of the benches so that the folder outlives them.
    QTemporaryDir folder;
    const std::filesystem::path samples =
        QDir(folder.path()).filePath(QStringLiteral("samples.json")).toStdString();
    {
        Bench bench(RuleKind::heading, samples);
        // No samples file exists yet, so the tester opens with the kind's default text.
        QCOMPARE(bench.tester->sample()->toPlainText(),
                 vellumora::dialogs::default_sample(RuleKind::heading));
        bench.tester->sample()->setPlainText(QStringLiteral("第九章 其他"));
    }
    // The first bench is gone by now and shares no object with this one, so the text can have come
    // through the file alone.
    Bench again(RuleKind::heading, samples);
    QCOMPARE(again.tester->sample()->toPlainText(), QStringLiteral("第九章 其他"));
    // Each kind keeps its own.
    Bench other(RuleKind::replace, samples);
    QCOMPARE(other.tester->sample()->toPlainText(),
             vellumora::dialogs::default_sample(RuleKind::replace));
}

void RuleTesterTest::opens_from_the_form_with_its_syntax_help()
{
    Bench bench(RuleKind::replace);
    // Hidden until asked for, so that the dialog keeps its size.
    QVERIFY(bench.tester->isHidden());
    bench.tester->toggle_button()->click();
    // The owner is never shown, so isVisible() would be false either way; isHidden() reads the
    // tester's own flag.
    QVERIFY(!bench.tester->isHidden());
    bench.tester->help_button()->click();
    // The click has returned with the help still open, so the help must not run a nested event
    // loop. It is found by title among the owner's child dialogs.
    QDialog* help = nullptr;
    for (QDialog* dialog : bench.owner.findChildren<QDialog*>()) {
        if (dialog->windowTitle() == QStringLiteral("语法说明")) {
            help = dialog;
        }
    }
    QVERIFY(help != nullptr);
    const QString text = help->findChild<QTextBrowser*>()->toPlainText();
    // The plain text is searched, so the angle brackets must have come through as characters and
    // not been taken for markup.
    for (const char* fact : {"\\d", "(?P<名称>…)", "\\g<名称>", "第十二章"}) {
        QVERIFY2(text.contains(QString::fromUtf8(fact)), fact);
    }
}

QTEST_MAIN(RuleTesterTest)
#include "rule_tester_test.moc"
