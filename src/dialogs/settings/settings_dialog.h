#pragma once

#include "dialogs/dialog_context.h"
#include "dialogs/history/history_tab.h"
#include "model/rule_library.h"

#include <QObject>

#include <memory>

class QDialog;
class QWidget;

namespace vellumora::dialogs {

class RuleSettingsTabs;

// The settings dialog "应用程序设置": the four rule libraries and the history.
// The application object owns one; every opening builds a fresh window whose
// tabs start their working state anew.
class SettingsDialog : public QObject {
    Q_OBJECT

public:
    SettingsDialog(const DialogContext& context, LibraryPaths library_path, HistoryEntries history);
    ~SettingsDialog() override;

    // The window with its five tabs built in order and the first one shown,
    // sized and placed for the main window's screen but not yet shown.
    std::unique_ptr<QDialog> build();

    // Each builds its tab's content into the tab's page.
    void create_heading_settings_tab(QWidget* page);
    void create_replace_settings_tab(QWidget* page);
    void create_filename_settings_tab(QWidget* page);
    void create_string_style_settings_tab(QWidget* page);
    void create_history_steps_settings_tab(QWidget* page);

    // The rule tabs and the history tab of the window built last.
    RuleSettingsTabs* rule_tabs() const { return rule_tabs_.get(); }
    HistoryTab* history_tab() const { return history_tab_.get(); }

private:
    void create_rule_settings_tab(model::RuleKind kind, QWidget* page);

    const DialogContext& context_;
    LibraryPaths library_path_;
    HistoryEntries history_;
    std::unique_ptr<RuleSettingsTabs> rule_tabs_;
    std::unique_ptr<HistoryTab> history_tab_;
};

}  // namespace vellumora::dialogs
