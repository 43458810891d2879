#include "cli/run_options.h"

#include "platform/error.h"
#include "platform/paths.h"
#include "platform/utf8.h"
#include "processing/batch_job.h"

#include <charconv>
#include <fstream>
#include <iostream>

namespace vellumora::cli {

const char* const run_usage =
    "用法: vellumora-cli run (--steps STEPS.json | --history NAME) --output DIR [-j N]\n"
    "                        [--memory-limit MB] [--dry-run] [--report FILE]\n"
    "                        [--files-from FILE] DOC...\n"
    "  --steps FILE    步骤文件: Step 对象组成的 JSON 数组, 与历史文件中的形式相同\n"
    "  --history NAME  使用配置目录中 history_steps.json 里第一个名为 NAME 的历史步骤\n"
    "  --output DIR    输出文件夹, 不存在时自动创建\n"
    "  -j N            同时处理 N 个文档 (默认为处理器核数, 受内存上限约束)\n"
    "  --memory-limit MB  同时处理的文档合计可用的内存 (默认 2048); 超出的文档处理失败\n"
    "  --dry-run       照常处理并报告, 但不写入任何输出文件\n"
    "  --report FILE   把每个文档的结果和各步骤的计数写成 JSON 报告; FILE 为 - 时写到标准输出,\n"
    "                  日志改写到标准错误\n"
    "  --files-from FILE  从 FILE 读取更多文档路径, 每行一个 (UTF-8); FILE 为 - 时读标准输入\n"
    "退出状态: 0 全部成功, 1 有文档处理失败, 2 用法错误\n";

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

std::vector<std::string> read_document_list(std::istream& list)
{
    std::vector<std::string> paths;
    std::string line;
    for (int number = 1; std::getline(list, line); ++number) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        if (platform::find_invalid_utf8(line)) {
            throw Error("文档列表第 " + std::to_string(number) + " 行不是有效的 UTF-8");
        }
        paths.push_back(line);
    }
    if (list.bad()) {
        throw Error("读取文档列表时出错");
    }
    return paths;
}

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
        if (arg == "--dry-run") {
            options.dry_run = true;
            continue;
        }
        if (arg != "--steps" && arg != "--history" && arg != "--output" && arg != "-j" &&
            arg != "--memory-limit" && arg != "--report" && arg != "--files-from") {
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
        } else if (arg == "--report") {
            options.report_file = value;
        } else if (arg == "--files-from") {
            options.files_from = value;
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
    if (!options.files_from.empty()) {
        std::vector<std::string> listed;
        if (options.files_from == "-") {
            listed = read_document_list(std::cin);
        } else {
            std::ifstream list(platform::path_from_utf8(options.files_from), std::ios::binary);
            if (!list) {
                throw Error("无法读取文档列表: " + options.files_from);
            }
            listed = read_document_list(list);
        }
        options.documents.insert(options.documents.end(), listed.begin(), listed.end());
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
