#include "cli/run_options.h"

#include "platform/error.h"
#include "processing/batch_job.h"

#include <charconv>

namespace vellumora::cli {

const char* const run_usage =
    "用法: vellumora-cli run (--steps STEPS.json | --history NAME) --output DIR [-j N]\n"
    "                        [--memory-limit MB] DOC...\n"
    "  --steps FILE    步骤文件: Step 对象组成的 JSON 数组, 与历史文件中的形式相同\n"
    "  --history NAME  使用配置目录中 history_steps.json 里第一个名为 NAME 的历史步骤\n"
    "  --output DIR    输出文件夹, 不存在时自动创建\n"
    "  -j N            同时处理 N 个文档 (默认为处理器核数, 受内存上限约束)\n"
    "  --memory-limit MB  同时处理的文档合计可用的内存 (默认 2048); 超出的文档处理失败\n";

namespace {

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
    if (megabytes > (std::uint64_t{1} << 40)) {
        throw Error("--memory-limit 过大: '" + text + "'");
    }
    return megabytes * 1024 * 1024;
}

}  // namespace

RunOptions parse_run_options(const std::vector<std::string>& args)
{
    RunOptions options;
    bool only_documents = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (only_documents || arg.empty() || arg[0] != '-') {
            options.documents.push_back(arg);
            continue;
        }
        if (arg == "--") {
            only_documents = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            options.help = true;
            return options;
        }
        if (arg.starts_with("-j") && arg.size() > 2) {
            options.jobs = parse_jobs(arg.substr(2));
            continue;
        }
        if (arg != "--steps" && arg != "--history" && arg != "--output" && arg != "-j" &&
            arg != "--memory-limit") {
            throw Error("未知选项: " + arg);
        }
        if (i + 1 == args.size()) {
            throw Error(arg + " 后缺少参数");
        }
        const std::string& value = args[++i];
        if (arg == "--steps") {
            options.steps_file = value;
        } else if (arg == "--history") {
            options.history_name = value;
        } else if (arg == "--output") {
            options.output_folder = value;
        } else if (arg == "--memory-limit") {
            options.memory_limit = parse_megabytes(value);
        } else {
            options.jobs = parse_jobs(value);
        }
    }
    if (options.steps_file.empty() == options.history_name.empty()) {
        throw Error("需要 --steps 或 --history 二者之一");
    }
    if (options.output_folder.empty()) {
        throw Error("缺少 --output");
    }
    if (options.documents.empty()) {
        throw Error("请先选择要处理的文件");
    }
    if (options.jobs == 0) {
        options.jobs = processing::default_parallel_documents(options.memory_limit);
    }
    return options;
}

}  // namespace vellumora::cli
