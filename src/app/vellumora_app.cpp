/*
 * Brings up the application state and ties it to the window, the dialogs, the log and the
 * configuration files. The constructor resolves the paths first, then builds the widgets, then
 * loads what reports through log(). Problems found before the log area exists, and those of the
 * folder memory, go to standard output instead. After start-up, eventFilter() turns window, step
 * list and hover events into operations, and closing the window saves the folder memory.
 */
#include "app/vellumora_app.h"

#include "app/background_run.h"
#include "app/stdout_line.h"
#include "dialogs/history/history_tab.h"
#include "dialogs/settings/settings_dialog.h"
#include "dialogs/step/step_config_dialog.h"
#include "dialogs/styles.h"
#include "model/config_files.h"
#include "model/folder_memory.h"
#include "model/rule_library.h"
#include "model/step_types.h"
#include "platform/config_dir.h"
#include "platform/log_line.h"
#include "platform/paths.h"
#include "platform/version.h"

#include <QDropEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>

#include <array>
#include <filesystem>

namespace vellumora::app {

// Members are initialised in the order the header declares them: dialogs_, then dialog_context_,
// which uses it, then step_config_dialog_, which uses the context. Reordering the declarations
// would hand out unset members. The log callback is only stored here, since log() needs widgets
// that do not exist yet.
VellumoraApp::VellumoraApp(QMainWindow* root_window, std::unique_ptr<dialogs::UserDialogs> dialogs)
    : root(root_window),
      dialogs_(std::move(dialogs)),
      dialog_context_{root, *dialogs_, [this](const QString& message) { log(message); }, fonts},
      step_config_dialog_(std::make_unique<dialogs::StepConfigDialog>(dialog_context_, main_steps(),
                                                                      library_paths()))
{
    root->setWindowTitle(QStringLiteral("Vellumora"));
    root->resize(950, 750);
    root->setMinimumSize(900, 700);
    root->setWindowState(root->windowState() | Qt::WindowMaximized);
    dialogs::setup_styles();

    selected_files.clear();
    std::error_code cwd_error;
    // With an error code, current_path() returns an empty path on failure instead of throwing, so
    // start-up goes on with an empty output folder.
    output_folder = platform::path_to_utf8(std::filesystem::current_path(cwd_error));

    const platform::ConfigPaths paths = platform::resolve_config_paths();
    if (paths.creation_failure) {
        write_stdout_line(*paths.creation_failure);
    }
    app_dir = paths.app_dir;
    config_dir = paths.config_dir;
    const model::ConfigFiles files = model::config_files(config_dir);
    config_file = files.rule_library(model::RuleKind::heading);
    replace_config_file = files.rule_library(model::RuleKind::replace);
    filename_config_file = files.rule_library(model::RuleKind::filename);
    string_style_config_file = files.rule_library(model::RuleKind::string_style);
    history_steps_file = files.history_steps_file;
    folder_config_file = files.folder_config_file;
    dialog_context_.tester_samples = config_dir / "rule_tester_samples.json";

    // Needs folder_config_file, set just above.
    load_folder_config();

    steps.clear();
    fonts.assign(model::font_names().begin(), model::font_names().end());

    settings_dialog = std::make_unique<dialogs::SettingsDialog>(
        dialog_context_, library_paths(),
        dialogs::HistoryEntries{history_steps,
                                [this](bool silent) { save_history_steps(silent); }});
    // Has to come before the two loads below: both may call log(), which writes to log_text and
    // status_var.
    create_widgets();
    // The window's "about": which copy runs and where it keeps its files.
    status_var->setToolTip(
        QStringLiteral("关于: Vellumora %1\n配置目录: %2")
            .arg(QString::fromUtf8(platform::program_version().data(),
                                   static_cast<qsizetype>(platform::program_version().size())),
                 QString::fromStdString(platform::path_to_utf8(config_dir))));
    load_config();
    load_history_steps();

    // Lets eventFilter() see the window's close request before the window does, so that
    // may_close() can refuse it.
    root->installEventFilter(this);
    root->setAcceptDrops(true);
}

// Defined here because the header only forward-declares types held by unique_ptr, and deleting
// them needs their full definitions.
VellumoraApp::~VellumoraApp() = default;

void VellumoraApp::log(const QString& message) { log_lines({message}); }

// Each message gets its own formatted line on standard output, while the log area receives the
// whole batch in one append. An empty list leaves the status text as it was.
void VellumoraApp::log_lines(const QStringList& messages)
{
    if (messages.isEmpty()) {
        return;
    }
    QStringList lines;
    for (const QString& message : messages) {
        const std::string line = platform::format_log_line(message.toStdString());
        write_stdout_line(line);
        lines << QString::fromStdString(line);
    }
    log_text->setReadOnly(false);
    log_text->appendPlainText(lines.join(u'\n'));
    log_text->setReadOnly(true);
    // Scrolls to the newest line, even if the user had scrolled up.
    log_text->verticalScrollBar()->setValue(log_text->verticalScrollBar()->maximum());
    // After a batch, the status line shows only the last message.
    status_var->setText(messages.back());
}

void VellumoraApp::open_step_config_dialog() { step_config_dialog_->open_step_config_dialog(); }

void VellumoraApp::init_step_params_frame_in_dialog()
{
    step_config_dialog_->init_step_params_frame_in_dialog();
}

void VellumoraApp::on_step_type_selected_in_dialog()
{
    step_config_dialog_->on_step_type_selected_in_dialog();
}

void VellumoraApp::add_step_from_dialog() { step_config_dialog_->add_step_from_dialog(); }

// Already called while the constructor initialises its members, when steps_tree is still null; the
// callback may therefore run only after create_widgets().
dialogs::MainSteps VellumoraApp::main_steps()
{
    return {steps, [this] { update_steps_tree(); }};
}

// The function looks a path up at each call, so a dialog created before the constructor sets the
// paths still gets the right ones. It captures this and must not outlive the application object.
dialogs::LibraryPaths VellumoraApp::library_paths() const
{
    return
        [this](model::RuleKind kind) -> const std::filesystem::path& { return library_path(kind); };
}

std::unique_ptr<QDialog> VellumoraApp::build_settings_dialog() { return settings_dialog->build(); }

// exec() blocks until the dialog closes; the temporary pointer then destroys it.
void VellumoraApp::open_settings_dialog() { build_settings_dialog()->exec(); }

void VellumoraApp::on_closing() { save_folder_config(); }

const std::filesystem::path& VellumoraApp::library_path(model::RuleKind kind) const
{
    // The kind is used as the index, so the entries must follow the order of RuleKind's values.
    // The assertion below catches a wrong count, not a wrong order.
    static constexpr std::array paths{
        &VellumoraApp::config_file, &VellumoraApp::replace_config_file,
        &VellumoraApp::filename_config_file, &VellumoraApp::string_style_config_file};
    static_assert(paths.size() == model::rule_kind_count);
    return this->*paths[static_cast<std::size_t>(kind)];
}

void VellumoraApp::load_folder_config()
{
    const model::FolderMemoryRead read = model::load_folder_config(folder_config_file);
    if (read.error) {
        write_stdout_line("加载文件夹配置时出错: " + *read.error);
    }
    // Taken over even after an error, with whatever folders the read returned.
    last_open_folder = read.folders.last_open_folder;
    last_output_folder = read.folders.last_output_folder;
}

void VellumoraApp::save_folder_config()
{
    // A failure is only printed, so it does not hold up closing the window.
    if (const auto error =
            model::save_folder_config(folder_config_file, {last_open_folder, last_output_folder})) {
        write_stdout_line("保存文件夹配置时出错: " + *error);
    }
}

void VellumoraApp::load_config()
{
    const std::filesystem::path& heading_library = library_path(model::RuleKind::heading);
    std::error_code error;
    // A missing library is not an error; a failing check also counts as missing, because this
    // overload reports through the code instead of throwing.
    if (!std::filesystem::exists(heading_library, error)) {
        return;
    }
    const model::LibraryRead read = model::read_rule_library(
        model::rule_kind_info(model::RuleKind::heading), heading_library, true);
    if (read.error) {
        dialogs_->error(QStringLiteral("错误"), QStringLiteral("加载标题正则规则时出错: ") +
                                                    QString::fromStdString(*read.error));
        return;
    }
    // Only the number of rules is used; the rules themselves are dropped when this method returns.
    log(QStringLiteral("已加载 %1 条标题正则规则").arg(read.rules.size()));
}

void VellumoraApp::load_history_steps()
{
    // Cleared first, so a missing or unreadable file leaves an empty history rather than old
    // entries.
    history_steps.clear();
    std::error_code error;
    if (!std::filesystem::exists(history_steps_file, error)) {
        return;
    }
    history::HistoryLoad loaded = history::load_history_steps(history_steps_file);
    // Checked apart from the error, so the user learns where the unreadable file went before the
    // error box appears.
    if (loaded.kept_aside) {
        log(QStringLiteral("无法读取的历史文件已另存为: ") +
            QString::fromStdString(*loaded.kept_aside));
    }
    if (loaded.error) {
        dialogs_->error(QStringLiteral("错误"), QStringLiteral("加载历史步骤时出错: ") +
                                                    QString::fromStdString(*loaded.error));
        return;
    }
    history_steps = std::move(loaded.entries);
    log(QStringLiteral("已加载 %1 个历史步骤").arg(history_steps.size()));
}

// Returning true ends the event here; false passes it on to the watched object.
bool VellumoraApp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == root && event->type() == QEvent::Close) {
        if (!may_close()) {
            // Both steps count: ignore() tells Qt that the close is refused, and returning true
            // keeps the window from handling the event itself.
            event->ignore();
            return true;
        }
        on_closing();
        return false;
    }
    if (watched == root && (event->type() == QEvent::DragEnter || event->type() == QEvent::Drop)) {
        // QDragEnterEvent derives from QDropEvent, so one cast serves both event types.
        auto* drop = static_cast<QDropEvent*>(event);
        QStringList paths;
        for (const QUrl& url : drop->mimeData()->urls()) {
            if (url.isLocalFile()) {
                paths << url.toLocalFile();
            }
        }
        // A drag without local files, such as a web link, or one during a run is not accepted
        // here.
        if (paths.isEmpty() || run_in_progress()) {
            return false;
        }
        // The drag has to be accepted on entering, or Qt would not deliver the drop; documents are
        // added only on the drop itself.
        drop->acceptProposedAction();
        if (event->type() == QEvent::Drop) {
            add_documents(paths);
        }
        return true;
    }
    if (watched == steps_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool edit = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Without a selected step the key stays with the tree, so the user gets no warning box for
        // a stray key press.
        if ((edit || key == Qt::Key_Delete) && first_selected_step()) {
            edit ? edit_step() : delete_step();
            return true;
        }
        return false;
    }
    // Guards the cast below, which is valid only for widgets.
    if (!watched->isWidgetType()) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Enter) {
        if (identification_mode) {
            _show_element_info(widget);
        } else if (widget == identification_button) {
            _show_tooltip(widget, QStringLiteral("元素识别模式开启"));
        }
    } else if (event->type() == QEvent::Leave) {
        // In identification mode, leaving hides the tooltip only for widgets with recorded
        // information; otherwise only the mode's own button counts.
        if (identification_mode ? identification_infos_.contains(widget)
                                : widget == identification_button) {
            _hide_tooltip();
        }
    }
    // Hover events are only observed; the widget still receives them.
    return false;
}

}  // namespace vellumora::app
