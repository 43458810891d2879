#pragma once

#include "dialogs/dialog_context.h"
#include "dialogs/settings/rule_settings_tab.h"
#include "model/rule_library.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <optional>
#include <vector>

class QWidget;

namespace vellumora::dialogs {

// The four rule-library tabs of one opening of the settings dialog. Each
// opening makes a new component, so every tab starts from its library's
// current content and without an editing position. The per-kind operations
// are thin names onto the one tab mechanism.
class RuleSettingsTabs : public QObject {
    Q_OBJECT

public:
    RuleSettingsTabs(const DialogContext& context, LibraryPaths library_path,
                     QObject* parent = nullptr);

    // Builds the kind's tab into `page` and loads its library; a damaged
    // library shows its error box before this returns.
    RuleSettingsTab* create_tab(model::RuleKind kind, QWidget* page);
    // The kind's tab, or nullptr before it is built or after its page is gone.
    RuleSettingsTab* tab(model::RuleKind kind) const;

    void load_heading_rules_in_settings();
    void add_heading_rule_in_settings();
    void edit_heading_rule_in_settings();
    void delete_heading_rule_in_settings();
    void save_all_heading_rules_in_settings(bool silent = false);
    void move_heading_rule_up();
    void move_heading_rule_down();

    void load_replace_rules_in_settings();
    void add_replace_rule_in_settings();
    void edit_replace_rule_in_settings();
    void delete_replace_rule_in_settings();
    void save_all_replace_rules_in_settings(bool silent = false);
    void move_replace_rule_up();
    void move_replace_rule_down();

    void load_filename_rules_in_settings();
    void add_filename_rule_in_settings();
    void edit_filename_rule_in_settings();
    void delete_filename_rule_in_settings();
    void save_all_filename_rules_in_settings(bool silent = false);
    void move_filename_rule_up();
    void move_filename_rule_down();

    void load_string_style_rules_in_settings();
    void add_string_style_rule_in_settings();
    void edit_string_style_rule_in_settings();
    void delete_string_style_rule_in_settings();
    void save_all_string_style_rules_in_settings(bool silent = false);
    void move_string_style_rule_up();
    void move_string_style_rule_down();

    // Each tab's rule list and editing position; empty and unset while the
    // tab does not exist.
    const std::vector<model::Rule>& settings_regex_rules() const;
    const std::vector<model::Rule>& settings_replace_rules() const;
    const std::vector<model::Rule>& settings_filename_rules() const;
    const std::vector<model::Rule>& settings_string_style_rules() const;
    std::optional<int> settings_editing_index() const;
    std::optional<int> settings_replace_editing_index() const;
    std::optional<int> settings_filename_editing_index() const;
    std::optional<int> settings_string_style_editing_index() const;

private:
    void run(model::RuleKind kind, void (RuleSettingsTab::*operation)());
    const std::vector<model::Rule>& rules(model::RuleKind kind) const;
    std::optional<int> editing_index(model::RuleKind kind) const;

    const DialogContext& context_;
    LibraryPaths library_path_;
    std::array<QPointer<RuleSettingsTab>, model::rule_kind_count> tabs_;  // by rule kind
};

}  // namespace vellumora::dialogs
