// The button "开始处理": the checks, the question, the output folder and the run.
#include "app/vellumora_app.h"

#include "platform/paths.h"
#include "processing/batch_job.h"

#include <QCoreApplication>
#include <QEvent>

#include <exception>

namespace vellumora::app {
namespace {

// While a run goes on the window redraws but takes no input. Qt's
// ExcludeUserInputEvents would only postpone clicks and keys until after the
// run (a second press of "开始处理" would then start a second run), so input
// is delivered and dropped instead, together with close requests.
class InputBlocker : public QObject {
public:
    InputBlocker() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputBlocker() override
    {
        QCoreApplication::processEvents();
        QCoreApplication::instance()->removeEventFilter(this);
    }
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::Wheel:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::Close:
                return true;
            default:
                return false;
        }
    }
};

class WindowRunObserver : public processing::RunObserver {
public:
    explicit WindowRunObserver(VellumoraApp& app) : app_(app) {}
    void log(const std::string& message) override { app_.log(QString::fromStdString(message)); }
    void redraw() override { QCoreApplication::processEvents(); }

private:
    VellumoraApp& app_;
};

}  // namespace

void VellumoraApp::process_files()
{
    if (selected_files.empty()) {
        dialogs_->warning(QStringLiteral("警告"), QStringLiteral("请先选择要处理的文件"));
        return;
    }
    if (steps.empty()) {
        dialogs_->warning(QStringLiteral("警告"), QStringLiteral("请先添加处理步骤"));
        return;
    }
    if (!dialogs_->ask_yes_no(
            QStringLiteral("确认"),
            QStringLiteral("确定要处理 %1 个文件吗？").arg(selected_files.size()))) {
        return;
    }
    if (const auto folder_error =
            platform::create_folder(platform::path_from_utf8(output_folder))) {
        dialogs_->error(QStringLiteral("错误"), QStringLiteral("创建输出文件夹失败: ") +
                                                    QString::fromStdString(*folder_error));
        return;
    }
    WindowRunObserver observer(*this);
    try {
        const InputBlocker no_input;
        processing::BatchJob(selected_files, steps, output_folder).run(observer);
    } catch (const std::exception& failure) {
        // The run contains each document's failure; anything else must still
        // not end the program.
        dialogs_->error(QStringLiteral("错误"),
                        QStringLiteral("处理文件时出错: ") + QString::fromUtf8(failure.what()));
        return;
    }
    dialogs_->information(QStringLiteral("完成"), QStringLiteral("文件处理完成！"));
}

}  // namespace vellumora::app
