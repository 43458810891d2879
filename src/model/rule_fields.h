#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vellumora::model {

// Rule records are JSON arrays. Each kind names the position of every field
// here, and `names` lists the fields in record order as tables and forms
// call them; nothing else reads a record by a bare number.

// Every kind's record begins with its pattern.
inline constexpr std::size_t pattern_field = 0;

// The layout the heading, find-and-replace and file-name records share: the
// pattern, the field that completes the rule's key (level or replacement),
// the remark. Merge saves and the saved-rule picker match on the key.
struct KeyedField {
    static constexpr std::size_t pattern = pattern_field;
    static constexpr std::size_t key = pattern + 1;
    static constexpr std::size_t remark = key + 1;
};

struct HeadingField {
    static constexpr std::size_t regex = KeyedField::pattern;
    static constexpr std::size_t level = KeyedField::key;
    static constexpr std::size_t remark = KeyedField::remark;
    static constexpr std::array<std::string_view, 3> names{"regex", "level", "remark"};
};

struct ReplaceField {
    static constexpr std::size_t find = KeyedField::pattern;
    static constexpr std::size_t replace = KeyedField::key;
    static constexpr std::size_t remark = KeyedField::remark;
    static constexpr std::array<std::string_view, 3> names{"find", "replace", "remark"};
};

// A file-name rule is a find-and-replace rule on the file name's stem.
using FilenameField = ReplaceField;

struct StringStyleField {
    enum : std::size_t { regex, font, size, color, bold, italic, underline, bg_color, remark };
    static constexpr std::array<std::string_view, 9> names{
        "regex", "font", "size", "color", "bold", "italic", "underline", "bg_color", "remark"};
};
static_assert(StringStyleField::regex == pattern_field);

}  // namespace vellumora::model
