#pragma once

#include "dialogs/rules/rule_kind_ui.h"

#include <QObject>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

namespace vellumora::dialogs {

// Which widths a rule table takes from the kind's fields.
enum class RuleTableUse { panel, picker, settings };

// A rule table showing headings only, one column per field of the kind and,
// for `panel` and `picker`, the check column "选择" (50 pixels, centred)
// before them. `rows` is its height in rows. Several rows may be
// highlighted, as in the main step list.
QTreeWidget* make_rule_table(const RuleKindUi& kind, RuleTableUse use, int rows,
                             QWidget* parent = nullptr);

// Narrows the table's columns toward their minimum widths, each by its share
// of the room it can give, while the table is narrower than the columns'
// widths together; they widen again as it grows.
void fit_columns_to_width(QTreeWidget* table, const RuleKindUi& kind, RuleTableUse use);

// Appends a row showing `cells` (after the check text, for a checkable
// table) that remembers `index`.
QTreeWidgetItem* append_rule_row(QTreeWidget* table, const QStringList& cells, int index,
                                 bool checkable, bool checked = false);
// The index a row remembers.
int row_index(const QTreeWidgetItem* row);
void set_row_index(QTreeWidgetItem* row, int index);
void set_row_checked(QTreeWidgetItem* row, bool checked);
// The topmost highlighted row, or nullptr.
QTreeWidgetItem* first_selected_row(const QTreeWidget* table);

// Reports a press of mouse button 1 on a data cell of a table's check
// column, each press of a double press too. The press still goes on to the
// table, which highlights the row.
class CheckColumn : public QObject {
    Q_OBJECT

public:
    explicit CheckColumn(QTreeWidget* table);

signals:
    void pressed(QTreeWidgetItem* row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* table_;
};

}  // namespace vellumora::dialogs
