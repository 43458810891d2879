/*
 * Runs the cases of one JSON file through the rule checker and prints each result at once instead
 * of collecting them. An Error, from reading the file or from a malformed case, becomes one line
 * on standard error and status 1.
 */
#include "cli/regex_check.h"

#include "json/json_io.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "regex/rule_check.h"

#include <iostream>

namespace vellumora::cli {

const char* const regex_check_usage =
    "用法: vellumora-cli regex-check CASES.json\n"
    "  用规则方言检查 JSON 数组中的每个用例 {\"id\", \"pattern\", \"text\", \"template\"?},\n"
    "  每个用例在标准输出打印一行 JSON 结果\n"
    "退出状态: 0 成功, 1 文件无法读取, 2 用法错误\n";

int regex_check_command(const std::vector<std::string>& args)
{
    if (args.size() == 1 && (args.front() == "-h" || args.front() == "--help")) {
        std::cout << regex_check_usage;
        return 0;
    }
    if (args.size() != 1) {
        std::cerr << "regex-check 需要一个用例文件 (用法见 vellumora-cli regex-check --help)\n";
        return 2;
    }
    try {
        const json::Json cases = json::read_file(platform::path_from_utf8(args.front()));
        if (!cases.is_array()) {
            throw Error("the file must hold a JSON array of cases");
        }
        // Cases are validated one by one: with a non-object in third place, two result lines are
        // already out when the run ends with 1.
        for (const json::Json& one : cases) {
            if (!one.is_object()) {
                throw Error("every case must be a JSON object");
            }
            std::cout << regex::check_rule_case(one).dump() << '\n';
        }
    } catch (const Error& error) {
        std::cerr << "regex-check: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace vellumora::cli
