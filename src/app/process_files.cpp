// The button "开始处理": the checks, the question, the output folder, then
// the run in the background with its progress, its stop and its summary.
#include "app/background_run.h"
#include "app/vellumora_app.h"

#include "dialogs/preview/preview_dialog.h"
#include "model/step_types.h"
#include "platform/paths.h"
#include "processing/batch_job.h"
#include "processing/run_lines.h"

#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>

#include <exception>

namespace vellumora::app {
namespace {

// Drops the part second and counts minutes past an hour: 65,999 ms gives "01:05" and 3,725,000 ms
// gives "62:05".
QString elapsed_text(qint64 milliseconds)
{
    const qint64 seconds = milliseconds / 1000;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

bool VellumoraApp::has_documents_and_steps()
{
    if (selected_files.empty()) {
        dialogs_->warning(QStringLiteral("警告"), QStringLiteral("请先选择要处理的文件"));
        return false;
    }
    if (steps.empty()) {
        dialogs_->warning(QStringLiteral("警告"), QStringLiteral("请先添加处理步骤"));
        return false;
    }
    return true;
}

void VellumoraApp::process_files()
{
    // The same button starts and stops, so a click while run_ is set means stop. This test has to
    // come before the checks and the question.
    if (run_) {
        stop_processing();
        return;
    }
    if (!has_documents_and_steps()) {
        return;
    }
    if (!dialogs_->ask_yes_no(
            QStringLiteral("确认"),
            QStringLiteral("确定要处理 %1 个文件吗？").arg(selected_files.size()))) {
        return;
    }
    // Only a writing run needs the folder, so preview_files skips this step. A returned string is
    // the error, and an empty result means the run can start.
    if (const auto folder_error =
            platform::create_folder(platform::path_from_utf8(output_folder))) {
        dialogs_->error(QStringLiteral("错误"), QStringLiteral("创建输出文件夹失败: ") +
                                                    QString::fromStdString(*folder_error));
        return;
    }
    start_run(processing::RunMode::write);
}

void VellumoraApp::preview_files()
{
    // start_run assigns run_, so a preview must not begin while another run is held there.
    if (!run_ && has_documents_and_steps()) {
        start_run(processing::RunMode::preview);
    }
}

// Only asks for the stop: run_ stays set until the run reports its end and end_run lets it go.
// Repeated calls do nothing.
void VellumoraApp::stop_processing()
{
    if (!run_ || run_->stop_requested()) {
        return;
    }
    run_->request_stop();
    // Stays disabled while the documents in work finish, until end_run calls set_run_controls,
    // which enables it again.
    start_button->setEnabled(false);
    update_run_status();
}

void VellumoraApp::start_run(processing::RunMode mode)
{
    try {
        // If building the job throws, run_ is never assigned and the controls are still untouched,
        // so the error message is all that is needed.
        run_ = std::make_unique<BackgroundRun>(std::make_unique<processing::BatchJob>(
            selected_files, steps, output_folder, processing::default_parallel_documents(),
            docx::MemoryBudget::default_limit, mode));
    } catch (const std::exception& failure) {
        dialogs_->error(QStringLiteral("错误"),
                        QStringLiteral("处理文件时出错: ") + QString::fromUtf8(failure.what()));
        return;
    }
    run_mode_ = mode;
    // A preview writes nothing, so its lines stay out of the log.
    if (mode != processing::RunMode::preview) {
        connect(run_.get(), &BackgroundRun::logged, this, &VellumoraApp::log_lines);
    }
    // Every signal is connected before start(), so that no early report is lost. These connections
    // go away with the run object.
    connect(run_.get(), &BackgroundRun::progressed, this, &VellumoraApp::show_run_progress);
    connect(run_.get(), &BackgroundRun::finished, this, &VellumoraApp::finish_run);
    connect(run_.get(), &BackgroundRun::failed, this, [this](const QString& error) {
        // Must come before close(), because may_close refuses while run_ is set.
        end_run();
        if (close_after_run_) {
            root->close();
            return;
        }
        dialogs_->error(QStringLiteral("错误"), QStringLiteral("处理文件时出错: ") + error);
    });
    run_done_ = 0;
    run_total_ = static_cast<int>(selected_files.size());
    run_file_.clear();
    progress_bar->setRange(0, run_total_);
    progress_bar->setValue(0);
    progress_bar->setVisible(true);
    set_run_controls(true);
    run_clock_.start();
    // The timer outlives each run, so without UniqueConnection every new run would add one more
    // call per tick.
    connect(&status_clock_, &QTimer::timeout, this, &VellumoraApp::update_run_status,
            Qt::UniqueConnection);
    status_clock_.start(1000);
    run_->start();
}

void VellumoraApp::show_run_progress(int done, int total, const QString& file)
{
    run_done_ = done;
    run_total_ = total;
    progress_bar->setRange(0, total);
    progress_bar->setValue(done);
    // An empty name moves the bar only and keeps the last file name in the status line.
    if (!file.isEmpty()) {
        run_file_ = file;
        update_run_status();
    }
}

void VellumoraApp::update_run_status()
{
    if (!run_) {
        return;
    }
    // The count names the document in work, not the finished ones: with 2 of 48 done the text
    // shows 3/48.
    const QString elapsed = elapsed_text(run_clock_.elapsed());
    status_var->setText(run_->stop_requested()
                            ? QStringLiteral("正在停止: 等待处理中的文件完成, 已用时 %1").arg(elapsed)
                            : QStringLiteral("正在处理: %1 (%2/%3), 已用时 %4")
                                  .arg(run_file_)
                                  .arg(run_done_ + 1)
                                  .arg(run_total_)
                                  .arg(elapsed));
}

void VellumoraApp::finish_run(int succeeded, int failed, int not_started)
{
    // The time and the results are taken first, since end_run gives up run_.
    const qint64 elapsed = run_clock_.elapsed();
    std::vector<processing::DocumentResult> results = run_->results();
    end_run();
    // When the window is waiting to close, a finished preview is not shown but falls through to
    // the close below.
    if (run_mode_ == processing::RunMode::preview && !close_after_run_) {
        status_var->setText(QStringLiteral("预览完成, 用时 ") + elapsed_text(elapsed));
        show_preview(std::move(results));
        return;
    }
    const QString summary = QString::fromStdString(
        processing::summary_line({.succeeded = succeeded, .failed = failed, .not_started = not_started}));
    status_var->setText(summary + QStringLiteral(", 用时 ") + elapsed_text(elapsed));
    if (close_after_run_) {
        root->close();
        return;
    }
    // A stop that came too late to hold back any document leaves not_started at 0, and the title
    // then says the run is complete.
    const QString title = not_started > 0 ? QStringLiteral("已停止") : QStringLiteral("完成");
    if (failed > 0) {
        dialogs_->warning(title, summary + QStringLiteral("\n失败的原因见处理日志。"));
    } else {
        dialogs_->information(title, summary);
    }
}

void VellumoraApp::end_run()
{
    status_clock_.stop();
    // This runs inside a slot called by the run's own signal, so the object is deleted later from
    // the event loop. release() empties run_ at once, which makes the other methods see no run.
    run_.release()->deleteLater();
    set_run_controls(false);
}

void VellumoraApp::show_preview(std::vector<processing::DocumentResult> results)
{
    QStringList labels;
    for (const model::Step& step : steps) {
        const model::StepTypeInfo* info = model::find_step_type(step);
        // An unknown step gets an empty label, so that labels and steps keep the same positions.
        labels << (info != nullptr ? QString::fromUtf8(info->log_label.data(),
                                                       static_cast<qsizetype>(info->log_label.size()))
                                   : QString());
    }
    // Deleting the old dialog fires its destroyed handler, which clears preview_dialog_. That has
    // to happen before the new pointer is stored, or the new one would be lost.
    delete preview_dialog_;
    preview_dialog_ = new dialogs::PreviewDialog(std::move(results), labels, root);
    preview_dialog_->setAttribute(Qt::WA_DeleteOnClose);
    preview_dialog_->setModal(true);
    connect(preview_dialog_, &QObject::destroyed, this, [this] { preview_dialog_ = nullptr; });
    connect(preview_dialog_, &dialogs::PreviewDialog::start_requested, this,
            &VellumoraApp::process_files);
    preview_dialog_->show();
}

// True only when no run is held. After a yes the answer is still false, and the end of the run
// closes the window; further attempts meanwhile ask nothing.
bool VellumoraApp::may_close()
{
    if (!run_) {
        return true;
    }
    if (!close_after_run_ &&
        dialogs_->ask_yes_no(QStringLiteral("确认"),
                             QStringLiteral("正在处理文件。停止处理并关闭窗口吗？\n"
                                            "处理中的文件会先完成。"))) {
        close_after_run_ = true;
        stop_processing();
    }
    return false;
}

void VellumoraApp::set_run_controls(bool running)
{
    for (QPushButton* button : locked_during_run_) {
        button->setEnabled(!running);
    }
    start_button->setText(running ? QStringLiteral("停止处理") : QStringLiteral("开始处理"));
    start_button->setAccessibleName(start_button->text());
    start_button->setEnabled(true);
}

}  // namespace vellumora::app
