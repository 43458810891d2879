#pragma once

#include <string>
#include <vector>

namespace vellumora::cli {

// `vellumora-cli regex-check FILE`: runs every case of a JSON array of
// {"id", "pattern", "text", "template"?} and prints one JSON object of
// results per case and line. `args` are the arguments after "regex-check".
// Returns 0, 1 when the file cannot be read, 2 for a usage error.
int regex_check_command(const std::vector<std::string>& args);

extern const char* const regex_check_usage;

}  // namespace vellumora::cli
