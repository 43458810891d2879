/*
 * Shows finished document results in a table and renders the selected document's changed
 * paragraphs as HTML. The constructor takes over the results first, because table rows are indexes
 * into them. A change of the current row goes to show_document, which picks an error text, a
 * no-change text or one block per change; change_html builds each block and marks byte ranges of
 * the new text with background colours. Paragraph and error text is escaped before it enters the
 * HTML.
 */
#include "dialogs/preview/preview_dialog.h"

#include "platform/paths.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace vellumora::dialogs {
namespace {

// `text` is UTF-8 and each piece is decoded on its own, so a cut must fall between characters, not
// inside one.
QString escaped(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toHtmlEscaped();
}

// The two marks of the changed text, and the legend that names them.
const QString replaced_colour = QStringLiteral("#ffe066");
const QString styled_colour = QStringLiteral("#a5d8ff");

// A byte range of the changed text, `end` not included; `colour` points at one of the two
// constants above, which outlive the mark.
struct Mark {
    std::size_t start;
    std::size_t end;
    const QString* colour;
};

// `text` with each mark's byte range on its colour; a range that reaches into
// the one before it is left unmarked.
QString marked_html(const std::string& text, const processing::ParagraphChange& change)
{
    std::vector<Mark> marks;
    for (const auto& [start, end] : change.replaced) {
        marks.push_back({start, end, &replaced_colour});
    }
    for (const auto& [start, end] : change.styled) {
        marks.push_back({start, end, &styled_colour});
    }
    // Ordering by start, then end, lets one pass build the text from left to right. Of two ranges
    // with the same start the shorter comes first and wins.
    std::ranges::sort(marks, {}, [](const Mark& mark) { return std::pair(mark.start, mark.end); });
    QString html;
    std::size_t at = 0;
    for (const Mark& mark : marks) {
        // `at` is the end of what has been written. After a mark from 0 to 3, a mark from 2 to 5
        // starts too early and is dropped; bytes 3 and 4 then come out plain with the next piece.
        // A range past the end of the text is dropped as well.
        if (mark.start < at || mark.end > text.size()) {
            continue;
        }
        html += escaped(std::string_view(text).substr(at, mark.start - at));
        html += QStringLiteral("<span style=\"background-color:%1\">").arg(*mark.colour) +
                escaped(std::string_view(text).substr(mark.start, mark.end - mark.start)) +
                QStringLiteral("</span>");
        at = mark.end;
    }
    // What follows the last mark; without marks this is the whole text.
    return html + escaped(std::string_view(text).substr(at));
}

QString legend_html()
{
    const auto swatch = [](const QString& colour, const QString& text) {
        return QStringLiteral("<span style=\"background-color:%1\">&nbsp;%2&nbsp;</span>")
            .arg(colour, text);
    };
    return QStringLiteral("图例: ") + swatch(replaced_colour, QStringLiteral("替换的文字")) +
           QStringLiteral("&nbsp;&nbsp;") + swatch(styled_colour, QStringLiteral("设置样式的文字"));
}

}  // namespace

// A change of style alone leaves both texts equal, so the grey line is left out and the paragraph
// appears once, with its marks.
QString change_html(const processing::ParagraphChange& change)
{
    QString html = QStringLiteral("<p>");
    if (change.before != change.after) {
        html += QStringLiteral("<span style=\"color:#888888\">") + escaped(change.before) +
                QStringLiteral("</span><br/>→ ");
    }
    html += marked_html(change.after, change);
    return html + QStringLiteral("</p>");
}

PreviewDialog::PreviewDialog(std::vector<processing::DocumentResult> results,
                             const QStringList& step_labels, QWidget* parent)
    : QDialog(parent), results_(std::move(results))
{
    setWindowTitle(QStringLiteral("预览"));
    resize(900, 600);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("以下是处理后的结果预览, 尚未写入任何文件。选中一个文档可查看其改动的段落。"),
        this));

    QStringList headers{QStringLiteral("输出文件名"), QStringLiteral("状态")};
    for (int i = 0; i < step_labels.size(); ++i) {
        // The label goes in after the number, so a "%1" inside the label is not taken for a place
        // to fill.
        headers << QStringLiteral("步骤 %1 (%2)").arg(i + 1).arg(step_labels[i]);
    }
    table_ = new QTableWidget(static_cast<int>(results_.size()), static_cast<int>(headers.size()),
                              this);
    table_->setObjectName(QStringLiteral("preview_table"));
    table_->setAccessibleName(QStringLiteral("预览的文档"));
    table_->setHorizontalHeaderLabels(headers);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->setVisible(false);
    for (int row = 0; row < table_->rowCount(); ++row) {
        const processing::DocumentResult& result = results_[static_cast<std::size_t>(row)];
        // A failed document is listed under its input's file name.
        const std::string& shown = result.succeeded ? result.output : result.input;
        table_->setItem(row, 0,
                        new QTableWidgetItem(QString::fromStdString(platform::path_to_utf8(
                            platform::path_from_utf8(shown).filename()))));
        table_->setItem(row, 1,
                        new QTableWidgetItem(result.succeeded
                                                 ? QStringLiteral("可处理")
                                                 : QStringLiteral("失败: ") +
                                                       QString::fromStdString(result.error)));
        for (std::size_t step = 0; step < result.steps.size(); ++step) {
            const auto& counts = result.steps[step].counts;
            // Columns 0 and 1 hold name and status, so step 0 goes to column 2. A step without
            // counts shows a dash, which keeps it apart from one that counted 0.
            table_->setItem(row, static_cast<int>(step) + 2,
                            new QTableWidgetItem(counts ? QString::number(counts->total)
                                                        : QStringLiteral("-")));
        }
    }
    table_->resizeColumnsToContents();

    changes_ = new QTextBrowser(this);
    changes_->setObjectName(QStringLiteral("preview_changes"));
    changes_->setAccessibleName(QStringLiteral("改动的段落"));
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(table_);
    splitter->addWidget(changes_);
    layout->addWidget(splitter, 1);
    legend_ = new QLabel(legend_html(), this);
    legend_->setObjectName(QStringLiteral("preview_legend"));
    legend_->setAccessibleName(QStringLiteral("图例: 黄色为替换的文字, 蓝色为设置样式的文字"));
    layout->addWidget(legend_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* start = buttons->addButton(QStringLiteral("开始处理"), QDialogButtonBox::AcceptRole);
    QPushButton* close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(start, &QPushButton::clicked, this, [this] {
        // Closes the dialog first, so slots of start_requested run with it already hidden.
        accept();
        emit start_requested();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(table_, &QTableWidget::currentCellChanged, this,
            [this](int row) { show_document(row); });
    if (table_->rowCount() > 0) {
        table_->selectRow(0);
        // Fills the view for the first row without relying on a change signal.
        show_document(0);
    }
}

void PreviewDialog::show_document(int row)
{
    // The table reports row -1 when no cell is current; the view is emptied then.
    if (row < 0 || row >= static_cast<int>(results_.size())) {
        changes_->clear();
        return;
    }
    const processing::DocumentResult& result = results_[static_cast<std::size_t>(row)];
    if (!result.succeeded) {
        changes_->setHtml(QStringLiteral("<p>处理此文档时出错: ") + escaped(result.error) +
                          QStringLiteral("</p>"));
        return;
    }
    if (result.changes.empty()) {
        changes_->setHtml(QStringLiteral("<p>正文中没有段落改动。</p>"));
        return;
    }
    QString html;
    for (const processing::ParagraphChange& change : result.changes) {
        html += change_html(change);
    }
    // A list exactly as long as the limit counts as cut short, so the note appears at the limit
    // and not below it.
    if (result.changes.size() == processing::preview_changes_limit) {
        html += QStringLiteral("<p>(只显示前 %1 处改动)</p>").arg(processing::preview_changes_limit);
    }
    changes_->setHtml(html);
}

}  // namespace vellumora::dialogs
