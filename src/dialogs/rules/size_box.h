#pragma once

#include <QComboBox>

namespace vellumora::dialogs {

// The string-style size box: Word's list of sizes, the Chinese names from
// 初号 to 八号 and then the point sizes, each name with its points as its
// tooltip. It is editable, and what it shows is the rule's size exactly as
// picked or typed ("五号", "10.5", " 100 "). A box whose size may be left
// out has `none_caption` ("不设置") first, standing for no size.
class SizeBox : public QComboBox {
    Q_OBJECT

public:
    explicit SizeBox(const QString& initial, const QString& none_caption = {},
                     QWidget* parent = nullptr);

    // The size as shown, or the empty text for `none_caption`.
    QString size_text() const;
    // Shows a size; the empty text shows `none_caption`.
    void show_size(const QString& size);

private:
    QString none_caption_;
};

}  // namespace vellumora::dialogs
