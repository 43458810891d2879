#pragma once

#include "dialogs/dialog_context.h"
#include "history/history_store.h"
#include "model/rule_library.h"
#include "model/step.h"
#include "processing/batch.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QDialog;
class QKeySequence;
class QLabel;
class QMenu;
class QMainWindow;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace vellumora::dialogs {
class HistoryChooser;
class PreviewDialog;
class SettingsDialog;
class StepConfigDialog;
}  // namespace vellumora::dialogs

namespace vellumora::app {

class BackgroundRun;

// What the identification mode shows about one widget.
struct IdentificationInfo {
    QString name;
    QString type;
    QString path;
    QString code_name;
};

// The application object: owns the program's state, the main window's
// contents and every dialog, and offers one operation per user action.
class VellumoraApp : public QObject {
    Q_OBJECT

public:
    // Runs the whole start-up on `root`. Message boxes and choosers go
    // through `dialogs`.
    VellumoraApp(QMainWindow* root, std::unique_ptr<dialogs::UserDialogs> dialogs);
    ~VellumoraApp() override;

    dialogs::UserDialogs& dialogs() { return *dialogs_; }
    // What the program's dialogs are given: the main window, the message
    // boxes, log() and the fonts.
    const dialogs::DialogContext& dialog_context() const { return dialog_context_; }

    // "[HH:MM:SS] message" to standard output and the log area; the message
    // alone to the status bar.
    void log(const QString& message);
    // Several lines at once, as log() writes each.
    void log_lines(const QStringList& messages);

    // The main window's close request.
    void on_closing();

    void select_files();
    // A new choice of documents, as the chooser or the command line gives
    // them (relative to the working directory); not empty.
    void choose_documents(const QStringList& documents);
    // Dropped files and folders join the chosen documents: .docx and .docm
    // files, and those of each folder sorted by name; a document already
    // chosen is skipped, other files are named in one warning.
    void add_documents(const QStringList& dropped);
    // Takes the documents at these positions of selected_files out of the choice.
    void remove_documents(std::vector<std::size_t> positions);
    void show_files_dialog();
    // The list of chosen documents, placed and filled but not yet shown.
    std::unique_ptr<QDialog> build_files_dialog();
    void select_output_folder();

    // The step configuration dialog; its rule panels and pickers are
    // reached through step_config_dialog().
    void open_step_config_dialog();
    void init_step_params_frame_in_dialog();
    void on_step_type_selected_in_dialog();
    void add_step_from_dialog();
    dialogs::StepConfigDialog& step_config_dialog() { return *step_config_dialog_; }

    void update_steps_tree();
    void update_step_numbers();
    void delete_step();
    void move_step_up();
    void move_step_down();
    // The step dialog filled with the selected Step; "保存修改" changes it in place.
    void edit_step();
    // A copy of the selected Step, inserted after it.
    void copy_step();
    // The step list's context menu for the row under `position` (viewport
    // coordinates), which it selects: "编辑步骤", "复制步骤", "删除步骤".
    std::unique_ptr<QMenu> build_step_menu(const QPoint& position);

    // Starts a run in the background; during a run the same button stops it.
    void process_files();
    // The documents in progress are finished, no other is started.
    void stop_processing();
    // Runs the steps over the chosen documents without writing and shows
    // what they would change.
    void preview_files();
    dialogs::PreviewDialog* preview_dialog() const { return preview_dialog_; }
    bool run_in_progress() const { return run_ != nullptr; }

    void open_settings_dialog();
    // The settings dialog with its tabs, placed but not yet shown.
    std::unique_ptr<QDialog> build_settings_dialog();

    void load_history_steps_to_main();
    // The history chooser, placed and filled but not yet shown.
    std::unique_ptr<dialogs::HistoryChooser> build_history_chooser();

    void save_steps_as_history();
    // Writes the whole history; a failure shows an error box unless `silent`.
    void save_history_steps(bool silent = false);

    void toggle_identification_mode();
    QString _get_widget_path(QWidget* widget) const;
    void _show_element_info(QWidget* widget);
    void _show_tooltip(QWidget* widget, const QString& text);
    void _hide_tooltip();
    // The members that hold main-window widgets, in the order they were created.
    std::vector<std::pair<QString, QWidget*>> member_widgets() const;
    const IdentificationInfo* identification_info(QWidget* widget) const;

    // State.
    QMainWindow* root;
    std::vector<std::string> selected_files;
    std::string output_folder;
    std::filesystem::path app_dir;
    std::filesystem::path config_dir;
    std::filesystem::path config_file;
    std::filesystem::path replace_config_file;
    std::filesystem::path filename_config_file;
    std::filesystem::path string_style_config_file;
    std::filesystem::path history_steps_file;
    std::filesystem::path folder_config_file;
    // One of the four library paths above.
    const std::filesystem::path& library_path(model::RuleKind kind) const;
    // library_path() for the dialogs that read or write the rule libraries.
    dialogs::LibraryPaths library_paths() const;
    std::string last_open_folder;
    std::string last_output_folder;
    std::vector<model::Step> steps;
    std::vector<std::string> fonts;
    std::vector<history::HistoryEntry> history_steps;
    bool identification_mode = false;
    // The settings dialog's working state.
    std::unique_ptr<dialogs::SettingsDialog> settings_dialog;

    // Main window widgets other operations use.
    QPushButton* identification_button = nullptr;
    QLabel* file_count_label = nullptr;
    QLabel* output_folder_label = nullptr;
    QTreeWidget* steps_tree = nullptr;
    QPlainTextEdit* log_text = nullptr;
    QLabel* status_var = nullptr;
    QPushButton* start_button = nullptr;
    QProgressBar* progress_bar = nullptr;
    QWidget* _tooltip_window = nullptr;
    QLabel* _tooltip_label = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void create_widgets();
    QWidget* create_title_row();
    QWidget* create_file_panel();
    QWidget* create_step_panel();
    QWidget* create_log_panel();
    QPushButton* create_button(const QString& caption, void (VellumoraApp::*operation)());
    // `keys` press the button while the main window is active; its tooltip
    // names them.
    void add_shortcut(QPushButton* button, const QKeySequence& keys);

    void load_config();
    void load_history_steps();
    void load_folder_config();
    void save_folder_config();
    // The document chooser opens next in this document's folder.
    void remember_document_folder(const std::string& document);
    // The count label, the log line and a progress bar cleared of the last run.
    void show_document_choice(const QString& message);

    void fill_steps_tree(bool renumbered);

    // Warns when there is nothing to run.
    bool has_documents_and_steps();
    void start_run(processing::RunMode mode);
    void show_preview(std::vector<processing::DocumentResult> results);
    void show_run_progress(int done, int total, const QString& file);
    void update_run_status();
    void finish_run(int succeeded, int failed, int not_started);
    void end_run();
    // Whether the window may close now; during a run it asks to stop first.
    bool may_close();
    void set_run_controls(bool running);
    std::optional<int> first_selected_step() const;

    void _enable_element_identification();
    void _disable_element_identification();
    void show_tooltip_at(QWidget* widget, const QString& text, QSize assumed);

    // The main step list as the step dialog and the history chooser change it.
    dialogs::MainSteps main_steps();

    std::unique_ptr<dialogs::UserDialogs> dialogs_;
    // What every dialog may use; it refers to dialogs_, root, log() and fonts.
    dialogs::DialogContext dialog_context_;
    std::unique_ptr<dialogs::StepConfigDialog> step_config_dialog_;
    QHash<QWidget*, IdentificationInfo> identification_infos_;
    // The widgets the mode watches; a widget destroyed meanwhile drops out.
    std::vector<QPointer<QWidget>> identified_widgets_;

    // The run in progress, if any, and what its status line shows.
    std::unique_ptr<BackgroundRun> run_;
    // Buttons that would change the documents, the steps or the libraries.
    std::vector<QPushButton*> locked_during_run_;
    QElapsedTimer run_clock_;
    QTimer status_clock_;
    QString run_file_;
    int run_done_ = 0;
    int run_total_ = 0;
    bool close_after_run_ = false;
    processing::RunMode run_mode_ = processing::RunMode::write;
    // The open preview, if any; cleared when it closes.
    dialogs::PreviewDialog* preview_dialog_ = nullptr;
};

// Where the tooltip goes beside `widget` (screen coordinates), moved to the
// left or above when a tooltip of `assumed` size would leave the screen.
QPoint fit_tooltip(const QRect& widget, const QSize& screen, const QSize& assumed);

}  // namespace vellumora::app
