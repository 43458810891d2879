#include "cli/run_command.h"

#include "cli/run_options.h"
#include "history/history_store.h"
#include "json/json_io.h"
#include "platform/config_dir.h"
#include "platform/error.h"
#include "platform/log_line.h"
#include "platform/paths.h"
#include "processing/batch.h"
#include "processing/output_guard.h"
#include "processing/prepared_steps.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

namespace vellumora::cli {

namespace {

std::vector<model::Step> steps_from_array(const json::Json& array, const std::string& source)
{
    if (!array.is_array()) {
        throw Error(source + " 不是 Step 对象组成的数组");
    }
    std::vector<model::Step> steps;
    for (const json::Json& member : array) {
        if (!member.is_object()) {
            throw Error(source + " 中有不是对象的步骤: " + member.dump());
        }
        steps.emplace_back(member);
    }
    return steps;
}

std::vector<model::Step> steps_from_history(const std::string& name)
{
    const platform::ConfigPaths paths = platform::resolve_config_paths();
    const history::HistoryLoad load = history::load_history_steps(paths.history_steps_file);
    if (load.error) {
        throw Error("加载历史步骤时出错: " + *load.error);
    }
    for (const history::HistoryEntry& entry : load.entries) {
        if (!entry.is_object() || entry.value("name", json::Json()) != name) {
            continue;
        }
        // A bare Step is a history entry of one step.
        if (entry.contains("type")) {
            return {model::Step(entry)};
        }
        return steps_from_array(entry.value("steps", json::Json()), "历史步骤 '" + name + "'");
    }
    throw Error("没有名为 '" + name + "' 的历史步骤");
}

std::vector<model::Step> load_steps(const RunOptions& options)
{
    if (!options.history_name.empty()) {
        return steps_from_history(options.history_name);
    }
    try {
        return steps_from_array(json::read_file(platform::path_from_utf8(options.steps_file)),
                                "步骤文件");
    } catch (const std::exception& e) {
        throw Error("读取步骤文件 " + options.steps_file + " 时出错: " + e.what());
    }
}

class PrintingObserver : public processing::RunObserver {
public:
    void log(const std::string& message) override
    {
        platform::write_stdout_line(platform::format_log_line(message));
    }
    void redraw() override {}
};

// Keeps one document's lines until the whole document is done, so that
// documents processed side by side never interleave their lines.
class BufferingObserver : public processing::RunObserver {
public:
    void log(const std::string& message) override
    {
        lines.push_back(platform::format_log_line(message));
    }
    void redraw() override {}
    std::vector<std::string> lines;
};

int run_sequentially(const RunOptions& options, const processing::PreparedSteps& steps,
                     const processing::OutputGuard& guard)
{
    PrintingObserver observer;
    bool all_succeeded = true;
    for (const std::string& document : options.documents) {
        all_succeeded &=
            processing::run_document(document, steps, options.output_folder, guard, observer);
    }
    return all_succeeded ? 0 : 1;
}

// Workers take documents in input order; the calling thread prints each
// document's lines as soon as it and every document before it are done.
int run_in_parallel(const RunOptions& options, const processing::PreparedSteps& steps,
                    const processing::OutputGuard& guard)
{
    const std::size_t count = options.documents.size();
    std::vector<BufferingObserver> observers(count);
    std::vector<char> done(count, 0);
    std::vector<char> succeeded(count, 0);
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;

    auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            const bool ok = processing::run_document(options.documents[i], steps,
                                                     options.output_folder, guard, observers[i]);
            const std::lock_guard lock(mutex);
            succeeded[i] = ok;
            done[i] = 1;
            finished.notify_one();
        }
    };
    const std::size_t worker_count = std::min<std::size_t>(options.jobs, count);
    std::vector<std::jthread> workers;
    for (std::size_t w = 0; w < worker_count; ++w) {
        workers.emplace_back(work);
    }

    bool all_succeeded = true;
    for (std::size_t i = 0; i < count; ++i) {
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return done[i] != 0; });
        lock.unlock();
        for (const std::string& line : observers[i].lines) {
            platform::write_stdout_line(line);
        }
        all_succeeded &= succeeded[i] != 0;
    }
    return all_succeeded ? 0 : 1;
}

}  // namespace

int run_command(const std::vector<std::string>& args)
{
    RunOptions options;
    std::vector<model::Step> steps;
    try {
        options = parse_run_options(args);
        if (options.help) {
            std::fputs(run_usage, stdout);
            return 0;
        }
        steps = load_steps(options);
        if (steps.empty()) {
            throw Error("请先添加处理步骤");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n%s", e.what(), run_usage);
        return 2;
    }

    const std::filesystem::path output = platform::path_from_utf8(options.output_folder);
    std::error_code error;
    if (!std::filesystem::exists(output, error)) {
        std::filesystem::create_directories(output, error);
        if (error) {
            std::fprintf(stderr, "创建输出文件夹失败: %s\n", error.message().c_str());
            return 1;
        }
    } else if (!std::filesystem::is_directory(output, error)) {
        std::fprintf(stderr, "输出路径不是文件夹: %s\n", options.output_folder.c_str());
        return 1;
    }

    const processing::PreparedSteps prepared(steps);
    const processing::OutputGuard guard(options.documents);
    if (options.jobs == 1 || options.documents.size() == 1) {
        return run_sequentially(options, prepared, guard);
    }
    return run_in_parallel(options, prepared, guard);
}

}  // namespace vellumora::cli
