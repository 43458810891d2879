/*
 * Builds the tree widgets that list rules, keeps their columns within the available width, and
 * reports presses on the check column. make_rule_table lays out the columns and stores their
 * alignment as a property of the table, from which append_rule_row later aligns new rows. Rows
 * carry a caller's index in the user data of column 0, beside the check mark's text. ColumnFit and
 * CheckColumn are event filters on the table's viewport; both are children of the table and go
 * away with it, and both let the events they see pass on.
 */
#include "dialogs/rules/rule_table.h"

#include "dialogs/styles.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace vellumora::dialogs {
namespace {

const QString check_mark = QStringLiteral("✓");
constexpr const char* centred_columns = "centred_columns";

// The picker has no minimum of its own, so a minimum of 0 lets its columns shrink as far as
// needed.
ColumnWidth width_for(const FieldUi& field, RuleTableUse use)
{
    switch (use) {
        case RuleTableUse::panel:
            return field.panel;
        case RuleTableUse::picker:
            return {field.picker, 0};
        case RuleTableUse::settings:
            return field.settings;
    }
    return field.panel;
}

// The widths of a table's columns, the check column first where there is one.
std::vector<ColumnWidth> column_widths(const RuleKindUi& kind, RuleTableUse use)
{
    // The entries line up with the table's columns by index. The check column's width equals its
    // minimum, so it keeps its 50 pixels when the others are narrowed.
    std::vector<ColumnWidth> widths;
    if (use != RuleTableUse::settings) {
        widths.push_back({50, 50});
    }
    for (const FieldUi& field : kind.fields) {
        widths.push_back(width_for(field, use));
    }
    return widths;
}

class ColumnFit : public QObject {
public:
    ColumnFit(QTreeWidget* table, std::vector<ColumnWidth> widths)
        : QObject(table), table_(table), widths_(std::move(widths))
    {
        // The viewport is watched and not the table, because its width is what the columns really
        // have, without the frame and a vertical scroll bar.
        table->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == table_->viewport() && event->type() == QEvent::Resize) {
            fit();
        }
        return false;
    }

private:
    void fit()
    {
        int total = 0;
        int room = 0;
        for (const ColumnWidth& column : widths_) {
            total += column.width;
            room += column.width - column.minimum;
        }
        // A wide table gives an excess of 0 and full widths; one narrower than the minimums gives
        // `room`, and the columns stop at their minimums. clamp needs `room` not to be negative,
        // so no column's minimum may exceed its width.
        const int excess = std::clamp(total - table_->viewport()->width(), 0, room);
        // Cumulative shares, so that the cuts add up to the excess exactly.
        int room_before = 0;
        for (std::size_t i = 0; i < widths_.size(); ++i) {
            const ColumnWidth& column = widths_[i];
            const int room_after = room_before + column.width - column.minimum;
            // For the heading panel, 580 pixels wide with 100 of room, a viewport of 549 gives an
            // excess of 31. The pattern column loses 31 * 50 / 100 = 15, the level column 15 - 15
            // = 0 and the remark 31 - 15 = 16, together exactly 31. Rounding each share by itself
            // would lose a pixel.
            const int cut = room > 0 ? excess * room_after / room - excess * room_before / room : 0;
            table_->setColumnWidth(static_cast<int>(i), column.width - cut);
            room_before = room_after;
        }
    }

    QTreeWidget* table_;
    std::vector<ColumnWidth> widths_;
};

}  // namespace

QTreeWidget* make_rule_table(const RuleKindUi& kind, RuleTableUse use, int rows, QWidget* parent)
{
    auto* table = new QTreeWidget(parent);
    const bool checkable = use != RuleTableUse::settings;
    QStringList headings;
    const std::vector<ColumnWidth> widths = column_widths(kind, use);
    std::vector<bool> centred;
    if (checkable) {
        headings << QStringLiteral("选择");
        centred.push_back(true);
    }
    for (const FieldUi& field : kind.fields) {
        headings << to_qstring(field.heading);
        centred.push_back(field.centred);
    }
    table->setColumnCount(static_cast<int>(headings.size()));
    table->setHeaderLabels(headings);
    table->setRootIsDecorated(false);
    table->setUniformRowHeights(true);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A stretched last section would take the spare width and override the width set for it below.
    table->header()->setStretchLastSection(false);
    table->header()->setSectionsMovable(false);
    int minimum_total = 0;
    for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
        table->setColumnWidth(column, widths[column].width);
        minimum_total += widths[column].minimum;
        if (centred[column]) {
            table->headerItem()->setTextAlignment(column, Qt::AlignCenter);
        }
    }
    // The header knows one minimum for all its sections, so it gets the smallest of the columns'
    // minimums; a larger one would stand in the way of the narrowest column.
    table->header()->setMinimumSectionSize(
        std::min_element(widths.begin(), widths.end(), [](ColumnWidth a, ColumnWidth b) {
            return a.minimum < b.minimum;
        })->minimum);
    table->setMinimumWidth(minimum_total);
    // Rows appended later take their alignment from here.
    QVariantList alignment;
    for (bool column_centred : centred) {
        alignment << column_centred;
    }
    table->setProperty(centred_columns, alignment);
    set_height_in_rows(table, rows);
    return table;
}

// `kind` and `use` must be those the table was made with, or the widths fall on the wrong columns.
// Nothing moves at the call itself; the first fit comes with the viewport's next resize.
void fit_columns_to_width(QTreeWidget* table, const RuleKindUi& kind, RuleTableUse use)
{
    new ColumnFit(table, column_widths(kind, use));
}

// `checkable` must agree with the table's use: it puts the check text in column 0, and a wrong
// value shifts the cells by one column against the headings.
QTreeWidgetItem* append_rule_row(QTreeWidget* table, const QStringList& cells, int index,
                                 bool checkable, bool checked)
{
    QStringList texts;
    if (checkable) {
        texts << (checked ? check_mark : QString());
    }
    texts << cells;
    auto* row = new QTreeWidgetItem(texts);
    const QList<QVariant> centred = table->property(centred_columns).toList();
    for (int column = 0; column < centred.size(); ++column) {
        if (centred[column].toBool()) {
            row->setTextAlignment(column, Qt::AlignCenter);
        }
    }
    set_row_index(row, index);
    table->addTopLevelItem(row);
    return row;
}

// A row that was never given an index reads as 0, the same as a row remembering index 0.
int row_index(const QTreeWidgetItem* row) { return row->data(0, Qt::UserRole).toInt(); }

void set_row_index(QTreeWidgetItem* row, int index) { row->setData(0, Qt::UserRole, index); }

void set_row_checked(QTreeWidgetItem* row, bool checked)
{
    row->setText(0, checked ? check_mark : QString());
}

// Goes by position from the top, so the result does not depend on the order in which several rows
// were highlighted.
QTreeWidgetItem* first_selected_row(const QTreeWidget* table)
{
    for (int i = 0; i < table->topLevelItemCount(); ++i) {
        if (table->topLevelItem(i)->isSelected()) {
            return table->topLevelItem(i);
        }
    }
    return nullptr;
}

// Only reports presses; the mark stays as it is until someone calls set_row_checked.
CheckColumn::CheckColumn(QTreeWidget* table) : QObject(table), table_(table)
{
    table->viewport()->installEventFilter(this);
}

bool CheckColumn::eventFilter(QObject* watched, QEvent* event)
{
    // The second press of a quick double press arrives as a double click.
    if (watched == table_->viewport() && (event->type() == QEvent::MouseButtonPress ||
                                          event->type() == QEvent::MouseButtonDblClick)) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const QPoint at = press->position().toPoint();
        QTreeWidgetItem* row = table_->itemAt(at);
        // `row` is null for a press below the last row. The signal goes out before the table
        // handles the press, so a directly connected slot still sees the old highlighting.
        if (press->button() == Qt::LeftButton && row != nullptr && table_->columnAt(at.x()) == 0) {
            emit pressed(row);
        }
    }
    return false;
}

}  // namespace vellumora::dialogs
