/*
 * Carries out a whole batch run: it parses the options, loads the steps from a file, the history
 * or a preset, checks them and the output folder, processes the documents, and writes the optional
 * report. Everything up to the folder check can still refuse the run with status 2 before a
 * document is touched. From then on the observer links the parts: the batch job reports to it, it
 * prints the log and the progress, and the results it collects feed the report.
 */
#include "cli/run_command.h"

#include "cli/run_options.h"
#include "cli/run_report.h"
#include "history/history_entry.h"
#include "history/history_store.h"
#include "json/json_io.h"
#include "model/config_files.h"
#include "model/presets.h"
#include "platform/config_dir.h"
#include "platform/error.h"
#include "platform/file_access.h"
#include "platform/log_line.h"
#include "platform/paths.h"
#include "platform/phase_times.h"
#include "platform/terminal.h"
#include "processing/batch_job.h"
#include "processing/run_lines.h"
#include "processing/step_check.h"

#include <chrono>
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

// Takes the first entry of that name, so later duplicates are out of reach. A configuration folder
// that could not be created is only mentioned; a history that reports a load error ends the
// search.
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
            // Only the matching entry is turned into steps, so a damaged entry under another name
            // does not get in the way. The error is rethrown with the name, which the inner
            // message may lack.
            try {
                return history::entry_steps(entry);
            } catch (const std::exception& e) {
                throw Error("历史步骤 '" + name + "' 无法使用: " + e.what());
            }
        }
    }
    throw Error("没有名为 '" + name + "' 的历史步骤");
}

std::vector<model::Step> steps_from_preset(const std::string& name)
{
    if (const model::Preset* preset = model::find_preset(name)) {
        return preset->steps;
    }
    throw Error("没有名为 '" + name + "' 的内置方案 (内置方案: " + model::preset_names() + ")");
}

// Relies on parse_run_options having let exactly one of the three sources through. With neither a
// history name nor a preset name, the steps file is therefore set.
std::vector<model::Step> load_steps(const RunOptions& options)
{
    if (!options.history_name.empty()) {
        return steps_from_history(options.history_name);
    }
    if (!options.preset_name.empty()) {
        return steps_from_preset(options.preset_name);
    }
    try {
        return steps_from_array(json::read_file(platform::path_from_utf8(options.steps_file)),
                                "步骤文件");
    } catch (const std::exception& e) {
        throw Error("读取步骤文件 " + options.steps_file + " 时出错: " + e.what());
    }
}

// Prints the log to `out`, keeps each document's result for the report,
// and on a terminal keeps one line on standard error that says how far the
// run is ("[37/200] 文件名"), cleared around every log line. With
// `failures_to_stderr`, a failed document's line goes to standard error too.
class PrintingObserver : public processing::RunObserver {
public:
    PrintingObserver(std::ostream& out, bool failures_to_stderr)
        : out_(out),
          progress_shown_(platform::is_terminal(stderr)),
          failures_to_stderr_(failures_to_stderr)
    {
    }
    ~PrintingObserver() override { clear_progress(); }
    PrintingObserver(const PrintingObserver&) = delete;
    PrintingObserver& operator=(const PrintingObserver&) = delete;

    void log(const std::string& message) override
    {
        // The progress line has no line break, so it must go before the message is written, or the
        // two would share a line when both streams show on one terminal. Afterwards it is drawn
        // again below the message.
        clear_progress();
        out_ << platform::format_log_line(message) << std::endl;
        show_progress();
    }
    void redraw() override {}
    void progress(std::size_t done, std::size_t total, const std::string& file) override
    {
        // The old text is cleared while progress_ still holds it, because clear_progress does
        // nothing once the text is empty. `done` counts finished documents, so 36 of 200 shows as
        // "[37/200]", the one in hand. An empty file name leaves no progress line.
        clear_progress();
        progress_ = file.empty() ? std::string()
                                 : "[" + std::to_string(done + 1) + "/" + std::to_string(total) +
                                       "] " + file;
        show_progress();
    }
    void document_done(const processing::DocumentResult& result) override
    {
        if (failures_to_stderr_ && !result.succeeded) {
            std::cerr << processing::document_failed_line(
                             processing::document_file_name(result.input), result.error)
                      << std::endl;
        }
        // Failed documents are kept as well, in the order they are reported, and the report lists
        // them in that order.
        results.push_back(result);
    }

    std::vector<processing::DocumentResult> results;

private:
    void show_progress()
    {
        if (progress_shown_ && !progress_.empty()) {
            std::fputs(progress_.c_str(), stderr);
            std::fflush(stderr);
        }
    }
    void clear_progress()
    {
        if (progress_shown_ && !progress_.empty()) {
            // Goes back to the first column and erases to the end of the line, which wipes the old
            // text even when the next one is shorter.
            std::fputs("\r\x1b[K", stderr);
            std::fflush(stderr);
        }
    }

    std::ostream& out_;
    const bool progress_shown_;
    const bool failures_to_stderr_;
    std::string progress_;
};

// The report replaces its file atomically, or goes to standard output.
void write_report(const std::string& target, const json::Json& report)
{
    if (target == "-") {
        std::cout << json::dump(report, 2) << std::endl;
    } else {
        json::write_file(platform::path_from_utf8(target), report, 2);
    }
}

// Gives the reason the folder cannot be written to, or nothing when it can be used. An Error
// thrown on the way, as for a path that cannot be converted, counts as such a reason too, so the
// caller has one case to handle.
std::optional<std::string> unusable_output_folder(const std::string& folder)
{
    try {
        return platform::unwritable_folder_reason(platform::path_from_utf8(folder));
    } catch (const Error& e) {
        return e.what();
    }
}

// A refusal before the run: one line, and the usage is a --help away.
int refuse(const std::string& line, bool point_to_help)
{
    std::cerr << line << (point_to_help ? " (用法见 vellumora-cli run --help)" : "") << std::endl;
    return 2;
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
    } catch (const std::exception& e) {
        return refuse(e.what(), true);
    }
    try {
        steps = load_steps(options);
    } catch (const std::exception& e) {
        return refuse(e.what(), false);
    }
    if (steps.empty()) {
        return refuse("步骤列表为空", false);
    }
    if (const auto fault = processing::check_step_list(steps)) {
        return refuse(fault->line(), false);
    }
    // A dry run writes no outputs, so it may name a folder that could not be written to.
    if (!options.dry_run) {
        if (const auto reason = unusable_output_folder(options.output_folder)) {
            return refuse("输出文件夹 " + options.output_folder + " 无法写入: " + *reason, false);
        }
    }

    // Taken after all the checks, so the elapsed time covers the run and not the loading of steps.
    // The steady clock keeps it right when the system time is changed meanwhile.
    const auto started = std::chrono::steady_clock::now();
    // With the report on standard output, the log goes to standard error.
    // Otherwise a script that reads standard output as a file still finds
    // each failure on standard error.
    const bool log_on_stderr = options.report_file == "-";
    // Three cases: with "--report -" the log is on standard error already, so failures are not
    // repeated there; with standard output sent to a file or pipe, each failure is repeated on
    // standard error; with standard output on a terminal, the log alone shows it.
    PrintingObserver observer(log_on_stderr ? std::cerr : std::cout,
                              !log_on_stderr && !platform::is_terminal(stdout));
    const processing::BatchSummary summary =
        processing::BatchJob(options.documents, steps, options.output_folder, options.jobs,
                             options.memory_limit,
                             options.dry_run ? processing::RunMode::dry_run
                                             : processing::RunMode::write,
                             {options.author, {}})
            .run(observer);
    observer.log(processing::summary_line(summary));
    if (const std::string phases = platform::phase_times_line(); !phases.empty()) {
        std::fprintf(stderr, "%s\n", phases.c_str());
    }
    if (!options.report_file.empty()) {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
        // The documents are done by now, so a report that cannot be written undoes nothing, but it
        // turns the status into 1 even when every document succeeded.
        try {
            write_report(options.report_file,
                         run_report(observer.results, summary, options.dry_run, elapsed.count()));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "写入报告时出错: %s\n", e.what());
            return 1;
        }
    }
    return summary.failed == 0 ? 0 : 1;
}

}  // namespace vellumora::cli
