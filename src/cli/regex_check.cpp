#include "cli/regex_check.h"

#include "json/json_io.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "regex/rule_check.h"

#include <iostream>

namespace vellumora::cli {

int regex_check_command(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::cerr << "usage: vellumora-cli regex-check FILE\n";
        return 2;
    }
    try {
        const json::Json cases = json::read_file(platform::path_from_utf8(args.front()));
        if (!cases.is_array()) {
            throw Error("the file must hold a JSON array of cases");
        }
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
