#pragma once

#include <QStringList>

#include <array>

class QTreeWidget;
class QWidget;

namespace vellumora::dialogs {

// A table of history entries: headings only, three columns of the given
// widths, 12 rows tall, several rows selectable; each row remembers its
// entry's index.
QTreeWidget* make_history_table(const QStringList& headings, const std::array<int, 3>& widths,
                                QWidget* parent);

}  // namespace vellumora::dialogs
