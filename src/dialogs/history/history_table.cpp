/*
 * Builds the empty table that history lists fill with rows; the column count follows the headings
 * and the widths come from the array, so three headings are expected.
 */
#include "dialogs/history/history_table.h"

#include "dialogs/styles.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace vellumora::dialogs {

QTreeWidget* make_history_table(const QStringList& headings, const std::array<int, 3>& widths,
                                QWidget* parent)
{
    auto* table = new QTreeWidget(parent);
    table->setColumnCount(static_cast<int>(headings.size()));
    table->setHeaderLabels(headings);
    table->setRootIsDecorated(false);
    table->setUniformRowHeights(true);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Otherwise the last column would grow to fill the table and its given width would not hold.
    table->header()->setStretchLastSection(false);
    for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
        table->setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
    }
    set_height_in_rows(table, 12);
    return table;
}

}  // namespace vellumora::dialogs
