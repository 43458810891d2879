/*
 * Fills an editable combo box with named and point sizes and translates between the shown text and
 * the rule's size. The optional caption for "no size" is the one entry whose text differs from the
 * value it stands for.
 */
#include "dialogs/rules/size_box.h"

#include "model/font_size.h"

#include <QLineEdit>

#include <array>

namespace vellumora::dialogs {
namespace {

// The point sizes of Word's list, in half points.
constexpr auto point_sizes = std::to_array(
    {10, 11, 13, 15, 16, 18, 20, 21, 22, 24, 28, 32, 36, 40, 44, 48, 52, 56, 72, 96, 144});

}  // namespace

SizeBox::SizeBox(const QString& initial, const QString& none_caption, QWidget* parent)
    : QComboBox(parent), none_caption_(none_caption)
{
    // `show_size` relies on this: `setEditText` has no effect on a box that is not editable.
    setEditable(true);
    // A typed size stays a typed text; it never joins the list.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
    if (!none_caption_.isEmpty()) {
        addItem(none_caption_);
    }
    for (const model::NamedSize& size : model::named_sizes()) {
        addItem(QString::fromUtf8(size.name.data(), static_cast<qsizetype>(size.name.size())));
        setItemData(count() - 1,
                    QString::fromStdString(model::describe_points(size.half_points)) +
                        QStringLiteral(" 磅"),
                    Qt::ToolTipRole);
    }
    // The table counts half points, so 21 stands for 10.5 points.
    for (const int half_points : point_sizes) {
        addItem(QString::fromStdString(model::describe_points(half_points)));
    }
    // Comes after the entries, because `show_size` looks the text up among them.
    show_size(initial);
}

QString SizeBox::size_text() const
{
    const QString shown = currentText();
    return !none_caption_.isEmpty() && shown == none_caption_ ? QString() : shown;
}

void SizeBox::show_size(const QString& size)
{
    const QString shown = size.isEmpty() && !none_caption_.isEmpty() ? none_caption_ : size;
    // A text outside the list gives index -1, which empties the edit field; the text therefore has
    // to be set afterwards.
    setCurrentIndex(findText(shown));
    setEditText(shown);
}

}  // namespace vellumora::dialogs
