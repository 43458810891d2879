/*
 * Tries the rule being edited in a RuleForm on a sample text and shows what it matches or
 * produces. A change in the form or the sample runs refresh, which calls try_rule, keeps the
 * outcome in `trial_` and marks the matches in the sample. It ends in show_results, which writes
 * the status line and the preview from `trial_` and also runs alone when the cursor moves, without
 * matching again. The sample is read from a JSON file on construction and written back on
 * destruction, one member per rule kind. The form is held by reference and still used in the
 * destructor, so it has to outlive the tester.
 */
#include "dialogs/rules/rule_tester.h"

#include "dialogs/rules/rule_form.h"
#include "dialogs/styles.h"
#include "json/json_io.h"
#include "model/colors.h"
#include "model/font_size.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <exception>
#include <system_error>

namespace vellumora::dialogs {
namespace {

const QColor match_colour(0xff, 0xe0, 0x66);
const QColor selected_colour(0xff, 0xa9, 0x4d);

// The file's member for a kind: the name of the kind's library.
std::string member_of(const RuleKindUi& kind) { return std::string(kind.library().file_name); }

// Falls back to the kind's example for an empty path, a file that does not exist or cannot be
// read, and a member that is absent or not a string.
QString remembered_sample(const std::filesystem::path& file, const RuleKindUi& kind)
{
    std::error_code missing;
    if (file.empty() || !std::filesystem::exists(file, missing)) {
        return default_sample(kind.kind);
    }
    try {
        const json::Json samples = json::read_file(file);
        // On a document that is not an object, find gives end(), so an array or a bare number in
        // the file also leads to the example.
        const auto found = samples.find(member_of(kind));
        if (found != samples.end() && found->is_string()) {
            return QString::fromStdString(found->get<std::string>());
        }
    } catch (const std::exception&) {
        // A damaged file gives the example; the next save writes it anew.
    }
    return default_sample(kind.kind);
}

// The match the cursor stands in, else the first.
int selected_match(const RuleTrial& trial, int cursor)
{
    // Both ends count as inside, so a cursor just behind a match still selects it, and an empty
    // match can be selected at its position. Where matches 0-2 and 2-4 touch, a cursor at 2
    // selects the first.
    for (std::size_t i = 0; i < trial.matches.size(); ++i) {
        if (trial.matches[i].start <= cursor && cursor <= trial.matches[i].end) {
            return static_cast<int>(i);
        }
    }
    // -1 stands for no match at all; show_results then leaves out the details.
    return trial.matches.empty() ? -1 : 0;
}

QString quoted(const QString& text)
{
    return QStringLiteral("「") + text.toHtmlEscaped() + QStringLiteral("」");
}

// The CSS of the string style the form shows.
QString style_css(const RuleKindUi& kind, const QStringList& cells)
{
    QString css;
    for (std::size_t i = 0; i < kind.fields.size() && static_cast<qsizetype>(i) < cells.size();
         ++i) {
        const QString& cell = cells[static_cast<qsizetype>(i)];
        const std::string value = cell.toStdString();
        switch (kind.fields[i].editor) {
            case FieldEditor::font:
                // Single quotes, because the CSS ends up inside a style attribute delimited by
                // double quotes.
                css += QStringLiteral("font-family:'%1';").arg(cell);
                break;
            case FieldEditor::size: {
                // No size keeps the text's own; it shows at the panel's first size.
                const int half_points = model::parse_size(value).value_or(24);
                css += QStringLiteral("font-size:%1pt;")
                           .arg(QString::fromStdString(model::describe_points(half_points)));
                break;
            }
            case FieldEditor::color:
                // A name without a colour adds nothing, and the match keeps the text's own colour.
                // The "#" is added here, whereas a highlight's value goes in as it comes.
                if (const auto rgb = model::color_for(value)) {
                    css += QStringLiteral("color:#%1;")
                               .arg(QString::fromUtf8(rgb->data(),
                                                      static_cast<qsizetype>(rgb->size())));
                }
                break;
            case FieldEditor::background:
                if (const auto highlight = model::highlight_for(value)) {
                    css += QStringLiteral("background-color:%1;")
                               .arg(QString::fromUtf8(highlight->data(),
                                                      static_cast<qsizetype>(highlight->size())));
                }
                break;
            case FieldEditor::flag:
                if (cell == QStringLiteral("是")) {
                    // The flags share one editor type, so the position in the record tells them
                    // apart. Whatever is neither bold nor italic counts as underline; a further
                    // flag would need a branch of its own.
                    const std::size_t field = kind.fields[i].field;
                    css += field == model::StringStyleField::bold
                               ? QStringLiteral("font-weight:bold;")
                           : field == model::StringStyleField::italic
                               ? QStringLiteral("font-style:italic;")
                               : QStringLiteral("text-decoration:underline;");
                }
                break;
            default:
                break;
        }
    }
    return css;
}

}  // namespace

// Each line is one paragraph or file name. The examples at the end of syntax_help_html quote
// phrases from these samples, such as "第十二章 附则" and "1.1 适用范围", so the two are best changed
// together.
QString default_sample(model::RuleKind kind)
{
    switch (kind) {
        case model::RuleKind::heading:
            return QStringLiteral(
                "第一章 总则\n第一条 为规范合同管理，制定本办法。\n第十二章 附则\n"
                "1.1 适用范围\n（一）基本要求");
        case model::RuleKind::replace:
            return QStringLiteral(
                "甲方：星河科技有限公司\n签订日期：2024年3月15日\n"
                "联系电话：010-88886666\n本合同一式两份，甲乙双方各执一份。");
        case model::RuleKind::filename:
            return QStringLiteral(
                "2024年度工作总结_初稿\n会议纪要(20240315)\n合同-星河科技-最终版");
        case model::RuleKind::string_style:
            return QStringLiteral(
                "注意：请于2024年3月31日前提交材料。\n重要：本通知自发布之日起施行。\n"
                "联系人：张三，电话 13800138000");
    }
    return {};
}

RuleTester::RuleTester(RuleForm& form, const DialogContext& context, QWidget* parent)
    : QGroupBox(QStringLiteral("测试规则"), parent),
      form_(form),
      samples_file_(context.tester_samples)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 5, 10, 5);
    layout->setSpacing(5);
    auto* panes = new QHBoxLayout;
    sample_ = new QPlainTextEdit;
    sample_->setObjectName(QStringLiteral("tester_sample"));
    sample_->setAccessibleName(QStringLiteral("测试文本"));
    sample_->setToolTip(QStringLiteral("每行当作一个段落（文件名规则: 一个文件名）"));
    results_ = new QTextBrowser;
    results_->setObjectName(QStringLiteral("tester_results"));
    results_->setAccessibleName(QStringLiteral("测试结果"));
    for (QWidget* pane : {static_cast<QWidget*>(sample_), static_cast<QWidget*>(results_)}) {
        // Room for four lines of text plus 14 pixels, the same for both panes so that they stay
        // level.
        pane->setFixedHeight(pane->fontMetrics().lineSpacing() * 4 + 14);
        panes->addWidget(pane, 1);
    }
    layout->addLayout(panes);

    auto* bottom = new QHBoxLayout;
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("tester_status"));
    status_->setWordWrap(true);
    bottom->addWidget(status_, 1);
    help_button_ = make_button(QStringLiteral("语法说明"));
    bottom->addWidget(help_button_);
    layout->addLayout(bottom);

    toggle_button_ = make_button(QStringLiteral("测试规则"));
    toggle_button_->setCheckable(true);
    // The button sits in the form's row and not in this box, since the box starts hidden and could
    // not be opened from within.
    form.add_to_button_row(toggle_button_);
    // Agrees with the button, which starts unchecked; from here on `toggled` keeps visibility and
    // button in step.
    setVisible(false);
    connect(toggle_button_, &QPushButton::toggled, this, &QWidget::setVisible);

    // Kept for the destructor, which compares against it to see whether there is anything to save.
    first_sample_ = remembered_sample(samples_file_, form.kind());
    // Set before the signals are connected, so it does not start a refresh while the box is being
    // built; the call at the end does the first one.
    sample_->setPlainText(first_sample_);
    connect(sample_, &QPlainTextEdit::textChanged, this, &RuleTester::refresh);
    // Moving the cursor changes only which match is selected, so the existing trial is shown again
    // instead of running the rule anew.
    connect(sample_, &QPlainTextEdit::cursorPositionChanged, this, &RuleTester::show_results);
    connect(&form_, &RuleForm::edited, this, &RuleTester::refresh);
    connect(help_button_, &QPushButton::clicked, this, [this] {
        auto* help = new QDialog(window());
        help->setWindowTitle(QStringLiteral("语法说明"));
        // The dialog is shown without waiting for it to close, so no code here is left to delete
        // it; closing it does.
        help->setAttribute(Qt::WA_DeleteOnClose);
        help->setModal(true);
        auto* text = new QTextBrowser(help);
        text->setHtml(syntax_help_html());
        (new QVBoxLayout(help))->addWidget(text);
        help->resize(600, 560);
        help->show();
    });
    refresh();
}

// Saves the sample when it differs from the one loaded. The child widgets still exist at this
// point, as QWidget's destructor deletes them later, so the text can be read. Exceptions are
// caught inside, because one leaving a destructor would end the program.
RuleTester::~RuleTester()
{
    const QString sample = sample_->toPlainText();
    // An empty path means there is nowhere to keep samples. Text that was changed and then changed
    // back counts as unchanged.
    if (samples_file_.empty() || sample == first_sample_) {
        return;
    }
    try {
        // The existing file is read first so that the other kinds' samples survive; only this
        // kind's member is replaced.
        json::Json samples = json::Json::object();
        std::error_code missing;
        if (std::filesystem::exists(samples_file_, missing)) {
            try {
                samples = json::read_file(samples_file_);
            } catch (const std::exception&) {
                // Written anew below.
            }
        }
        // Storing under a string key throws on an array or a number, so any document that is not
        // an object is replaced by an empty one.
        if (!samples.is_object()) {
            samples = json::Json::object();
        }
        samples[member_of(form_.kind())] = sample.toStdString();
        json::write_file(samples_file_, samples, 2);
    } catch (const std::exception&) {
        // Only a convenience: a sample that cannot be kept is not worth a message.
    }
}

void RuleTester::refresh()
{
    // Uses the cells as shown and not read_rule, so a half-typed rule is tried as well; what is
    // wrong with it comes back in `trial_.error`.
    trial_ = try_rule(form_.kind(), form_.shown_cells(), sample_->toPlainText());
    QList<QTextEdit::ExtraSelection> marks;
    for (const TrialMatch& match : trial_.matches) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(sample_->document());
        mark.cursor.setPosition(match.start);
        // Moving with KeepAnchor selects from `start` up to but not including `end`. Offsets in
        // the plain text serve as document positions, since a line break counts as one character
        // in both.
        mark.cursor.setPosition(match.end, QTextCursor::KeepAnchor);
        mark.format.setBackground(match_colour);
        marks << mark;
    }
    // Extra selections are laid over the text without changing the document, so this does not set
    // off textChanged and another refresh. Their order is that of the matches, which show_results
    // relies on.
    sample_->setExtraSelections(marks);
    show_results();
}

void RuleTester::show_results()
{
    // With an error there is nothing to preview, so the old results are cleared and the message
    // alone is shown in red. The next trial without an error resets the colour.
    if (!trial_.error.isEmpty()) {
        status_->setStyleSheet(QStringLiteral("color: #c92a2a;"));
        status_->setText(trial_.error);
        results_->clear();
        return;
    }
    status_->setStyleSheet(QString());
    const int selected = selected_match(trial_, sample_->textCursor().position());
    QList<QTextEdit::ExtraSelection> marks = sample_->extraSelections();
    for (int i = 0; i < marks.size(); ++i) {
        // Mark i belongs to match i, so the marks refresh made can be recoloured in place; the
        // previously selected one returns to the ordinary colour in the same pass.
        marks[i].format.setBackground(i == selected ? selected_colour : match_colour);
    }
    sample_->setExtraSelections(marks);

    QString status = QStringLiteral("找到 %1 处匹配").arg(trial_.matches.size());
    if (selected >= 0) {
        const TrialMatch& match = trial_.matches[static_cast<std::size_t>(selected)];
        const QString sample = sample_->toPlainText();
        status += QStringLiteral("; 第 %1 处: ").arg(selected + 1) +
                  quoted(sample.mid(match.start, match.end - match.start));
        // groups[0] holds group 1, as the whole match is shown separately, hence `group + 1` in
        // the text. A group without a name gets its number alone.
        for (std::size_t group = 0; group < match.groups.size(); ++group) {
            const QString& name = trial_.group_names.value(static_cast<qsizetype>(group));
            status += QStringLiteral(", 组 %1%2: ")
                          .arg(group + 1)
                          .arg(name.isEmpty() ? QString()
                                              : QStringLiteral("(") + name + QStringLiteral(")"));
            // An empty optional is a group that took no part in the match, unlike one that matched
            // an empty text, which shows as "「」".
            status += match.groups[group] ? quoted(*match.groups[group]) : QStringLiteral("未参与");
        }
    }
    status_->setText(status);

    const RuleKindUi& kind = form_.kind();
    const QStringList lines = sample_->toPlainText().split(u'\n');
    QString html;
    if (kind.kind == model::RuleKind::string_style) {
        const QString css = style_css(kind, form_.shown_cells());
        // Runs on across the lines and is not reset for each, so the matches have to come in text
        // order. A match out of order would hold up those behind it.
        std::size_t next = 0;
        int line_start = 0;
        for (int number = 0; number < lines.size(); ++number) {
            int copied = 0;
            const QString& line = lines[number];
            html += number > 0 ? QStringLiteral("<br>") : QString();
            for (; next < trial_.matches.size() && trial_.matches[next].line == number; ++next) {
                const TrialMatch& match = trial_.matches[next];
                // Matches count from the start of the sample, `mid` from the start of the line. In
                // "ab\n注意：请" the second line starts at 2 + 1 = 3, so a match 3-5 has start 0 and
                // length 2, and copying goes on at 2.
                const int start = match.start - line_start;
                // The pieces are escaped one by one after cutting; escaping the whole line first
                // would lengthen it and shift the offsets.
                html += line.mid(copied, start - copied).toHtmlEscaped();
                html += QStringLiteral("<span style=\"%1\">").arg(css) +
                        line.mid(start, match.end - match.start).toHtmlEscaped() +
                        QStringLiteral("</span>");
                copied = match.end - line_start;
            }
            html += line.mid(copied).toHtmlEscaped();
            // The extra 1 is the line break that split removed.
            line_start += static_cast<int>(line.size()) + 1;
        }
    } else {
        for (int number = 0; number < lines.size(); ++number) {
            // value() gives an empty text where the trial has no result for the line, as with a
            // missing entry, instead of reading past the end.
            const QString result = trial_.results.value(number);
            html += number > 0 ? QStringLiteral("<br>") : QString();
            // For headings an empty result means the line stays as it is. For the other kinds the
            // result is the new text itself, bold where it differs from the line, so a line
            // replaced by nothing shows blank.
            if (kind.kind == model::RuleKind::heading) {
                html += lines[number].toHtmlEscaped() +
                        (result.isEmpty() ? QStringLiteral(" → 不变")
                                          : QStringLiteral(" → <b>") + result.toHtmlEscaped() +
                                                QStringLiteral("</b>"));
            } else {
                html += result == lines[number] ? result.toHtmlEscaped()
                                                : QStringLiteral("<b>") + result.toHtmlEscaped() +
                                                      QStringLiteral("</b>");
            }
        }
    }
    results_->setHtml(html);
}

// The page is HTML inside C++ literals: a backslash to be shown is written twice, and angle
// brackets belonging to the pattern syntax are written as entities, or the browser would take a
// group name for a tag.
QString syntax_help_html()
{
    return QStringLiteral(
        "<h3>正则表达式语法说明</h3>"
        "<p>"
        "规则逐段匹配：每个段落是一段单独的文本（文件名规则匹配不含扩展名的文件名）。区分大小写。</"
        "p>"
        "<h4>字符与字符类</h4><table border=1 cellpadding=3>"
        "<tr><td><code>.</code></td><td>除换行外的任意一个字符</td></tr>"
        "<tr><td><code>\\d</code></td><td>一个数字，含全角数字“１２３”；<code>\\D</code> "
        "非数字</td></tr>"
        "<tr><td><code>\\w</code></td><td>一个文字字符：汉字、字母、数字或下划线；<code>\\W</code> "
        "其余字符</td></tr>"
        "<tr><td><code>\\s</code></td><td>一个空白：空格、制表符、全角空格等；<code>\\S</code> "
        "非空白</td></tr>"
        "<tr><td><code>[一二三四五六七八九十]</code></td><td>方括号中的任一字符；<code>[^…]</code> "
        "不在其中的字符；<code>[0-9]</code> 范围</td></tr>"
        "<tr><td><code>\\. \\( \\[ \\\\</code></td><td>反斜杠使特殊字符按原样匹配</td></tr>"
        "</table>"
        "<h4>次数与位置</h4><table border=1 cellpadding=3>"
        "<tr><td><code>* + ?</code></td><td>0 次或多次、1 次或多次、0 或 1 次；后加 <code>?</code> "
        "尽量少匹配</td></tr>"
        "<tr><td><code>{2} {1,3}</code></td><td>恰好 2 次、1 到 3 次</td></tr>"
        "<tr><td><code>^ $</code></td><td>段落的开头、结尾</td></tr>"
        "<tr><td><code>\\b</code></td><td>单词边界（汉字也是文字字符，汉字之间没有边界）</td></tr>"
        "<tr><td><code>a|b</code></td><td>a 或 b</td></tr>"
        "</table>"
        "<h4>分组</h4><table border=1 cellpadding=3>"
        "<tr><td><code>(…)</code></td><td>分组并捕获，按左括号的顺序编号为 1、2、…</td></tr>"
        "<tr><td><code>(?P&lt;名称&gt;…)</code></td><td>命名分组</td></tr>"
        "<tr><td><code>(?:…)</code></td><td>只分组、不捕获</td></tr>"
        "<tr><td><code>(?=…) (?!…)</code></td><td>后面是 / 不是…（不占用字符）</td></tr>"
        "<tr><td><code>(?&lt;=…) (?&lt;!…)</code></td><td>前面是 / 不是…（内容须定长）</td></tr>"
        "<tr><td><code>(?i)</code></td><td>写在开头时不区分大小写</td></tr>"
        "</table>"
        "<h4>替换内容（查找与替换、文件名）</h4><table border=1 cellpadding=3>"
        "<tr><td><code>\\1 … "
        "\\99</code>、<code>\\g&lt;1&gt;</code>、<code>\\g&lt;名称&gt;</code></"
        "td><td>插入该分组匹配到的文字；<code>\\g&lt;0&gt;</code> "
        "整个匹配；未参与匹配的分组插入空文字</td></tr>"
        "<tr><td><code>\\n \\t \\\\</code></td><td>换行、制表符、一个反斜杠</td></tr>"
        "<tr><td colspan=2>引用不存在的分组，或反斜杠后跟其他英文字母（如 "
        "<code>\\q</code>），替换内容无效</td></tr>"
        "</table>"
        "<h4>示例</h4><table border=1 cellpadding=3>"
        "<tr><td><code>^第[一二三四五六七八九十百]+章</code></td><td>匹配“第十二章 "
        "附则”（标题规则）</td></tr>"
        "<tr><td><code>^\\d+\\.\\d+\\s</code></td><td>匹配“1.1 适用范围”</td></tr>"
        "<tr><td><code>(\\d{4})年(\\d{1,2})月</code> 替换为 "
        "<code>\\1-\\2</code></td><td>“2024年3月15日” 变为 “2024-3-15日”</td></tr>"
        "<tr><td><code>(?P&lt;公司&gt;\\w+)有限公司</code> 替换为 "
        "<code>\\g&lt;公司&gt;公司</code></td><td>“星河科技有限公司” 变为 “星河科技公司”</td></tr>"
        "<tr><td><code>注意|重要</code></td><td>字符串样式：标出每处“注意”“重要”</td></tr>"
        "</table>");
}

}  // namespace vellumora::dialogs
