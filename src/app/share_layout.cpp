/*
 * Places widgets in a row by handing out width in setGeometry(). items_ and requested_ run in
 * parallel: both adders append to both lists and takeAt() removes from both, so one index means
 * the same column in each. The size queries add up however many items there are, while placement
 * happens only with exactly two.
 */
#include "app/share_layout.h"

#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

namespace vellumora::app {

// setGeometry() divides by the sum of the two shares, so they must not add up to zero.
ShareLayout::ShareLayout(int left_share, int right_share, int spacing)
    : left_share_(left_share), right_share_(right_share)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

// Deletes the layout items only; a QWidgetItem does not own its widget.
ShareLayout::~ShareLayout() { qDeleteAll(items_); }

void ShareLayout::add_column(QWidget* widget, int requested_width)
{
    addChildWidget(widget);
    items_.append(new QWidgetItem(widget));
    requested_.append(requested_width);
    invalidate();
}

void ShareLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
    // Keeps the lists equally long; the negative value makes requested_width() use the size hint.
    requested_.append(-1);
}

int ShareLayout::count() const { return static_cast<int>(items_.size()); }

QLayoutItem* ShareLayout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* ShareLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size()) {
        return nullptr;
    }
    // Both lists must shrink together, or later columns would get a neighbour's width. The caller
    // owns the returned item.
    requested_.removeAt(index);
    return items_.takeAt(index);
}

int ShareLayout::requested_width(int index) const
{
    const int fixed = requested_.at(index);
    // A request of 0 counts as a real width; only negative values fall back to the hint.
    return fixed >= 0 ? fixed : items_.at(index)->sizeHint().width();
}

QSize ShareLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (int i = 0; i < count(); ++i) {
        width += requested_width(i);
        height = std::max(height, items_.at(i)->sizeHint().height());
    }
    // The max() keeps an empty layout at width 0 instead of minus one spacing.
    return {width + spacing() * std::max(0, count() - 1), height};
}

QSize ShareLayout::minimumSize() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        width += item->minimumSize().width();
        height = std::max(height, item->minimumSize().height());
    }
    return {width + spacing() * std::max(0, count() - 1), height};
}

void ShareLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    if (items_.size() != 2) {
        return;  // laid out only once both columns are there
    }
    const int available = rect.width() - spacing();
    int left = requested_width(0);
    int right = requested_width(1);
    const int extra = available - left - right;
    if (extra >= 0) {
        // With shares 9:1, requests 300 and 200 and 600 available, the extra 100 splits into 90
        // and 10, giving 390 and 210. Integer division rounds the left part down and the right
        // column takes the remainder, so no pixel is lost.
        const int left_extra = extra * left_share_ / (left_share_ + right_share_);
        left += left_extra;
        right += extra - left_extra;
    } else {
        // Too narrow for both requests: each keeps the same share of what is there.
        left = std::max(items_.at(0)->minimumSize().width(), available * left / (left + right));
        // With requests 300 and 200 and only 400 available, left gets 240 and right 160. If the
        // left minimum exceeds the available width, right becomes 0 rather than negative.
        right = std::max(0, available - left);
    }
    items_.at(0)->setGeometry(QRect(rect.x(), rect.y(), left, rect.height()));
    items_.at(1)->setGeometry(QRect(rect.x() + left + spacing(), rect.y(), right, rect.height()));
}

}  // namespace vellumora::app
