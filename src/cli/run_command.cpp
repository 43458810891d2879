#include "cli/run_command.h"

#include "cli/run_options.h"
#include "history/history_entry.h"
#include "history/history_store.h"
#include "json/json_io.h"
#include "model/config_files.h"
#include "platform/config_dir.h"
#include "platform/error.h"
#include "platform/log_line.h"
#include "platform/paths.h"
#include "processing/batch_job.h"
#include "processing/run_lines.h"

#include <cstdio>
#include <iostream>

namespace vellumora::cli {

namespace {

// Flushed at once, so that a script reading the output follows the run.
void print_line(const std::string& line) { std::cout << line << std::endl; }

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
    if (paths.creation_failure) {
        print_line(*paths.creation_failure);
    }
    const history::HistoryLoad load =
        history::load_history_steps(model::config_files(paths.config_dir).history_steps_file);
    if (load.error) {
        throw Error("加载历史步骤时出错: " + *load.error);
    }
    for (const history::HistoryEntry& entry : load.entries) {
        if (history::entry_name(entry) == name) {
            try {
                return history::entry_steps(entry);
            } catch (const std::exception& e) {
                throw Error("历史步骤 '" + name + "' 无法使用: " + e.what());
            }
        }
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
        print_line(platform::format_log_line(message));
    }
    void redraw() override {}
};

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

    if (const auto error =
            platform::create_folder(platform::path_from_utf8(options.output_folder))) {
        std::fprintf(stderr, "创建输出文件夹失败: %s\n", error->c_str());
        return 1;
    }

    PrintingObserver observer;
    const processing::BatchSummary summary =
        processing::BatchJob(options.documents, steps, options.output_folder, options.jobs,
                             options.memory_limit)
            .run(observer);
    print_line(platform::format_log_line(processing::summary_line(summary)));
    return summary.failed == 0 ? 0 : 1;
}

}  // namespace vellumora::cli
