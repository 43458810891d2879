#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace vellumora::json {

// Member order matters in every file the program writes, so objects keep it.
using Json = nlohmann::ordered_json;

// Reads a whole file as one UTF-8 JSON text. An empty file, a byte-order mark,
// invalid UTF-8 and a syntax error all throw vellumora::Error with a readable
// message.
Json read_file(const std::filesystem::path& path);

// The one layout every JSON file of the program uses: `indent_unit` blanks per
// level, non-ASCII as itself, short escapes, `[]` for empty arrays, "\n" line
// ends and no line end after the last bracket. Throws vellumora::Error for a
// text that is not valid UTF-8, which no reader could take back.
std::string dump(const Json& value, int indent_unit);

// dump() with the platform's line ends, replacing `path` atomically.
// Throws vellumora::Error.
void write_file(const std::filesystem::path& path, const Json& value, int indent_unit);

}  // namespace vellumora::json
