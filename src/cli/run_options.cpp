/*
 * Turns the arguments after "run" into a complete RunOptions or throws with a message for the
 * user. One pass over the arguments sets flags and values in order, so a repeated option keeps its
 * last value, and gathers everything else as document paths. Only after the pass are the required
 * options checked, the document list read, the folders expanded and the number of jobs chosen,
 * since these depend on options that may stand anywhere on the line.
 */
#include "cli/run_options.h"

#include "cli/document_arguments.h"

#include "platform/error.h"
#include "platform/file_access.h"
#include "platform/paths.h"
#include "processing/batch_job.h"

#include <array>
#include <charconv>
#include <fstream>
#include <iostream>
#include <optional>
#include <string_view>

namespace vellumora::cli {

const char* const run_usage =
    "用法: vellumora-cli run (--steps STEPS.json | --history NAME | --preset NAME) --output DIR\n"
    "                        [-j N] [--memory-limit MB] [--dry-run] [--report FILE]\n"
    "                        [--files-from FILE] [--author NAME] [-r] 文档或文件夹...\n"
    "  --steps FILE    步骤文件: Step 对象组成的 JSON 数组, 与历史文件中的形式相同\n"
    "  --history NAME  使用配置目录中 history_steps.json 里第一个名为 NAME 的历史步骤\n"    "  --preset NAME   使用程序自带的方案 NAME, 如 \"公文格式 (GB/T 9704-2012)\"\n"
    "  --output DIR    输出文件夹, 不存在时自动创建\n"
    "  -j N, --jobs N  同时处理 N 个文档 (默认为处理器核数, 受内存上限约束)\n"
    "  --memory-limit MB  同时处理的文档合计可用的内存 (默认 2048); 超出的文档处理失败\n"
    "  --dry-run       照常处理并报告, 但不写入任何输出文件\n"
    "  --report FILE   把每个文档的结果和各步骤的计数写成 JSON 报告; FILE 为 - 时写到标准输出,\n"
    "                  日志改写到标准错误\n"
    "  --files-from FILE  从 FILE 读取更多文档路径, 每行一个 (UTF-8); FILE 为 - 时读标准输入\n"
    "  --author NAME   以修订方式写入的步骤所写修订的作者 (默认 Vellumora)\n"
    "  -r, --recursive 文件夹参数也包括其子文件夹中的文档\n"
    "  文件夹参数代表其中的 .docx 和 .docm 文件, 按名称排序。带参数的选项也可写成 --选项=值。\n"
    "处理前先检查步骤列表和输出文件夹, 有问题时只打印一行说明, 不处理任何文档。\n"
    "用法错误、被拒绝的步骤列表或输出文件夹, 以及每个文档的出错行, 在标准输出不是终端时\n"
    "也写到标准错误。\n"
    "退出状态: 0 全部成功, 1 有文档处理失败, 2 用法错误、步骤列表或输出文件夹有问题\n";

namespace {

// Accepts a text only when all of it is a number of at least 1 that fits the type. "4" passes;
// "4x" stops before the end, "0" is too small, and an empty text or one too large for Number sets
// the error code. from_chars skips no leading spaces and takes no plus sign, so " 4" and "+4" are
// refused too.
template <typename Number>
Number parse_positive(const std::string& option, const std::string& text)
{
    Number number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop != end || number < 1) {
        throw Error(option + " 需要一个正整数: '" + text + "'");
    }
    return number;
}

int parse_jobs(const std::string& text) { return parse_positive<int>("-j", text); }

std::uint64_t parse_megabytes(const std::string& text)
{
    const auto megabytes = parse_positive<std::uint64_t>("--memory-limit", text);
    // Keeps the multiplication below from overflowing: the largest value let through, 2^40
    // megabytes, gives 2^60 bytes, which fits in 64 bits. A limit of 2 becomes 2097152.
    if (megabytes > (std::uint64_t{1} << 40)) {
        throw Error("--memory-limit 过大: '" + text + "'");
    }
    return megabytes * 1024 * 1024;
}

// The options that take a value, each also written "--name=value".
struct ValueOption {
    std::string_view name;
    // Empty when the option has no short form; find_value_option skips it then, so it never
    // matches.
    std::string_view alias;
    void (*set)(RunOptions& options, const std::string& value);
};

constexpr std::array<ValueOption, 9> value_options{{
    {"--steps", "", [](RunOptions& o, const std::string& v) { o.steps_file = v; }},
    {"--history", "", [](RunOptions& o, const std::string& v) { o.history_name = v; }},
    {"--preset", "", [](RunOptions& o, const std::string& v) { o.preset_name = v; }},
    {"--output", "", [](RunOptions& o, const std::string& v) { o.output_folder = v; }},
    {"--jobs", "-j", [](RunOptions& o, const std::string& v) { o.jobs = parse_jobs(v); }},
    {"--memory-limit", "",
     [](RunOptions& o, const std::string& v) { o.memory_limit = parse_megabytes(v); }},
    {"--report", "", [](RunOptions& o, const std::string& v) { o.report_file = v; }},
    {"--files-from", "", [](RunOptions& o, const std::string& v) { o.files_from = v; }},
    {"--author", "",
     [](RunOptions& o, const std::string& v) {
         if (v.empty()) {
             throw Error("--author 需要作者名");
         }
         o.author = v;
     }},
}};

const ValueOption* find_value_option(std::string_view name)
{
    for (const ValueOption& option : value_options) {
        if (option.name == name || (!option.alias.empty() && option.alias == name)) {
            return &option;
        }
    }
    return nullptr;
}

// Sets the flag `name`; false when no flag has that name.
bool set_flag(RunOptions& options, std::string_view name)
{
    if (name == "-h" || name == "--help") {
        options.help = true;
    } else if (name == "--dry-run") {
        options.dry_run = true;
    } else if (name == "-r" || name == "--recursive") {
        options.recursive = true;
    } else {
        return false;
    }
    return true;
}

std::vector<std::string> listed_documents(const std::string& list_file)
{
    if (list_file == "-") {
        return read_document_list(std::cin);
    }
    // Binary mode hands the bytes over unchanged on every platform; read_document_list deals with
    // the line endings itself.
    std::ifstream list(platform::path_from_utf8(list_file), std::ios::binary);
    if (!list) {
        throw Error("无法读取文档列表: " + list_file + ": " +
                    platform::unreadable_reason(platform::path_from_utf8(list_file)));
    }
    return read_document_list(list);
}

}  // namespace

RunOptions parse_run_options(const std::vector<std::string>& args)
{
    RunOptions options;
    std::vector<std::string> named;
    bool only_documents = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is shorter than two characters and so counts as a path, as does everything
        // after "--", which lets a document's name begin with a dash.
        if (only_documents || arg.size() < 2 || arg[0] != '-') {
            named.push_back(arg);
            continue;
        }
        if (arg == "--") {
            only_documents = true;
            continue;
        }
        if (set_flag(options, arg)) {
            // Returns before the required options are checked, so --help works alone. Arguments
            // after it are not looked at, while a mistake before it has already thrown.
            if (options.help) {
                return options;
            }
            continue;
        }
        // "--name=value", "-j4", or the value in the next argument.
        std::string name = arg;
        std::optional<std::string> value;
        // Splits at the first "=", so "--output=a=b" gives the value "a=b", and "--output=" gives
        // an empty value rather than none. Only names with two dashes are split.
        if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        } else if (arg.starts_with("-j") && arg.size() > 2) {
            name = "-j";
            value = arg.substr(2);
        }
        const ValueOption* option = find_value_option(name);
        if (option == nullptr) {
            // Tells a known flag given a value, as in "--dry-run=yes", from an unknown name. The
            // flag is tried on a throwaway object, so the real options stay as they are.
            RunOptions probe;
            throw Error(set_flag(probe, name) ? name + " 不带参数" : "未知选项: " + name);
        }
        if (!value) {
            if (i + 1 == args.size()) {
                throw Error(name + " 后缺少参数");
            }
            // The next argument is taken whatever it looks like, which is what makes "--report -"
            // work. Moving `i` on keeps it from being read again as an option or a document.
            value = args[++i];
        }
        option->set(options, *value);
    }
    // Counts the sources with a non-empty value: "--steps=" counts as not given, and two different
    // sources together are refused just like none. load_steps depends on this.
    const int step_sources = int{!options.steps_file.empty()} +
                             int{!options.history_name.empty()} + int{!options.preset_name.empty()};
    if (step_sources != 1) {
        throw Error("需要 --steps、--history 或 --preset 三者之一");
    }
    if (options.output_folder.empty()) {
        throw Error("缺少 --output");
    }
    // Listed paths follow those of the command line and are expanded together with them, so a list
    // may name folders too.
    if (!options.files_from.empty()) {
        const std::vector<std::string> listed = listed_documents(options.files_from);
        named.insert(named.end(), listed.begin(), listed.end());
    }
    options.documents = expand_documents(named, options.recursive);
    if (options.documents.empty()) {
        // Without any path the user forgot the documents; with some, the folders among them held
        // none that can be processed.
        throw Error(named.empty() ? "没有给出要处理的文档" : "给出的文件夹中没有 .docx 文件");
    }
    // Zero can only mean that -j was not given, as parse_jobs refuses it. The default is worked
    // out here because it needs the final memory limit, and --memory-limit may come last.
    if (options.jobs == 0) {
        options.jobs = processing::default_parallel_documents(options.memory_limit);
    }
    return options;
}

}  // namespace vellumora::cli
