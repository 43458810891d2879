/*
 * Passes operations named for one rule kind on to the tab that holds that kind's rules. create_tab
 * builds a tab, files it in the slot for its kind and loads its library; later calls find it there
 * through tab(). The action names go through run, and the read accessors go through rules and
 * editing_index. A slot that is empty, or whose tab has been destroyed, makes an action do nothing
 * and a read return an empty result, so callers need not check first, but nothing takes effect
 * before create_tab.
 */
#include "dialogs/settings/rule_settings_tabs.h"

namespace vellumora::dialogs {
namespace {

using model::RuleKind;

// The enum value is the array index, so the kinds must number from 0 up to rule_kind_count - 1;
// the array's operator[] does not check the range.
std::size_t slot(RuleKind kind) { return static_cast<std::size_t>(kind); }

}  // namespace

// The context is kept by reference and must outlive this object, while the path lookup is moved in
// and owned here.
RuleSettingsTabs::RuleSettingsTabs(const DialogContext& context, LibraryPaths library_path,
                                   QObject* parent)
    : QObject(parent), context_(context), library_path_(std::move(library_path))
{
}

RuleSettingsTab* RuleSettingsTabs::create_tab(RuleKind kind, QWidget* page)
{
    auto* tab = new RuleSettingsTab(rule_kind_ui(kind), context_, library_path_(kind), page);
    // Filed before loading, so the accessors already reach this tab while load_rules may be
    // showing a message. A second call for the same kind takes over the slot, and the earlier tab
    // then lives on only with its page.
    tabs_[slot(kind)] = tab;
    tab->load_rules();
    return tab;
}

// The slot is a QPointer, which turns null by itself when the page deletes its tab, so no stale
// pointer comes back.
RuleSettingsTab* RuleSettingsTabs::tab(RuleKind kind) const { return tabs_[slot(kind)]; }

// Takes a pointer to a member function without arguments. save_all_rules does not fit, since a
// default argument is not part of a function's type, which is why the save operations look up
// their tab themselves.
void RuleSettingsTabs::run(RuleKind kind, void (RuleSettingsTab::*operation)())
{
    if (RuleSettingsTab* target = tab(kind)) {
        (target->*operation)();
    }
}

const std::vector<model::Rule>& RuleSettingsTabs::rules(RuleKind kind) const
{
    // A reference has to be returned even without a tab, so one static empty list serves every
    // such call. A reference to a real tab's list is good only while that tab exists.
    static const std::vector<model::Rule> none;
    const RuleSettingsTab* target = tab(kind);
    return target != nullptr ? target->rules() : none;
}

std::optional<int> RuleSettingsTabs::editing_index(RuleKind kind) const
{
    const RuleSettingsTab* target = tab(kind);
    // An unset result has two meanings: there is no tab, or the tab is appending rather than
    // replacing. tab() tells them apart.
    return target != nullptr ? target->editing_index() : std::nullopt;
}

void RuleSettingsTabs::load_heading_rules_in_settings()
{
    run(RuleKind::heading, &RuleSettingsTab::load_rules);
}

void RuleSettingsTabs::add_heading_rule_in_settings()
{
    run(RuleKind::heading, &RuleSettingsTab::add_rule);
}

void RuleSettingsTabs::edit_heading_rule_in_settings()
{
    run(RuleKind::heading, &RuleSettingsTab::edit_rule);
}

void RuleSettingsTabs::delete_heading_rule_in_settings()
{
    run(RuleKind::heading, &RuleSettingsTab::delete_rule);
}

void RuleSettingsTabs::save_all_heading_rules_in_settings(bool silent)
{
    // Repeats the null check of run because the silent flag has to be handed on.
    if (RuleSettingsTab* target = tab(RuleKind::heading)) {
        target->save_all_rules(silent);
    }
}

void RuleSettingsTabs::move_heading_rule_up()
{
    run(RuleKind::heading, &RuleSettingsTab::move_rule_up);
}

void RuleSettingsTabs::move_heading_rule_down()
{
    run(RuleKind::heading, &RuleSettingsTab::move_rule_down);
}

void RuleSettingsTabs::load_replace_rules_in_settings()
{
    run(RuleKind::replace, &RuleSettingsTab::load_rules);
}

void RuleSettingsTabs::add_replace_rule_in_settings()
{
    run(RuleKind::replace, &RuleSettingsTab::add_rule);
}

void RuleSettingsTabs::edit_replace_rule_in_settings()
{
    run(RuleKind::replace, &RuleSettingsTab::edit_rule);
}

void RuleSettingsTabs::delete_replace_rule_in_settings()
{
    run(RuleKind::replace, &RuleSettingsTab::delete_rule);
}

void RuleSettingsTabs::save_all_replace_rules_in_settings(bool silent)
{
    if (RuleSettingsTab* target = tab(RuleKind::replace)) {
        target->save_all_rules(silent);
    }
}

void RuleSettingsTabs::move_replace_rule_up()
{
    run(RuleKind::replace, &RuleSettingsTab::move_rule_up);
}

void RuleSettingsTabs::move_replace_rule_down()
{
    run(RuleKind::replace, &RuleSettingsTab::move_rule_down);
}

void RuleSettingsTabs::load_filename_rules_in_settings()
{
    run(RuleKind::filename, &RuleSettingsTab::load_rules);
}

void RuleSettingsTabs::add_filename_rule_in_settings()
{
    run(RuleKind::filename, &RuleSettingsTab::add_rule);
}

void RuleSettingsTabs::edit_filename_rule_in_settings()
{
    run(RuleKind::filename, &RuleSettingsTab::edit_rule);
}

void RuleSettingsTabs::delete_filename_rule_in_settings()
{
    run(RuleKind::filename, &RuleSettingsTab::delete_rule);
}

void RuleSettingsTabs::save_all_filename_rules_in_settings(bool silent)
{
    if (RuleSettingsTab* target = tab(RuleKind::filename)) {
        target->save_all_rules(silent);
    }
}

void RuleSettingsTabs::move_filename_rule_up()
{
    run(RuleKind::filename, &RuleSettingsTab::move_rule_up);
}

void RuleSettingsTabs::move_filename_rule_down()
{
    run(RuleKind::filename, &RuleSettingsTab::move_rule_down);
}

void RuleSettingsTabs::load_string_style_rules_in_settings()
{
    run(RuleKind::string_style, &RuleSettingsTab::load_rules);
}

void RuleSettingsTabs::add_string_style_rule_in_settings()
{
    run(RuleKind::string_style, &RuleSettingsTab::add_rule);
}

void RuleSettingsTabs::edit_string_style_rule_in_settings()
{
    run(RuleKind::string_style, &RuleSettingsTab::edit_rule);
}

void RuleSettingsTabs::delete_string_style_rule_in_settings()
{
    run(RuleKind::string_style, &RuleSettingsTab::delete_rule);
}

void RuleSettingsTabs::save_all_string_style_rules_in_settings(bool silent)
{
    if (RuleSettingsTab* target = tab(RuleKind::string_style)) {
        target->save_all_rules(silent);
    }
}

void RuleSettingsTabs::move_string_style_rule_up()
{
    run(RuleKind::string_style, &RuleSettingsTab::move_rule_up);
}

void RuleSettingsTabs::move_string_style_rule_down()
{
    run(RuleKind::string_style, &RuleSettingsTab::move_rule_down);
}

// Despite the general name, these are the heading rules only.
const std::vector<model::Rule>& RuleSettingsTabs::settings_regex_rules() const
{
    return rules(RuleKind::heading);
}

const std::vector<model::Rule>& RuleSettingsTabs::settings_replace_rules() const
{
    return rules(RuleKind::replace);
}

const std::vector<model::Rule>& RuleSettingsTabs::settings_filename_rules() const
{
    return rules(RuleKind::filename);
}

const std::vector<model::Rule>& RuleSettingsTabs::settings_string_style_rules() const
{
    return rules(RuleKind::string_style);
}

// The name carries no kind, but the position is that of the heading tab.
std::optional<int> RuleSettingsTabs::settings_editing_index() const
{
    return editing_index(RuleKind::heading);
}

std::optional<int> RuleSettingsTabs::settings_replace_editing_index() const
{
    return editing_index(RuleKind::replace);
}

std::optional<int> RuleSettingsTabs::settings_filename_editing_index() const
{
    return editing_index(RuleKind::filename);
}

std::optional<int> RuleSettingsTabs::settings_string_style_editing_index() const
{
    return editing_index(RuleKind::string_style);
}

}  // namespace vellumora::dialogs
