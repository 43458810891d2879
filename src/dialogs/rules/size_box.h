#pragma once

#include <QComboBox>

namespace vellumora::dialogs {

// The string-style size box: Word's list of sizes, the Chinese names from
// 初号 to 八号 and then the point sizes, each name with its points as its
// tooltip. It is editable, and what it shows is the rule's size exactly as
// picked or typed ("五号", "10.5", " 100 ").
class SizeBox : public QComboBox {
    Q_OBJECT

public:
    explicit SizeBox(const QString& initial, QWidget* parent = nullptr);
};

}  // namespace vellumora::dialogs
