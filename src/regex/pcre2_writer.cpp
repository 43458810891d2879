/*
 * Turns a parsed pattern tree into the text of an equivalent PCRE2 pattern. The recursive `write`
 * picks a spelling for each node and joins the text of its children, with character sets,
 * literals, anchors and repeats handled by helpers of their own. No option state is carried
 * between nodes: each piece is spelled under the flags stored in its own node, with explicit
 * classes, look-arounds or a local `(?i:...)`. A piece must therefore be complete in itself, so
 * that its neighbours and an added quantifier cannot change its meaning. Where PCRE2's own
 * shorthand differs from the dialect, the character tables at the top supply the members instead.
 */
#include "regex/pcre2_writer.h"

#include "regex/regex.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>
#include <utility>

namespace vellumora::regex {

namespace {

constexpr std::uint32_t engine_repeat_limit = 65535;

using Range = std::pair<char32_t, char32_t>;

// The dialect's \s: besides the ASCII blanks it counts U+001C..U+001F and not
// U+180E, unlike PCRE2's own \s.
constexpr std::array<Range, 10> unicode_space{{{0x09, 0x0D},
                                               {0x1C, 0x20},
                                               {0x85, 0x85},
                                               {0xA0, 0xA0},
                                               {0x1680, 0x1680},
                                               {0x2000, 0x200A},
                                               {0x2028, 0x2029},
                                               {0x202F, 0x202F},
                                               {0x205F, 0x205F},
                                               {0x3000, 0x3000}}};
// Keep the tables sorted and disjoint, because `complement_text` walks them once from low to high.
constexpr std::array<Range, 2> ascii_space{{{0x09, 0x0D}, {0x20, 0x20}}};
constexpr std::array<Range, 1> ascii_digit{{{U'0', U'9'}}};
constexpr std::array<Range, 4> ascii_word{{{U'0', U'9'}, {U'A', U'Z'}, {U'_', U'_'}, {U'a', U'z'}}};

// Characters the dialect treats as one another's case variants where
// PCRE2 10.42's case folding disagrees.
const std::array<std::vector<char32_t>, 4> case_groups{
    {{0x49, 0x69, 0x130, 0x131}, {0x390, 0x1FD3}, {0x3B0, 0x1FE3}, {0xFB05, 0xFB06}}};

// The pointer refers to the constant table and is null when the character has no special group.
const std::vector<char32_t>* case_group_of(char32_t c)
{
    for (const auto& group : case_groups) {
        if (std::find(group.begin(), group.end(), c) != group.end()) {
            return &group;
        }
    }
    return nullptr;
}

// Spelling every character as a hex escape means that none can be read as a PCRE2 metacharacter,
// so nothing else needs escaping. Even eight hex digits take only 13 bytes with the terminator,
// which fits the buffer.
std::string hex(char32_t c)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\\x{%x}", static_cast<unsigned>(c));
    return buffer;
}

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Surrogates can be written as escapes but never occur in UTF-8 text, so
// they are left out; a range of nothing but surrogates adds nothing.
std::string range_text(char32_t low, char32_t high)
{
    // Only the end points are moved: D000 to DC00 becomes D000 to D7FF, while D800 to DFFF becomes
    // E000 to D7FF, which the test below drops as empty. A range that merely spans the surrogates
    // is left whole.
    if (is_surrogate(low)) {
        low = 0xE000;
    }
    if (is_surrogate(high)) {
        high = 0xD7FF;
    }
    if (low > high) {
        return {};
    }
    return low == high ? hex(low) : hex(low) + "-" + hex(high);
}

// Any one character, and one that no text contains.
constexpr const char* any_character = "[\\x{0}-\\x{10ffff}]";
constexpr const char* no_character = "[^\\x{0}-\\x{10ffff}]";

template <std::size_t N>
std::string ranges_text(const std::array<Range, N>& ranges)
{
    std::string out;
    for (const auto& [low, high] : ranges) {
        out += range_text(low, high);
    }
    return out;
}

// The complement of sorted, disjoint ranges, as class members.
template <std::size_t N>
std::string complement_text(const std::array<Range, N>& ranges)
{
    std::string out;
    char32_t next = 0;
    for (const auto& [low, high] : ranges) {
        // For the ASCII digits this emits 0 to 2F, moves `next` to 3A, and the tail after the loop
        // adds 3A to 10FFFF. The test also keeps `low - 1` from wrapping when a range starts at 0.
        if (low > next) {
            out += range_text(next, low - 1);
        }
        next = high + 1;
    }
    if (next <= 0x10FFFF) {
        out += range_text(next, 0x10FFFF);
    }
    return out;
}

// Gives a complete one-character matcher for use in look-arounds, unlike `set_item_text`, whose
// ASCII results are bare members that still need brackets.
std::string word_class(const Flags& flags)
{
    return flags.ascii ? "[" + ranges_text(ascii_word) + "]" : std::string("\\p{Xwd}");
}

std::string set_item_text(const SetItem& item, const Flags& flags)
{
    switch (item.kind) {
        case SetItem::Kind::range:
            return range_text(item.low, item.high);
        case SetItem::Kind::digit:
            return flags.ascii ? ranges_text(ascii_digit) : "\\p{Nd}";
        case SetItem::Kind::not_digit:
            return flags.ascii ? complement_text(ascii_digit) : "\\P{Nd}";
        case SetItem::Kind::word:
            return flags.ascii ? ranges_text(ascii_word) : "\\p{Xwd}";
        case SetItem::Kind::not_word:
            return flags.ascii ? complement_text(ascii_word) : "\\P{Xwd}";
        case SetItem::Kind::space:
            return flags.ascii ? ranges_text(ascii_space) : ranges_text(unicode_space);
        case SetItem::Kind::not_space:
            return flags.ascii ? complement_text(ascii_space) : complement_text(unicode_space);
    }
    return {};
}

// ASCII-only case folding: each letter range gains its other case.
std::string ascii_case_partners(const SetItem& item)
{
    std::string out;
    const auto partner = [&](char32_t from, char32_t to, int shift) {
        const char32_t low = std::max(item.low, from);
        const char32_t high = std::min(item.high, to);
        if (low <= high) {
            out += range_text(static_cast<char32_t>(static_cast<int>(low) + shift),
                              static_cast<char32_t>(static_cast<int>(high) + shift));
        }
    };
    partner(U'A', U'Z', 32);
    partner(U'a', U'z', -32);
    return out;
}

std::string set_text(const Node& node)
{
    std::string members;
    for (const SetItem& item : node.items) {
        members += set_item_text(item, node.flags);
        if (item.kind != SetItem::Kind::range || !node.flags.ignore_case) {
            continue;
        }
        // The partners are listed by hand because `(?i:...)` would also fold beyond ASCII, for
        // instance matching k with the Kelvin sign U+212A.
        if (node.flags.ascii) {
            members += ascii_case_partners(item);
            continue;
        }
        // An item that touches any member of a group pulls in the whole group, so a to z, which
        // contains 69, also adds 49, 130 and 131. Repeated members do no harm in a class, and
        // because they are added before the negation, a negated set excludes them as well.
        for (const auto& group : case_groups) {
            const bool touched = std::any_of(group.begin(), group.end(), [&](char32_t c) {
                return c >= item.low && c <= item.high;
            });
            if (touched) {
                for (const char32_t c : group) {
                    members += hex(c);
                }
            }
        }
    }
    // Happens when the set holds nothing but surrogates, for example. Empty brackets cannot be
    // written, since PCRE2 reads a `]` directly after the opening as a literal member.
    if (members.empty()) {
        return node.negated ? any_character : no_character;
    }
    std::string set = (node.negated ? "[^" : "[") + members + "]";
    if (node.flags.ignore_case && !node.flags.ascii) {
        return "(?i:" + set + ")";
    }
    return set;
}

std::string literal_text(const Node& node)
{
    const char32_t c = node.character;
    if (is_surrogate(c)) {
        return no_character;
    }
    if (!node.flags.ignore_case) {
        return hex(c);
    }
    if (node.flags.ascii) {
        if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) {
            // Flipping bit 0x20 switches the case of an ASCII letter: 6B (k) becomes 4B (K).
            return "[" + hex(c) + hex(c ^ 0x20) + "]";
        }
        return hex(c);
    }
    // This must come before the general `(?i:...)` form, whose folding differs for these
    // characters.
    if (const auto* group = case_group_of(c)) {
        std::string set = "[";
        for (const char32_t member : *group) {
            set += hex(member);
        }
        return set + "]";
    }
    return "(?i:" + hex(c) + ")";
}

std::string anchor_text(const Node& node)
{
    const std::string word = word_class(node.flags);
    switch (node.anchor) {
        case AnchorKind::text_start:
            return "\\A";
        case AnchorKind::line_start:
            // The double negative reads as "no character other than a newline stands before", so
            // it holds at the start of the text and after every newline. PCRE2's own multiline `^`
            // does not match after a newline that ends the text.
            return node.flags.multiline ? "(?<![^\\n])" : "\\A";
        case AnchorKind::line_end:
            // Without multiline, the end also counts just before one final newline. The look-ahead
            // leaves that newline unconsumed.
            return node.flags.multiline ? "(?=\\n|\\z)" : "(?=\\n?\\z)";
        case AnchorKind::text_end:
            return "\\z";
        case AnchorKind::word_boundary:
            // One side must be a word character and the other not; the negative look-arounds also
            // succeed at the edges of the text. Building this from `word` lets the node's ASCII
            // flag decide, which `\b` under PCRE2_UCP would not.
            return "(?:(?<=" + word + ")(?!" + word + ")|(?<!" + word + ")(?=" + word + "))";
        // With nothing on either side, both negative look-arounds of the second alternative would
        // succeed, hence the extra guard in front.
        case AnchorKind::not_word_boundary:
            // Never matches in an empty text.
            return "(?!\\A\\z)(?:(?<=" + word + ")(?=" + word + ")|(?<!" + word + ")(?!" + word +
                   "))";
    }
    return {};
}

std::string write(const Node& node);

std::string quantifier_text(std::uint32_t min, std::uint32_t max)
{
    if (min == 0 && max == Node::unbounded) {
        return "*";
    }
    if (min == 1 && max == Node::unbounded) {
        return "+";
    }
    if (min == 0 && max == 1) {
        return "?";
    }
    if (max == Node::unbounded) {
        return "{" + std::to_string(min) + ",}";
    }
    if (min == max) {
        return "{" + std::to_string(min) + "}";
    }
    return "{" + std::to_string(min) + "," + std::to_string(max) + "}";
}

// PCRE2 counts repeats up to 65,535; an exact count above that becomes
// nested repeats.
std::string exactly(const std::string& atom, std::uint32_t count)
{
    if (count <= engine_repeat_limit) {
        return count == 0 ? std::string() : atom + quantifier_text(count, count);
    }
    // For 70,000 the quotient is 1 and the remainder 4,465, giving `(?:x{65535}){1}x{4465}`. The
    // result is a bare sequence, so the caller has to bracket it.
    return exactly("(?:" + atom + quantifier_text(engine_repeat_limit, engine_repeat_limit) + ")",
                   count / engine_repeat_limit) +
           exactly(atom, count % engine_repeat_limit);
}

// Answers true only when the node surely consumes nothing. Empty sequences count, as `all_of`
// holds for no children, while back-references and conditionals fall to the default even though
// they may match empty text.
bool zero_width(const Node& node)
{
    switch (node.kind) {
        case Node::Kind::anchor:
        case Node::Kind::lookaround:
            return true;
        case Node::Kind::group:
        case Node::Kind::atomic:
        case Node::Kind::sequence:
        case Node::Kind::alternation:
            return std::all_of(node.children.begin(), node.children.end(), zero_width);
        case Node::Kind::repeat:
            return node.max == 0 || zero_width(node.children.front());
        default:
            return false;
    }
}

// Repeating something that matches no characters matches it at most once;
// spelled that way, a look-behind around it keeps a fixed length for PCRE2.
std::string zero_width_repeat_text(const Node& node, const std::string& body)
{
    // At least one pass is required, so the body is not optional. Below, the place of the empty
    // alternative expresses the mode: tried first for lazy, last for greedy, and last inside an
    // atomic group for possessive.
    if (node.min > 0) {
        return "(?:" + body + ")";
    }
    switch (node.mode) {
        case RepeatMode::lazy:
            return "(?:|" + body + ")";
        case RepeatMode::possessive:
            return "(?>" + body + "|)";
        default:
            return "(?:" + body + "|)";
    }
}

std::string repeat_text(const Node& node)
{
    // A single character class or literal stays bare: PCRE2 repeats it with
    // one counted instruction, whereas a repeated group is copied.
    const Node& child = node.children.front();
    const std::string body = write(child);
    // A maximum of 0 goes on to the ordinary path and becomes `{0}`, so the body is never tried.
    if (node.max > 0 && zero_width(child)) {
        return zero_width_repeat_text(node, body);
    }
    const bool one_character = child.kind == Node::Kind::literal || child.kind == Node::Kind::set ||
                               child.kind == Node::Kind::any;
    // `front()` is reached only for the one-character kinds, whose text is never empty.
    // Case-insensitive ones may start with `(?i:` and are then bracketed like any other group.
    const std::string atom = one_character && body.front() != '(' ? body : "(?:" + body + ")";
    const std::string lazy = node.mode == RepeatMode::lazy ? "?" : "";
    const bool unbounded = node.max == Node::unbounded;
    if (node.min <= engine_repeat_limit && (unbounded || node.max <= engine_repeat_limit)) {
        const std::string possessive = node.mode == RepeatMode::possessive ? "+" : "";
        return atom + quantifier_text(node.min, node.max) + lazy + possessive;
    }
    std::string out = exactly(atom, node.min);
    // The unbounded case is tested first because its maximum is a huge marker value, which the
    // width test would reject. A bounded x{10,65540} is 65,530 wide and becomes `x{10}x{0,65530}`.
    if (unbounded) {
        out += atom + "*" + lazy;
    } else if (node.max - node.min > engine_repeat_limit) {
        throw RegexError("a repeat range wider than 65535 (" + std::to_string(node.min) + " to " +
                         std::to_string(node.max) + ") is not supported");
    } else if (node.max > node.min) {
        out += atom + quantifier_text(0, node.max - node.min) + lazy;
    }
    // A trailing `+` would make only the last piece possessive, so the atomic group covers the
    // required and optional parts together.
    return node.mode == RepeatMode::possessive ? "(?>" + out + ")" : "(?:" + out + ")";
}

std::string write(const Node& node)
{
    switch (node.kind) {
        case Node::Kind::literal:
            return literal_text(node);
        case Node::Kind::any:
            return node.flags.dot_all ? any_character : "[^\\n]";
        case Node::Kind::set:
            return set_text(node);
        case Node::Kind::anchor:
            return anchor_text(node);
        case Node::Kind::group:
            // The number is not written out: PCRE2 numbers capturing brackets by the order in
            // which they open, and back-references and conditions refer to those numbers.
            return (node.group > 0 ? "(" : "(?:") + write(node.children.front()) + ")";
        case Node::Kind::lookaround: {
            const std::string opener =
                std::string("(?") + (node.behind ? "<" : "") + (node.negated ? "!" : "=");
            return opener + write(node.children.front()) + ")";
        }
        case Node::Kind::backreference: {
            const std::string reference = "\\g{" + std::to_string(node.group) + "}";
            return node.flags.ignore_case ? "(?i:" + reference + ")" : reference;
        }
        // Without a second child, an unset group makes the conditional match empty text. An
        // alternation inside a branch brings its own brackets, so its bars are not taken for the
        // one between yes and no.
        case Node::Kind::conditional: {
            std::string out =
                "(?(" + std::to_string(node.group) + ")" + write(node.children.front());
            if (node.children.size() > 1) {
                out += "|" + write(node.children[1]);
            }
            return out + ")";
        }
        case Node::Kind::repeat:
            return repeat_text(node);
        case Node::Kind::atomic:
            return "(?>" + write(node.children.front()) + ")";
        case Node::Kind::alternation: {
            std::string out = "(?:";
            for (std::size_t i = 0; i < node.children.size(); ++i) {
                out += (i ? "|" : "") + write(node.children[i]);
            }
            return out + ")";
        }
        case Node::Kind::sequence: {
            std::string out;
            for (const Node& child : node.children) {
                out += write(child);
            }
            return out;
        }
    }
    return {};
}

}  // namespace

// Only the tree is read; group names do not reach the output, where groups are addressed by
// number.
std::string write_pcre2_pattern(const ParsedPattern& pattern) { return write(pattern.root); }

}  // namespace vellumora::regex
