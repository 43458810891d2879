/*
 * Declares the implementation of UserDialogs that opens Qt dialogs over an owner widget; that
 * owner is its only state.
 */
#pragma once

#include "dialogs/user_dialogs.h"

#include <QPointer>

class QWidget;

namespace vellumora::dialogs {

// Real modal dialogs owned by the main window.
class QtUserDialogs : public UserDialogs {
public:
    // The owner is only pointed at, not taken over, so its lifetime stays with others.
    explicit QtUserDialogs(QWidget* owner);

    void warning(const QString& title, const QString& text) override;
    void error(const QString& title, const QString& text) override;
    void information(const QString& title, const QString& text) override;
    bool ask_yes_no(const QString& title, const QString& text) override;
    QStringList choose_files(const QString& title, const QString& start_folder,
                             const QStringList& filters) override;
    QString choose_folder(const QString& title, const QString& start_folder) override;
    std::optional<QString> ask_string_with_width(const QString& title, const QString& prompt,
                                                 const QString& default_value) override;

private:
    // Becomes null by itself when the owner is destroyed, so a later dialog opens without a parent
    // instead of using a dead pointer.
    QPointer<QWidget> owner_;
};

}  // namespace vellumora::dialogs
