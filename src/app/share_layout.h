#pragma once

#include <QLayout>
#include <QList>

namespace vellumora::app {

// Two widgets side by side: each first gets the width it requests, and the
// width beyond that is shared between them in a fixed ratio (9:1 for the step
// and log panels). QBoxLayout's stretch shares the whole width instead, which
// would squeeze the narrow panel below its request.
class ShareLayout : public QLayout {
public:
    ShareLayout(int left_share, int right_share, int spacing);
    ~ShareLayout() override;

    // Adds `widget` as the next column; a requested width of -1 uses the
    // widget's size hint, any other value replaces it.
    void add_column(QWidget* widget, int requested_width = -1);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    int requested_width(int index) const;

    QList<QLayoutItem*> items_;
    QList<int> requested_;
    int left_share_;
    int right_share_;
};

}  // namespace vellumora::app
