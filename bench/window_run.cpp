// vellumora-bench-window: a run in the window over many small documents, as
// the window now does it (in the background, one document per core) beside
// the former way (one document after another on the window's own thread,
// logging into the window). Prints the times and their ratio.
#include "app/vellumora_app.h"
#include "dialogs/silent_dialogs.h"
#include "model/step.h"
#include "platform/paths.h"
#include "processing/batch_job.h"
#include "synthetic_document.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vellumora;

namespace {

constexpr const char* steps_json = R"([
  {"type": "heading_to_text", "name": "标题转正文"},
  {"type": "remove_automatic_numbering", "name": "移除自动编号"},
  {"type": "set_font", "font": "宋体", "name": "设置字体为 宋体"},
  {"type": "regex_replace", "rules": [["(\\d+)年", "\\1 年", ""]], "name": "正则查找与替换"},
  {"type": "regex_string_style", "rules": [["总则", "黑体", "14", "红色", true, false, false, "黄色", ""]], "name": "正则匹配字符串样式"}
])";

// The former way: the job on the window's thread, each line into the log
// and the window redrawn after each document.
class InlineObserver : public processing::RunObserver {
public:
    explicit InlineObserver(app::VellumoraApp& app) : app_(app) {}
    void log(const std::string& message) override { app_.log(QString::fromStdString(message)); }
    void redraw() override { QCoreApplication::processEvents(); }

private:
    app::VellumoraApp& app_;
};

double seconds_since(const QElapsedTimer& clock) { return clock.nsecsElapsed() / 1e9; }

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const fs::path work = fs::temp_directory_path() / ("vellumora-bench-window-" +
                                                       std::to_string(::getpid()));
    qputenv("VELLUMORA_CONFIG_DIR", QByteArray::fromStdString((work / "config").string()));
    fs::create_directories(work / "config");
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int paragraphs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    const int repeats = 5;

    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
        const fs::path path = work / "in" / ("doc_" + std::to_string(i) + ".docx");
        fs::create_directories(path.parent_path());
        bench::write_synthetic_document(path, paragraphs, static_cast<unsigned>(i + 1));
        files.push_back(platform::path_to_utf8(path));
    }
    std::vector<model::Step> steps;
    for (const auto& member : model::Json::parse(steps_json)) {
        steps.emplace_back(member);
    }

    QMainWindow root;
    app::VellumoraApp app(&root, std::make_unique<dialogs::SilentDialogs>());
    app.selected_files = files;
    app.steps = steps;
    app.output_folder = platform::path_to_utf8(work / "out");
    // The log lines go to standard output too; keep the figures readable.
    std::fflush(stdout);
    const int saved_stdout = ::dup(1);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        return 1;
    }

    double one_thread = 1e300;
    double background = 1e300;
    for (int r = 0; r < repeats; ++r) {
        QElapsedTimer clock;
        clock.start();
        InlineObserver observer(app);
        processing::BatchJob(files, steps, app.output_folder, 1).run(observer);
        one_thread = std::min(one_thread, seconds_since(clock));

        clock.restart();
        app.process_files();
        if (!QTest::qWaitFor([&] { return !app.run_in_progress(); }, 3'600'000)) {
            return 1;
        }
        background = std::min(background, seconds_since(clock));
        app.log_text->clear();
    }

    std::fflush(stdout);
    ::dup2(saved_stdout, 1);
    std::printf("window run of %d documents of %d paragraphs, best of %d, %u cores, %d at once\n",
                count, paragraphs, repeats, std::thread::hardware_concurrency(),
                processing::default_parallel_documents());
    std::printf("  one thread, on the window's thread: %8.3f s\n", one_thread);
    std::printf("  in the background:                  %8.3f s\n", background);
    std::printf("  ratio:                              %8.3f\n", background / one_thread);
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return 0;
}
