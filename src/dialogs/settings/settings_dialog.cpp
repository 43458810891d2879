#include "dialogs/settings/settings_dialog.h"

#include "dialogs/settings/rule_settings_tabs.h"
#include "dialogs/styles.h"

#include <QDialog>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vellumora::dialogs {
namespace {

struct TabPage {
    const char* caption;
    void (SettingsDialog::*create)(QWidget* page);
};

// In the order the notebook shows them.
const TabPage tab_pages[] = {
    {"正则匹配标题设置", &SettingsDialog::create_heading_settings_tab},
    {"正则查找与替换设置", &SettingsDialog::create_replace_settings_tab},
    {"正则修改文件名设置", &SettingsDialog::create_filename_settings_tab},
    {"正则匹配字符串样式设置", &SettingsDialog::create_string_style_settings_tab},
    {"历史步骤设置", &SettingsDialog::create_history_steps_settings_tab},
};

}  // namespace

SettingsDialog::SettingsDialog(const DialogContext& context, LibraryPaths library_path,
                               HistoryEntries history)
    : context_(context), library_path_(std::move(library_path)), history_(std::move(history))
{
}

SettingsDialog::~SettingsDialog() = default;

std::unique_ptr<QDialog> SettingsDialog::build()
{
    auto dialog = std::make_unique<QDialog>(context_.parent);
    dialog->setObjectName(QStringLiteral("settings_dialog"));
    dialog->setWindowTitle(QStringLiteral("应用程序设置"));
    dialog->setModal(true);

    auto* layout = new QVBoxLayout(dialog.get());
    layout->setContentsMargins(10, 10, 10, 10);
    auto* notebook = new QTabWidget(dialog.get());
    notebook->setObjectName(QStringLiteral("settings_notebook"));
    layout->addWidget(notebook);
    // A new opening starts every rule tab from its library, without an
    // editing position.
    rule_tabs_ = std::make_unique<RuleSettingsTabs>(context_, library_path_);
    // Each tab is built as soon as its page is added, so a library's messages
    // come in tab order while the window is being built.
    for (const TabPage& tab : tab_pages) {
        auto* page = new QWidget;
        apply_named_style(page, NamedStyle::main_frame);
        page->setAttribute(Qt::WA_StyledBackground, true);
        notebook->addTab(page, QString::fromUtf8(tab.caption));
        (this->*tab.create)(page);
    }
    notebook->setCurrentIndex(0);

    // The place is that of the window frame's corner, as window managers take it.
    const QSize screen = context_.parent->screen()->geometry().size();
    dialog->resize(850, std::min(800, screen.height() - 200));
    dialog->move(screen.width() / 2 - 425, 50);
    return dialog;
}

void SettingsDialog::create_heading_settings_tab(QWidget* page)
{
    create_rule_settings_tab(model::RuleKind::heading, page);
}

void SettingsDialog::create_replace_settings_tab(QWidget* page)
{
    create_rule_settings_tab(model::RuleKind::replace, page);
}

void SettingsDialog::create_filename_settings_tab(QWidget* page)
{
    create_rule_settings_tab(model::RuleKind::filename, page);
}

void SettingsDialog::create_string_style_settings_tab(QWidget* page)
{
    create_rule_settings_tab(model::RuleKind::string_style, page);
}

void SettingsDialog::create_history_steps_settings_tab(QWidget* page)
{
    history_tab_ = std::make_unique<HistoryTab>(context_, history_);
    history_tab_->create_history_steps_settings_tab(page);
}

void SettingsDialog::create_rule_settings_tab(model::RuleKind kind, QWidget* page)
{
    rule_tabs_->create_tab(kind, page);
}

}  // namespace vellumora::dialogs
