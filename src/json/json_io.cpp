/*
 * Turns JSON files into values and values into text of one fixed layout. A read takes in the whole
 * file as bytes and refuses an empty file, a byte-order mark and invalid UTF-8, in that order,
 * before parsing, so that each problem gets its own message with the path in it. A write builds
 * the complete text in memory by walking the value recursively, and the file is replaced only
 * after that has succeeded.
 */
#include "json/json_io.h"

#include "platform/atomic_file.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/utf8.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

namespace vellumora::json {
namespace {

// Deeper nesting than this never comes from the program's own files; refusing
// it keeps the recursive writer and the rest of the program off a stack
// overflow when a hand-edited file is pathological.
constexpr int max_depth = 512;

std::string describe(const std::filesystem::path& path) { return platform::path_to_utf8(path); }

std::string read_bytes(const std::filesystem::path& path)
{
    // With an error code the folder test does not throw: a missing path just counts as no folder
    // and goes on to the open below, which reports the system's reason. Folders are refused first
    // because some platforms let a stream open one and fail only at the read.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        throw Error(describe(path) + ": is a folder, not a file");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw Error(describe(path) +
                    ": cannot open the file: " + std::generic_category().message(errno));
    }
    // Stream buffer iterators copy the raw bytes, blanks and line ends included; formatted input
    // would skip them.
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        throw Error(describe(path) + ": cannot read the file");
    }
    return bytes;
}

// nlohmann prefixes its messages with an internal identifier
// ("[json.exception.parse_error.101] "); the rest reads well on its own.
std::string without_exception_id(const std::string& message)
{
    if (!message.empty() && message.front() == '[') {
        const auto end = message.find("] ");
        if (end != std::string::npos) {
            return message.substr(end + 2);
        }
    }
    return message;
}

void append_string(std::string& out, const std::string& text)
{
    // The check covers the whole text before the opening quote is written, so the loop below can
    // copy bytes from 0x80 up one by one without splitting a character wrongly.
    if (const auto bad = platform::find_invalid_utf8(text)) {
        throw Error("a text to be written is not valid UTF-8 (byte " + std::to_string(*bad + 1) +
                    ")");
    }
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out += hex[(c >> 4) & 0x0F];
                    out += hex[c & 0x0F];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// The caller has already indented the line a value starts on, so the value writes its opening
// bracket at once. `depth` is the level of that line: members go one level deeper and the closing
// bracket returns to it. With unit 2 at depth 1, elements get 4 blanks and the closing bracket 2.
void append_value(std::string& out, const Json& value, int unit, int depth)
{
    const auto indent = [&](int level) { out.append(static_cast<std::size_t>(unit * level), ' '); };
    switch (value.type()) {
        case Json::value_t::array: {
            if (value.empty()) {
                out += "[]";
                return;
            }
            out += "[\n";
            bool first = true;
            for (const auto& element : value) {
                // The comma goes before each element but the first, so none is left over before
                // the closing bracket.
                if (!first) out += ",\n";
                first = false;
                indent(depth + 1);
                append_value(out, element, unit, depth + 1);
            }
            out += '\n';
            indent(depth);
            out += ']';
            return;
        }
        case Json::value_t::object: {
            if (value.empty()) {
                out += "{}";
                return;
            }
            out += "{\n";
            bool first = true;
            for (const auto& [key, member] : value.items()) {
                if (!first) out += ",\n";
                first = false;
                indent(depth + 1);
                // Keys pass through the same UTF-8 check and escaping as string values, so a bad
                // key also throws.
                append_string(out, key);
                out += ": ";
                append_value(out, member, unit, depth + 1);
            }
            out += '\n';
            indent(depth);
            out += '}';
            return;
        }
        case Json::value_t::string:
            append_string(out, value.get_ref<const std::string&>());
            return;
        default:
            // Numbers, booleans and null: nlohmann's own form, which writes
            // integers in decimal and keeps a fraction visible ("2.0").
            out += value.dump();
            return;
    }
}

}  // namespace

Json read_file(const std::filesystem::path& path)
{
    const std::string bytes = read_bytes(path);
    if (bytes.empty()) {
        throw Error(describe(path) + ": the file is empty");
    }
    // The mark is valid UTF-8 in itself, so the check after this one would let it pass.
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        throw Error(describe(path) +
                    ": the file starts with a byte-order mark (UTF-8 without BOM "
                    "is required)");
    }
    if (const auto bad = platform::find_invalid_utf8(bytes)) {
        throw Error(describe(path) + ": the file is not valid UTF-8 (byte " +
                    std::to_string(*bad + 1) + ")");
    }
    // The parser calls this at the start of each array or object, with depth 0 for the outermost
    // one. So 512 nested levels are accepted, and the 513th, which arrives with depth 512, throws
    // before the parser goes deeper. Returning true keeps the value; false would drop it from the
    // result.
    const auto limit_depth = [&](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::array_start ||
             event == Json::parse_event_t::object_start) &&
            depth >= max_depth) {
            throw Error(describe(path) + ": values are nested more than " +
                        std::to_string(max_depth) + " levels deep");
        }
        return true;
    };
    try {
        return Json::parse(bytes, limit_depth);
    } catch (const Json::exception& error) {
        throw Error(describe(path) + ": " + without_exception_id(error.what()));
    }
}

std::string dump(const Json& value, int indent_unit)
{
    std::string out;
    append_value(out, value, indent_unit, 0);
    return out;
}

void write_file(const std::filesystem::path& path, const Json& value, int indent_unit)
{
    std::string text = dump(value, indent_unit);
#ifdef _WIN32
    // Every line break of the layout is structural: texts never hold a raw
    // line feed, since the writer escapes it.
    std::string with_crlf;
    // An eighth more room is only an estimate for the added carriage returns; a text with more
    // line breaks still comes out right, at the cost of another allocation.
    with_crlf.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        if (c == '\n') with_crlf += '\r';
        with_crlf += c;
    }
    text = std::move(with_crlf);
#endif
    platform::write_file_atomically(path, text);
}

}  // namespace vellumora::json
