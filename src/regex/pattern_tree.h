#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vellumora::regex {

// The flags in force where a node was written; the writer of the engine
// pattern spells each node out under its own flags.
struct Flags {
    bool ignore_case = false;
    bool multiline = false;
    bool dot_all = false;
    bool ascii = false;
};

// One member of a character set: a range of characters or a class escape.
struct SetItem {
    enum class Kind { range, digit, not_digit, word, not_word, space, not_space };
    Kind kind = Kind::range;
    char32_t low = 0;
    char32_t high = 0;
};

enum class AnchorKind {
    text_start,
    line_start,
    line_end,
    text_end,
    word_boundary,
    not_word_boundary
};
enum class RepeatMode { greedy, lazy, possessive };

struct Node {
    enum class Kind {
        literal,
        any,
        set,
        anchor,
        group,  // capturing when `group` > 0, otherwise a plain bracket
        lookaround,
        backreference,
        conditional,  // children: yes, and no when present
        repeat,
        atomic,
        alternation,
        sequence,
    };
    Kind kind = Kind::sequence;
    Flags flags;
    char32_t character = 0;
    std::vector<SetItem> items;
    bool negated = false;  // sets and look-arounds
    bool behind = false;   // look-behinds
    AnchorKind anchor = AnchorKind::text_start;
    int group = 0;  // capture group, back-reference or condition
    std::uint32_t min = 0;
    std::uint32_t max = 0;  // `unbounded` for no upper limit
    RepeatMode mode = RepeatMode::greedy;
    std::vector<Node> children;

    static constexpr std::uint32_t unbounded = 0xFFFFFFFFu;
};

// A pattern as our own parser understood it.
struct ParsedPattern {
    Node root;
    int group_count = 0;
    std::map<std::string, int> group_names;
};

}  // namespace vellumora::regex
