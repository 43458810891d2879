#pragma once

#include <QByteArray>
#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>
#include <QtTest>

#include <initializer_list>
#include <stdexcept>

namespace vellumora::testing {

// History entries in the file's own layout, so that a rewrite of any of them
// can be compared byte for byte: a full entry of three steps, one with an
// empty steps array, one without name and timestamp (and a member of its
// own), and a single-step entry.
inline const QStringList sample_entries = {
    QStringLiteral(R"(  {
    "name": "报告格式",
    "steps": [
      {
        "type": "heading_to_text",
        "name": "标题转正文"
      },
      {
        "type": "set_font",
        "font": "黑体",
        "name": "设置字体为 黑体"
      },
      {
        "type": "remove_automatic_numbering",
        "name": "移除自动编号"
      }
    ],
    "timestamp": "2026-12-01 09:30:00.000125"
  })"),
    QStringLiteral(R"(  {
    "name": "空的",
    "steps": [],
    "timestamp": "2026-12-02 10:00:00"
  })"),
    QStringLiteral(R"(  {
    "steps": [
      {
        "type": "set_font",
        "font": "宋体",
        "name": "设置字体为 宋体"
      }
    ],
    "keep": true
  })"),
    QStringLiteral(R"(  {
    "type": "heading_to_text",
    "name": "标题转正文"
  })"),
};

// A history file holding `entries`, as the program writes it.
inline QByteArray history_file(const QStringList& entries)
{
    return (QStringLiteral("[\n") + entries.join(QStringLiteral(",\n")) + QStringLiteral("\n]"))
        .toUtf8();
}

// File bytes with the platform's line ends made "\n".
inline QByteArray unix_lines(QByteArray bytes) { return bytes.replace("\r\n", "\n"); }

// Selects `rows` by clicking them, holding Ctrl after the first.
inline void click_rows(QTreeWidget* tree, std::initializer_list<int> rows)
{
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    for (int row : rows) {
        const QRect place = tree->visualItemRect(tree->topLevelItem(row));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, place.center());
        modifiers = Qt::ControlModifier;
    }
}

// The button with this caption inside `scope`.
inline QPushButton* button_in(QWidget* scope, const QString& caption)
{
    for (QPushButton* candidate : scope->findChildren<QPushButton*>()) {
        if (candidate->text() == caption) {
            return candidate;
        }
    }
    throw std::runtime_error("no button " + caption.toStdString());
}

// The texts of every row of `tree`, cells joined by "|".
inline QStringList row_texts(const QTreeWidget* tree)
{
    QStringList rows;
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < tree->columnCount(); ++column) {
            cells.append(tree->topLevelItem(row)->text(column));
        }
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

}  // namespace vellumora::testing
