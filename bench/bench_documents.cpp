// vellumora-bench-docs: runs vellumora-cli over generated document sets with a
// step list that uses every step type, and prints documents per second, MB/s
// of document.xml and the peak memory of the processing run. Beside it, in the
// same run, vellumora-bare-docx (parse, serialise and copy, no steps) gives the
// yardstick the engine's time is compared with. The one huge document is run
// on one core, on four and on all of them, with the time of each phase.
#include "synthetic_document.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The raw string leaves the backslashes to JSON: "\\d" here reaches the rule as \d. The patterns
// are aimed at what the generator writes: chapter headings such as 第一章 总则, years such as 2012年,
// the word Vellumora and file names that begin with "doc".
constexpr const char* all_steps = R"([
  {"type": "heading_to_text", "name": "标题转正文"},
  {"type": "remove_automatic_numbering", "name": "移除自动编号"},
  {"type": "set_font", "font": "宋体", "name": "设置字体为 宋体"},
  {"type": "regex_heading", "rules": [["^第.章", 1, ""], ["^附件", 2, ""]], "name": "正则匹配标题"},
  {"type": "regex_replace", "rules": [["(\\d+)年", "\\1 年", ""], ["Vellumora", "VELLUMORA", ""]], "name": "正则查找与替换"},
  {"type": "regex_filename", "rules": [["^doc", "out", ""]], "name": "正则修改文件名"},
  {"type": "regex_string_style", "rules": [["总则", "黑体", "14", "红色", true, false, false, "黄色", ""], ["[A-Z]{3,}", "", "", "蓝色", false, true, false, "无", ""]], "name": "正则匹配字符串样式"}
])";

struct DocumentSet {
    std::string name;
    int count;
    int paragraphs;
    fs::path folder;
    std::vector<std::string> files;
    double megabytes = 0;
};

// The status is the child's exit code, or -1 when a signal ended it. The other numbers are meant
// to be read only when it is 0. The peak comes from ru_maxrss, which Linux gives in kilobytes.
struct Measurement {
    double seconds;
    double cpu_seconds;  // user + system, which a busy machine inflates less
    long peak_kb;
    int status;
    std::string phases;  // the CLI's line of phase times, when it wrote one
};

// The first `count` cores this process may run on.
cpu_set_t first_cores(int count)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    // Cores are taken from the allowed mask and not counted from 0: a process bound to cores 2 to
    // 5 that asks for two gets 2 and 3. When fewer are allowed than asked for, all the allowed
    // ones are chosen.
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    }
    return chosen;
}

// Counts the cores in this process's affinity mask, which can be fewer than the machine has, so a
// bench started under a restricted mask does not plan runs on cores it cannot use.
int usable_cores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    return CPU_COUNT(&allowed);
}

// Runs a program as a child process on `cores` cores (0: all), its output
// discarded and its standard error kept in `errors`; wait4 gives the peak
// memory of that one child.
Measurement run_program(std::vector<std::string> args, int cores, const fs::path& errors)
{
    // The pointers lead into the strings of args, which is taken by value so that they are
    // writable and outlive the call to execv. The closing null pointer is how execv finds the end
    // of the list.
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    // The child would write out whatever the parent has buffered.
    std::fflush(stdout);
    // The clock starts before the fork, so the elapsed time includes starting the process as well
    // as its work; both programs pay this alike.
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // Opening the error file for writing empties it, so a phase line left by an earlier run
        // cannot be read as this one's.
        if (std::freopen("/dev/null", "w", stdout) == nullptr ||
            std::freopen(errors.c_str(), "w", stderr) == nullptr) {
            _exit(127);
        }
        // The affinity mask survives execv and is inherited by threads, so the program is confined
        // to these cores from its very first instruction.
        if (cores > 0) {
            const cpu_set_t chosen = first_cores(cores);
            sched_setaffinity(0, sizeof chosen, &chosen);
        }
        // This changes the environment of the child only. The bare program does not read the
        // variable, so its measurements carry no phases.
        setenv("VELLUMORA_PHASE_TIMES", "1", 1);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit ends the child without running the exit handlers or
        // flushing the stdio buffers it inherited from the parent.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // Seconds and microseconds of both kinds are added: 1 s user and 250,000 µs system give 1.25
    // s. Work spread over several threads can make this larger than the elapsed time.
    const double cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::string phases;
    std::ifstream in(errors);
    // The child has ended by now, so the file is complete. If several lines begin with the prefix,
    // the last one is kept.
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("阶段用时")) {
            phases = line;
        }
    }
    return {elapsed.count(), cpu, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            phases};
}

std::vector<std::string> cli_run(const std::string& cli, const fs::path& steps,
                                 const fs::path& output, int jobs,
                                 const std::vector<std::string>& files)
{
    // The jobs value is the only option that differs between the rows; the number of cores is set
    // from outside, by run_program, and does not appear in the command line.
    std::vector<std::string> args{cli,        "run",           "--steps", steps.string(),
                                  "--output", output.string(), "-j",      std::to_string(jobs)};
    args.insert(args.end(), files.begin(), files.end());
    return args;
}

std::vector<std::string> bare_run(const std::string& bare, const fs::path& output,
                                  const std::vector<std::string>& files)
{
    std::vector<std::string> args{bare, output.string()};
    args.insert(args.end(), files.begin(), files.end());
    return args;
}

// Takes the least time, the least CPU time and the highest peak separately, so the result may mix
// runs: 1.2 s with 300 MB and 1.0 s with 250 MB give 1.0 s with 300 MB. The phases belong to the
// fastest run. The first run that fails ends the series, and its measurement is returned with its
// status for the caller to check.
Measurement best_of(int repeats, const fs::path& output, const std::vector<std::string>& args,
                    int cores = 0)
{
    // The times begin far above any real one and the peak at 0, so the first good run replaces
    // them all; this needs at least one repeat.
    Measurement best{1e300, 1e300, 0, 0, {}};
    for (int i = 0; i < repeats; ++i) {
        // Each run starts without the results of the one before. The error file lies beside the
        // output folder, not in it, so it does not depend on a folder that has just been removed.
        fs::remove_all(output);
        const Measurement m = run_program(args, cores, output.parent_path() / "stderr.txt");
        if (m.status != 0) {
            return m;
        }
        // This comparison has to come before the minimum is updated below; afterwards no run could
        // be faster than the best, and the phases would stay empty.
        if (m.seconds < best.seconds) {
            best.phases = m.phases;
        }
        best.seconds = std::min(best.seconds, m.seconds);
        best.cpu_seconds = std::min(best.cpu_seconds, m.cpu_seconds);
        best.peak_kb = std::max(best.peak_kb, m.peak_kb);
    }
    return best;
}

void print_row(const DocumentSet& set, const char* program, const Measurement& m)
{
    // For example, 200 documents in 4 s print as 20 ms/doc and 50 docs/s. MB/s counts millions of
    // document.xml bytes, while the peak is in units of 1024 KB.
    std::printf(
        "%-22s %-7s  %8.3f s  %8.2f ms/doc  %9.1f docs/s  %7.1f MB/s  cpu %8.2f ms/doc  "
        "peak %7.1f MB\n",
        set.name.c_str(), program, m.seconds, 1000.0 * m.seconds / set.count, set.count / m.seconds,
        set.megabytes / m.seconds, 1000.0 * m.cpu_seconds / set.count, m.peak_kb / 1024.0);
}

// The CLI's phase times as shares of their sum: "read 0.12 s (5%), ...".
std::string phase_shares(const std::string& line)
{
    std::vector<std::pair<std::string, double>> phases;
    // The prefix is cut off by its length in bytes, which relies on run_program storing only lines
    // that begin with it.
    std::istringstream in(line.substr(std::string("阶段用时").size()));
    std::string name;
    std::string unit;
    double seconds = 0;
    double total = 0;
    // Reads groups of a name, a number and a unit, and stops at the first group that does not fit.
    // The unit is read only to step over it.
    while (in >> name >> seconds >> unit) {
        phases.emplace_back(name, seconds);
        total += seconds;
    }
    std::string shares;
    for (const auto& [phase, time] : phases) {
        char part[96];
        // Phases of 0.1 s and 0.3 s come out as 25% and 75%. A total of 0 gives 0% instead of a
        // division by zero, and a part too long for the buffer is cut off.
        std::snprintf(part, sizeof part, "%s%s %.3f s (%.0f%%)", shares.empty() ? "" : ", ",
                      phase.c_str(), time, total > 0 ? 100 * time / total : 0.0);
        shares += part;
    }
    return shares;
}

void print_phases(const DocumentSet& set, const char* where, const Measurement& m)
{
    // A run that wrote no phase line prints nothing here.
    if (!m.phases.empty()) {
        std::printf("%-22s phases %s, thread time: %s\n", set.name.c_str(), where,
                    phase_shares(m.phases).c_str());
    }
}

// The huge document with -j 1 on one core and on four (all of them is the
// set's usual -j 1 row): the time against the bare program's, the peak, and
// where the time goes.
int run_on_cores(const DocumentSet& set, const std::string& cli, const fs::path& steps,
                 const fs::path& output, const Measurement& yardstick)
{
    int failures = 0;
    std::vector<int> core_counts{1};
    // With exactly four usable cores the row on all cores, which main prints, is already the
    // four-core one; with fewer, four cannot be had.
    if (usable_cores() > 4) {
        core_counts.push_back(4);
    }
    for (const int cores : core_counts) {
        // The jobs stay at 1 in every run here, so a difference between the rows comes from the
        // cores given to one job. The set is run once, since this is the huge document.
        const Measurement m = best_of(1, output, cli_run(cli, steps, output, 1, set.files), cores);
        if (m.status != 0) {
            std::printf("%-22s %d cores  vellumora-cli exited with %d\n", set.name.c_str(), cores,
                        m.status);
            ++failures;
            continue;
        }
        char label[16];
        std::snprintf(label, sizeof label, "%d core%s", cores, cores == 1 ? "" : "s");
        print_row(set, label, m);
        // The bare program was measured without a core limit, so both rows are divided by the same
        // time: 2.00 means that the engine took twice as long.
        std::printf("%-22s -j 1 on %s takes %.2f of the bare program's time, peak %.0f MB\n",
                    set.name.c_str(), label, m.seconds / yardstick.seconds, m.peak_kb / 1024.0);
        print_phases(set, ("on " + std::string(label)).c_str(), m);
    }
    return failures;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string cli = VELLUMORA_CLI_PATH;
    std::string bare = VELLUMORA_BARE_PATH;
    fs::path work = fs::temp_directory_path() / "vellumora-bench";
    bool quick = false;
    int repeats = 3;
    // An option that needs a value but stands last fails its i + 1 < argc test and falls through
    // to the usage message, as an unknown option does.
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--quick") {
            quick = true;
        } else if (option == "--cli" && i + 1 < argc) {
            cli = argv[++i];
        } else if (option == "--bare" && i + 1 < argc) {
            bare = argv[++i];
        } else if (option == "--work" && i + 1 < argc) {
            work = argv[++i];
        } else if (option == "--repeat" && i + 1 < argc) {
            // atoi gives 0 for text that is no number; the lower limit of 1 keeps best_of from
            // returning its start values as a result.
            repeats = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fputs(
                "usage: vellumora-bench-docs [--cli PATH] [--bare PATH] [--work DIR] "
                "[--repeat N] [--quick]\n",
                stderr);
            return 2;
        }
    }

    std::vector<DocumentSet> sets{{"200 x 100 paragraphs", 200, 100, {}, {}},
                                  {"10 x 10,000 paragraphs", 10, 10000, {}, {}},
                                  {"1 x 100,000 paragraphs", 1, 100000, {}, {}}};
    // The quick sets leave out the single huge document, and with it the runs on a limited number
    // of cores and the comparison of time per paragraph at the end.
    if (quick) {
        sets = {{"20 x 100 paragraphs", 20, 100, {}, {}},
                {"2 x 10,000 paragraphs", 2, 10000, {}, {}}};
    }
    fs::create_directories(work);
    const fs::path steps = work / "all_steps.json";
    // The temporary stream is closed at the end of this statement, so the step list is on disk
    // before a child process opens it.
    std::ofstream(steps) << all_steps;

    for (DocumentSet& set : sets) {
        set.folder =
            work / ("in_" + std::to_string(set.count) + "x" + std::to_string(set.paragraphs));
        fs::create_directories(set.folder);
        std::size_t bytes = 0;
        for (int n = 0; n < set.count; ++n) {
            const fs::path file = set.folder / ("doc_" + std::to_string(n + 1) + ".docx");
            // The seed follows the document's number, so the documents of a set differ from each
            // other, yet the same set is generated again on the next run.
            bytes += vellumora::bench::write_synthetic_document(file, set.paragraphs, n + 1);
            set.files.push_back(file.string());
        }
        set.megabytes = bytes / 1e6;
        std::printf("generated %s: %.1f MB of document.xml\n", set.name.c_str(), set.megabytes);
    }

    int failures = 0;
    // Time per paragraph of -j 1 on each set, to show how it grows with size.
    std::vector<double> per_paragraph;
    for (const DocumentSet& set : sets) {
        const fs::path output = work / "out";
        // The huge set is measured once whatever --repeat says; the others take the best of
        // several runs.
        const int set_repeats = set.paragraphs >= 100000 ? 1 : repeats;
        const Measurement yardstick =
            best_of(set_repeats, output, bare_run(bare, output, set.files));
        // Without a yardstick there is nothing to divide by, so the whole set is skipped and
        // counted as one failure.
        if (yardstick.status != 0) {
            std::printf("%-22s bare     exited with %d\n", set.name.c_str(), yardstick.status);
            ++failures;
            continue;
        }
        print_row(set, "bare", yardstick);
        if (set.count == 1) {
            failures += run_on_cores(set, cli, steps, output, yardstick);
        }
        double one_job_seconds = 0;
        // The order matters: the -j 2 line divides the time that the -j 1 pass has stored. A set
        // with one document skips -j 2, as it has no second document for another job.
        for (int jobs : {1, 2}) {
            if (jobs == 2 && set.count < 2) {
                continue;
            }
            const Measurement m =
                best_of(set_repeats, output, cli_run(cli, steps, output, jobs, set.files));
            if (m.status != 0) {
                std::printf("%-22s -j %d     vellumora-cli exited with %d\n", set.name.c_str(),
                            jobs, m.status);
                ++failures;
                continue;
            }
            print_row(set, jobs == 1 ? "-j 1" : "-j 2", m);
            if (jobs == 1) {
                one_job_seconds = m.seconds;
                // For 200 documents of 100 paragraphs the time is divided by 20,000. Only a
                // successful -j 1 run adds a value.
                per_paragraph.push_back(m.seconds / (set.count * set.paragraphs));
                std::printf("%-22s -j 1 takes %.2f of the bare program's time\n", set.name.c_str(),
                            m.seconds / yardstick.seconds);
                if (set.count == 1) {
                    print_phases(set, "on all cores", m);
                }
            } else {
                std::printf("%-22s -j 2 is %.2fx as fast as -j 1\n", set.name.c_str(),
                            one_job_seconds / m.seconds);
            }
        }
    }
    // Three values exist only when all three full sets had a good -j 1 run, which is what makes
    // index 1 the large set and index 2 the huge one. A result near 1 means that time grows in
    // step with document size; 2.00 would mean that each paragraph costs twice as much in the huge
    // document.
    if (per_paragraph.size() == 3) {
        // The large and the huge set: the same paragraphs, ten times as many
        // in one document.
        std::printf("time per paragraph, 1 x 100,000 against 10 x 10,000: %.2f\n",
                    per_paragraph[2] / per_paragraph[1]);
    }
    // This removes the whole work folder with the generated inputs, also when it was named with
    // --work, so that folder must hold nothing else.
    fs::remove_all(work);
    return failures == 0 ? 0 : 1;
}
