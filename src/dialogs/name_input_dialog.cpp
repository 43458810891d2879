/*
 * Builds a small form of prompt, entry and two buttons, and reads the answer back from the entry.
 * The buttons only set the dialog's result: the caller runs the dialog, checks that it was
 * accepted and then calls value() while the dialog still exists.
 */
#include "dialogs/name_input_dialog.h"

#include "dialogs/styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vellumora::dialogs {

NameInputDialog::NameInputDialog(QWidget* owner, const QString& title, const QString& prompt,
                                 const QString& default_value)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("name_input_dialog"));
    setWindowTitle(title);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(0);
    auto* label = new QLabel(prompt, this);
    label->setAccessibleName(prompt);
    layout->addWidget(label);
    layout->addSpacing(5);

    entry_ = new QLineEdit(default_value, this);
    entry_->setAccessibleName(prompt);
    layout->addWidget(entry_);
    layout->addSpacing(20);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    for (QPushButton* button : {ok, cancel}) {
        apply_named_style(button, NamedStyle::action_button);
        button->setAccessibleName(button->text());
    }
    // Enter in the entry presses this button, so the default value can be taken without the mouse.
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addSpacing(5);
    buttons->addStretch(1);
    buttons->addSpacing(5);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    const QSize screen =
        (owner != nullptr ? owner->screen() : QWidget::screen())->geometry().size();
    resize(400, 150);
    // 200 and 75 are half of the 400 by 150 size: a 1920 by 1080 screen gives 760, 465.
    move(screen.width() / 2 - 200, screen.height() / 2 - 75);
    entry_->setFocus();
}

// Blank input gives an empty string; the dialog accepts it, so a caller that needs a name must
// check.
QString NameInputDialog::value() const { return entry_->text().trimmed(); }

}  // namespace vellumora::dialogs
