// Saving the step list as a named history entry, and loading one back.
#include "app/vellumora_app.h"

#include "dialogs/history/history_chooser.h"
#include "history/history_store.h"

#include <exception>

namespace vellumora::app {

void VellumoraApp::save_history_steps(bool silent)
{
    try {
        history::save_history_steps(history_steps_file, history_steps);
    } catch (const std::exception& failure) {
        if (!silent) {
            dialogs_->error(QStringLiteral("错误"), QStringLiteral("保存历史步骤时出错: ") +
                                                        QString::fromUtf8(failure.what()));
        }
    }
}

void VellumoraApp::save_steps_as_history()
{
    if (steps.empty()) {
        dialogs_->warning(QStringLiteral("警告"), QStringLiteral("当前没有配置任何步骤"));
        return;
    }
    const std::optional<QString> name = dialogs_->ask_string_with_width(
        QStringLiteral("保存历史步骤"), QStringLiteral("请输入历史步骤名称:"),
        QStringLiteral("历史步骤_%1").arg(history_steps.size() + 1));
    if (!name || name->isEmpty()) {
        return;
    }
    history_steps.push_back(history::make_history_entry(name->toStdString(), steps));
    save_history_steps();
    const QString message = QStringLiteral("已保存历史步骤: ") + *name;
    log(message);
    dialogs_->information(QStringLiteral("成功"), message);
}

std::unique_ptr<dialogs::HistoryChooser> VellumoraApp::build_history_chooser()
{
    return std::make_unique<dialogs::HistoryChooser>(dialog_context_, history_steps, main_steps());
}

// The chooser opens with an empty history too: the shipped presets are
// always there to load.
void VellumoraApp::load_history_steps_to_main() { build_history_chooser()->exec(); }

}  // namespace vellumora::app
