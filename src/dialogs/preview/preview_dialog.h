#pragma once

#include "processing/batch.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QLabel;
class QTableWidget;
class QTextBrowser;

namespace vellumora::dialogs {

// What a run would do, before it writes: a row per document (output name,
// status, what each step would change) and, for the selected document, its
// changed paragraphs as before → after with the replaced or styled text
// marked. "开始处理" asks for the real run.
class PreviewDialog : public QDialog {
    Q_OBJECT

public:
    PreviewDialog(std::vector<processing::DocumentResult> results, const QStringList& step_labels,
                  QWidget* parent);

    QTableWidget* table() const { return table_; }
    QTextBrowser* changes_view() const { return changes_; }
    // Names the two colours of the marks.
    QLabel* legend() const { return legend_; }

signals:
    void start_requested();

private:
    void show_document(int row);

    std::vector<processing::DocumentResult> results_;
    QTableWidget* table_ = nullptr;
    QTextBrowser* changes_ = nullptr;
    QLabel* legend_ = nullptr;
};

// A changed paragraph as HTML: the text before, grey, then the text after
// with its replaced text on yellow and its styled text on blue.
QString change_html(const processing::ParagraphChange& change);

}  // namespace vellumora::dialogs
