#pragma once

#include "dialogs/user_dialogs.h"

namespace vellumora::dialogs {

// Shows nothing and answers every question "yes", for the tools that drive
// the window without a user (the screenshots, the window benchmark).
class SilentDialogs : public UserDialogs {
public:
    void warning(const QString&, const QString&) override {}
    void error(const QString&, const QString&) override {}
    void information(const QString&, const QString&) override {}
    bool ask_yes_no(const QString&, const QString&) override { return true; }
    QStringList choose_files(const QString&, const QString&, const QStringList&) override
    {
        return {};
    }
    QString choose_folder(const QString&, const QString&) override { return {}; }
    std::optional<QString> ask_string_with_width(const QString&, const QString&,
                                                 const QString&) override
    {
        return std::nullopt;
    }
};

}  // namespace vellumora::dialogs
