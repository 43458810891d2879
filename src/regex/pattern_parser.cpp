/*
 * Parses a regular expression, given as UTF-8, into a tree of nodes by recursive descent, and
 * throws RegexError at the first thing the dialect refuses. The text is decoded once, and one
 * cursor moves through it: alternatives call sequences, and sequences call the readers for groups,
 * sets, escapes and repeats, which come back to alternatives for nested bodies. Each node copies
 * the flags in force when it is made, so flags must be changed before the nodes they govern are
 * built. Group numbers, names, widths and open or closed state are kept beside the tree, because
 * references and look-behinds are checked against them while reading.
 */
#include "regex/pattern_parser.h"

#include "regex/regex.h"
#include "regex/unicode_text.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace vellumora::regex {

namespace {

// Repeat counts the dialect itself allows; larger ones are "too large".
constexpr std::uint64_t dialect_repeat_limit = 0xFFFFFFFFull;

// Deeper nesting is no real rule; the limit keeps the parser's recursion,
// and PCRE2's own nesting limit, well inside their stacks.
constexpr int max_nesting = 500;

// Only these six ASCII characters are dropped in verbose mode; a no-break space, for instance,
// stays a literal.
bool is_verbose_blank(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f';
}

std::string quoted(std::u32string_view text) { return "'" + encode_utf8(text) + "'"; }

// Width of what a node can match, in characters: {min, max}, saturating.
struct Width {
    // The fewest characters the node can match; `high` is the most. A look-behind is accepted when
    // the two are equal.
    std::uint64_t low = 0;
    std::uint64_t high = 0;
};
// Both ends stop at this value, which keeps the arithmetic in 64 bits: a capped width times a
// 32-bit repeat count still fits.
constexpr std::uint64_t width_cap = 0xFFFFFFFFull;

std::uint64_t saturated(std::uint64_t value) { return std::min(value, width_cap); }

// A token: one character, or a backslash with the character after it.
struct Token {
    // A view into the parser's source_, valid because that string is not changed after
    // construction. It holds one or two characters, and escape() may be called only when escaped()
    // is true.
    std::u32string_view text;
    bool escaped() const { return text.size() == 2; }
    char32_t first() const { return text.front(); }
    char32_t escape() const { return text[1]; }
};

// Tracks the flags a group turns on and off: `(?i-s:...)`.
struct FlagChange {
    // The same struct serves for the flags before the "-" and for those after it, so true means
    // "named here", not "now on".
    bool ignore_case = false;
    bool multiline = false;
    bool dot_all = false;
    bool verbose = false;
    bool ascii = false;
    bool unicode = false;
    bool locale = false;
    bool template_flag = false;
};

// Holds the state of one parse. parse() moves the names out at its end, so an object is good for a
// single call.
class Parser {
public:
    // Decoding first makes index_ and the positions in error messages count characters rather than
    // bytes.
    explicit Parser(std::string_view pattern) : source_(decode_utf8(pattern)) {}

    ParsedPattern parse()
    {
        // Returns at the end of the text or before a ")" that no group has claimed, which is why
        // leftover input below can mean only one thing.
        Node root = parse_alternatives(false, 0);
        if (index_ < source_.size()) {
            // Only an unmatched ")" can stop the top level early.
            fail("unbalanced parenthesis", index_);
        }
        // parse_flags catches "a" and "u" within one group; this catches them spread over two, as
        // in `(?a)(?u)`.
        if (global_.ascii && global_.unicode) {
            fail_without_position("ASCII and UNICODE flags are incompatible");
        }
        // A numbered condition may name a group that opens later, so it can be checked only now
        // that the count is final. `(?(1)a|b)(c)` passes because one group exists by the end.
        for (const auto& [group, position] : forward_conditions_) {
            if (group > group_count()) {
                fail("invalid group reference " + std::to_string(group), position);
            }
        }
        ParsedPattern parsed;
        parsed.root = std::move(root);
        parsed.group_count = group_count();
        parsed.group_names = std::move(names_);
        return parsed;
    }

private:
    // --- reading ---------------------------------------------------------
    bool at_end() const { return index_ >= source_.size(); }
    // Looks without consuming, and gives a backslash as a plain character; callers that need
    // escapes joined use next_token().
    std::optional<char32_t> peek() const
    {
        return at_end() ? std::nullopt : std::optional<char32_t>(source_[index_]);
    }
    bool next_is(char32_t c) const { return !at_end() && source_[index_] == c; }
    bool take(char32_t c)
    {
        if (next_is(c)) {
            ++index_;
            return true;
        }
        return false;
    }
    // Consumes one token; nothing at the end of the pattern. A lone backslash at the end fails
    // here, so callers can rely on an escaped token having its second character.
    std::optional<Token> next_token()
    {
        if (at_end()) {
            return std::nullopt;
        }
        const std::size_t start = index_;
        if (source_[index_] == U'\\') {
            if (index_ + 1 >= source_.size()) {
                fail("bad escape (end of pattern)", index_);
            }
            index_ += 2;
        } else {
            ++index_;
        }
        return Token{std::u32string_view(source_).substr(start, index_ - start)};
    }
    // Characters up to `terminator`, which is consumed.
    std::u32string read_until(char32_t terminator, const std::string& what)
    {
        // The characters are taken raw, so a backslash does not protect the terminator. An empty
        // name fails as missing, both at the end of the pattern and right before the terminator.
        const std::size_t start = index_;
        while (true) {
            if (at_end()) {
                if (index_ == start) {
                    fail("missing " + what, index_);
                }
                fail(
                    "missing " + encode_utf8(std::u32string(1, terminator)) + ", unterminated name",
                    start);
            }
            const char32_t c = source_[index_++];
            if (c == terminator) {
                if (index_ - 1 == start) {
                    fail("missing " + what, start);
                }
                return source_.substr(start, index_ - 1 - start);
            }
        }
    }
    // Takes at most `count` characters and may return fewer or none without failing; callers that
    // need an exact number check the size themselves.
    std::u32string read_while(std::size_t count, bool (*accept)(char32_t))
    {
        const std::size_t start = index_;
        while (index_ < source_.size() && index_ - start < count && accept(source_[index_])) {
            ++index_;
        }
        return source_.substr(start, index_ - start);
    }

    // `position` is a character index into the decoded pattern, counted from zero.
    [[noreturn]] void fail(const std::string& message, std::size_t position) const
    {
        throw RegexError(message + " at position " + std::to_string(position));
    }
    [[noreturn]] void fail_without_position(const std::string& message) const
    {
        throw RegexError(message);
    }

    // --- groups ----------------------------------------------------------
    int group_count() const { return static_cast<int>(group_widths_.size()); }
    // False for a number outside the known groups too, so it can be asked about a group that has
    // not been opened. group_count() includes groups that are still open, since their entries are
    // added at the opening parenthesis.
    bool is_closed(int group) const
    {
        return group >= 1 && group <= group_count() && closed_[static_cast<std::size_t>(group - 1)];
    }
    // Inside a look-behind a reference must point to a group closed before the look-behind began.
    // In `(a)(?<=\1)` the first inner number is 2, so group 1 passes; in `(?<=(a)\1)` it is 1, so
    // the reference is refused. Outside a look-behind it does nothing.
    void check_lookbehind_reference(int group, std::size_t position) const
    {
        if (!lookbehind_first_group_) {
            return;
        }
        if (!is_closed(group)) {
            fail("cannot refer to an open group", position);
        }
        if (group >= *lookbehind_first_group_) {
            fail("cannot refer to group defined in the same lookbehind subpattern", position);
        }
    }

    // --- structure -------------------------------------------------------
    Node make(Node::Kind kind, const Flags& flags) const
    {
        // The flags are copied, so a later change does not reach nodes already made. The top-level
        // sequence is made before a leading `(?i)` is read and lacks that flag, while the items
        // after it carry it.
        Node node;
        node.kind = kind;
        node.flags = flags;
        return node;
    }

    // Reads alternatives up to the end or a ")" and leaves the ")" for the caller to take.
    // `nesting` is the number of enclosing groups, and 0 marks the top level.
    Node parse_alternatives(bool verbose, int nesting)
    {
        if (nesting > max_nesting) {
            fail("too many nested parentheses (more than " + std::to_string(max_nesting) + ")",
                 index_);
        }
        Node alternation = make(Node::Kind::alternation, flags_);
        while (true) {
            // True only while the first top-level alternative is read, the one place where global
            // flags are accepted.
            const bool first = nesting == 0 && alternation.children.empty();
            // Global flags stand at the start, so a global (?x) holds from there on.
            const bool sequence_verbose = verbose || (nesting == 0 && global_.verbose);
            // In `(?x)a | b` the flag is found while reading the first alternative, so the second
            // learns of it through global_.verbose and not through the `verbose` argument.
            alternation.children.push_back(parse_sequence(sequence_verbose, nesting + 1, first));
            if (!take(U'|')) {
                break;
            }
        }
        // A lone alternative is returned bare, so an alternation node has at least two children.
        if (alternation.children.size() == 1) {
            return std::move(alternation.children.front());
        }
        return alternation;
    }

    // Reads items until "|", ")" or the end, none of which it consumes. An empty sequence is
    // allowed, as in `a|`. `verbose` is a local copy, so turning it on here does not change the
    // caller's.
    Node parse_sequence(bool verbose, int nesting, bool first)
    {
        Node sequence = make(Node::Kind::sequence, flags_);
        auto& items = sequence.children;
        while (!at_end()) {
            if (next_is(U'|') || next_is(U')')) {
                break;
            }
            const std::size_t token_start = index_;
            const Token token = *next_token();
            if (verbose && !token.escaped()) {
                if (is_verbose_blank(token.first())) {
                    continue;
                }
                if (token.first() == U'#') {
                    // Stops before the newline, which the next round drops as a blank.
                    while (!at_end() && source_[index_] != U'\n') {
                        ++index_;
                    }
                    continue;
                }
            }
            if (token.escaped()) {
                items.push_back(parse_escape(token, token_start));
                continue;
            }
            switch (token.first()) {
                case U'[':
                    items.push_back(parse_set(token_start));
                    break;
                case U'*':
                case U'+':
                case U'?':
                case U'{':
                    // Works on `items` directly: it either wraps the last item in a repeat or adds
                    // a literal "{".
                    parse_repeat(items, token, token_start);
                    break;
                case U'.': {
                    items.push_back(make(Node::Kind::any, flags_));
                    break;
                }
                case U'(': {
                    // Nothing comes back for a comment or a global flag group, and then no item is
                    // added. In `a(?#note)*` the star therefore still applies to the "a".
                    auto group = parse_group(token_start, verbose, nesting, first, items.empty());
                    if (group) {
                        items.push_back(std::move(*group));
                    }
                    // A global `(?x)` just read takes effect for the rest of this sequence, so
                    // blanks right after it are already dropped.
                    verbose = verbose || global_.verbose;
                    break;
                }
                case U'^':
                case U'$': {
                    Node anchor = make(Node::Kind::anchor, flags_);
                    anchor.anchor =
                        token.first() == U'^' ? AnchorKind::line_start : AnchorKind::line_end;
                    items.push_back(std::move(anchor));
                    break;
                }
                // A "]" or "}" with no opener lands here and is an ordinary character; "|" and ")"
                // cannot, since the loop stops before them.
                default:
                    items.push_back(literal(token.first()));
                    break;
            }
        }
        return sequence;
    }

    Node literal(char32_t c) const
    {
        Node node = make(Node::Kind::literal, flags_);
        node.character = c;
        return node;
    }

    // Applies a quantifier to the last item read, so `ab*` repeats only the "b". A "{" that does
    // not form a valid count is taken as a literal instead of an error.
    void parse_repeat(std::vector<Node>& items, const Token& token, std::size_t token_start)
    {
        std::uint64_t min = 0;
        std::uint64_t max = Node::unbounded;
        switch (token.first()) {
            case U'*':
                break;
            case U'+':
                min = 1;
                break;
            case U'?':
                max = 1;
                break;
            default: {
                // `{}` is not a count: the "{" becomes a literal here and the "}" follows as the
                // next token.
                if (next_is(U'}')) {
                    items.push_back(literal(U'{'));
                    return;
                }
                // Either number may be absent: `{,5}` means 0 to 5, `{2,}` means 2 or more, and
                // `{,}` is the same as a star.
                const std::u32string low = read_while(source_.size(), is_digit);
                std::u32string high;
                if (take(U',')) {
                    high = read_while(source_.size(), is_digit);
                } else {
                    // Without a comma, as in `{3}`, the one number is both limits.
                    high = low;
                }
                if (!take(U'}')) {
                    items.push_back(literal(U'{'));
                    // Steps back to just after the "{" so that what was read as digits is parsed
                    // again as text: `a{2x` gives the literals "a", "{", "2" and "x".
                    index_ = token_start + 1;
                    return;
                }
                const auto number = [&](const std::u32string& digits) {
                    std::uint64_t value = 0;
                    for (const char32_t c : digits) {
                        value = value * 10 + (c - U'0');
                        // Testing after each digit keeps `value` below 2^32, so neither the 64-bit
                        // sum nor the narrowing to 32 bits further down can overflow, however long
                        // the digits run.
                        if (value >= dialect_repeat_limit) {
                            fail_without_position("the repetition number is too large");
                        }
                    }
                    return value;
                };
                if (!low.empty()) {
                    min = number(low);
                }
                if (!high.empty()) {
                    max = number(high);
                    if (max < min) {
                        fail("min repeat greater than max repeat", token_start + 1);
                    }
                }
            }
        }
        // Anchors cannot be repeated, so `^*` and `\b+` fail like a quantifier with nothing before
        // it. Look-arounds are not anchors and pass.
        if (items.empty() || items.back().kind == Node::Kind::anchor) {
            fail("nothing to repeat", token_start);
        }
        // `a**` fails, but `(a*)*` passes, because there the last item is a group. In verbose mode
        // `a* ?` fails too: the blank keeps the "?" from being read as the lazy mark below.
        if (items.back().kind == Node::Kind::repeat) {
            fail("multiple repeat", token_start);
        }
        // The "t" flag has no effect of its own on matching here; it makes a pattern that repeats
        // something fail.
        if (global_.template_flag) {
            fail_without_position("internal: unsupported template operator MAX_REPEAT");
        }
        Node repeat = make(Node::Kind::repeat, flags_);
        repeat.min = static_cast<std::uint32_t>(min);
        repeat.max = static_cast<std::uint32_t>(max);
        // The mark must directly follow the quantifier and is consumed with it, so `a*?` and `a*+`
        // do not come back as second quantifiers.
        if (take(U'?')) {
            repeat.mode = RepeatMode::lazy;
        } else if (take(U'+')) {
            repeat.mode = RepeatMode::possessive;
        }
        // The item is moved out before its slot is overwritten with the repeat; the other order
        // would lose it.
        repeat.children.push_back(std::move(items.back()));
        items.back() = std::move(repeat);
    }

    // Reads a group whose "(" at `start` is already consumed. Returns nothing when the group
    // leaves no node: a comment, or global flags. `first` and `sequence_empty` together tell
    // whether global flags may still stand here.
    std::optional<Node> parse_group(std::size_t start, bool verbose, int nesting, bool first,
                                    bool sequence_empty)
    {
        bool capture = true;
        bool atomic = false;
        std::u32string name;
        std::optional<FlagChange> added;
        FlagChange removed;
        if (take(U'?')) {
            const auto kind = peek();
            if (!kind) {
                fail("unexpected end of pattern", index_);
            }
            ++index_;
            switch (*kind) {
                case U'P': {
                    if (take(U'<')) {
                        name = read_until(U'>', "group name");
                        // The name begins four characters after `start`, past `(?P<` or `(?P=`,
                        // hence start + 4 in these messages.
                        if (!is_identifier(name)) {
                            fail("bad character in group name " + quoted(name), start + 4);
                        }
                    } else if (take(U'=')) {
                        const std::u32string ref = read_until(U')', "group name");
                        if (!is_identifier(ref)) {
                            fail("bad character in group name " + quoted(ref), start + 4);
                        }
                        const auto found = names_.find(encode_utf8(ref));
                        if (found == names_.end()) {
                            fail("unknown group name " + quoted(ref), start + 4);
                        }
                        // A name is registered when its group opens, so `(?P<a>(?P=a))` finds the
                        // name but is refused because the group is still open.
                        if (!is_closed(found->second)) {
                            fail("cannot refer to an open group", start + 4);
                        }
                        check_lookbehind_reference(found->second, start + 4);
                        // A named reference is stored by number, so it gives the same kind of node
                        // as `\1`.
                        Node reference = make(Node::Kind::backreference, flags_);
                        reference.group = found->second;
                        return reference;
                    } else {
                        const auto next = peek();
                        if (!next) {
                            fail("unexpected end of pattern", index_);
                        }
                        fail("unknown extension ?P" + encode_utf8(std::u32string(1, *next)),
                             start + 1);
                    }
                    break;
                }
                case U':':
                    capture = false;
                    break;
                case U'#':
                    // The comment ends at the first ")"; a backslash before it does not help, as
                    // the text is not read in tokens.
                    while (true) {
                        if (at_end()) {
                            fail("missing ), unterminated comment", start);
                        }
                        if (source_[index_++] == U')') {
                            break;
                        }
                    }
                    return std::nullopt;
                case U'=':
                case U'!':
                case U'<': {
                    bool behind = false;
                    char32_t direction = *kind;
                    if (direction == U'<') {
                        const auto next = peek();
                        if (!next) {
                            fail("unexpected end of pattern", index_);
                        }
                        // Only the look-behind forms may follow `(?<`, so a name written
                        // `(?<name>` is refused; names need the `(?P<` spelling.
                        if (*next != U'=' && *next != U'!') {
                            fail("unknown extension ?<" + encode_utf8(std::u32string(1, *next)),
                                 start + 1);
                        }
                        ++index_;
                        direction = *next;
                        behind = true;
                    }
                    const auto outer_lookbehind = lookbehind_first_group_;
                    // Only the outermost look-behind sets the limit, to the number its first inner
                    // group would get. A nested one keeps it, so groups opened anywhere in the
                    // outer one stay out of reach for references.
                    if (behind && !lookbehind_first_group_) {
                        lookbehind_first_group_ = group_count() + 1;
                    }
                    Node body = parse_alternatives(verbose, nesting);
                    if (behind) {
                        // Puts back what held before: empty after the outermost look-behind, the
                        // outer limit after a nested one.
                        lookbehind_first_group_ = outer_lookbehind;
                    }
                    if (!take(U')')) {
                        fail("missing ), unterminated subpattern", start);
                    }
                    if (behind) {
                        // Alternatives must agree as well: `(?<=ab|cd)` has width {2, 2} and
                        // passes, `(?<=a|bc)` has {1, 2} and is refused.
                        const Width width = width_of(body);
                        if (width.low != width.high) {
                            fail_without_position("look-behind requires fixed-width pattern");
                        }
                    }
                    Node look = make(Node::Kind::lookaround, flags_);
                    look.behind = behind;
                    look.negated = direction == U'!';
                    look.children.push_back(std::move(body));
                    return look;
                }
                case U'(':
                    return parse_conditional(start, verbose, nesting);
                case U'>':
                    capture = false;
                    atomic = true;
                    break;
                default:
                    if (*kind == U'-' || is_flag(*kind)) {
                        added = parse_flags(*kind, removed);
                        if (!added) {
                            // Comments and earlier flag groups add no item, so `(?#note)(?i)a` and
                            // `(?i)(?m)a` are accepted, while `a(?i)` and `b|(?i)a` are not.
                            if (!first || !sequence_empty) {
                                fail("global flags not at the start of the expression", start);
                            }
                            return std::nullopt;
                        }
                        capture = false;
                        break;
                    }
                    fail("unknown extension ?" + encode_utf8(std::u32string(1, *kind)), start + 1);
            }
        }

        // Stays 0 for a group that does not capture.
        int group = 0;
        if (capture) {
            // Numbers follow the opening parentheses, so in `((a)b)` the outer group is 1 and the
            // inner one 2.
            group = group_count() + 1;
            if (!name.empty()) {
                const std::string key = encode_utf8(name);
                const auto existing = names_.find(key);
                if (existing != names_.end()) {
                    fail("redefinition of group name " + quoted(name) + " as group " +
                             std::to_string(group) + "; was group " +
                             std::to_string(existing->second),
                         start + 4);
                }
                names_[key] = group;
            }
            // Both lists must grow together and before the body is read: their size is the group
            // count that inner groups are numbered from. The width stays a placeholder until the
            // group closes.
            group_widths_.emplace_back();
            closed_.push_back(false);
        }

        // Flags set by `(?i:...)` end with the group, so they are saved here and put back once the
        // body is read.
        const Flags outer = flags_;
        bool inner_verbose = verbose;
        if (added) {
            apply_scoped(*added, removed);
            // Verbose mode is not part of Flags; it travels down as an argument, so the outer
            // setting returns by itself.
            inner_verbose = (verbose || added->verbose) && !removed.verbose;
        }
        Node body = parse_alternatives(inner_verbose, nesting);
        flags_ = outer;
        if (!take(U')')) {
            fail("missing ), unterminated subpattern", start);
        }
        if (capture) {
            // The width is recorded at the closing parenthesis, for width_of to use when a later
            // look-behind refers back to this group. Closing it is also what makes references to
            // it legal.
            group_widths_[static_cast<std::size_t>(group - 1)] = width_of(body);
            closed_[static_cast<std::size_t>(group - 1)] = true;
        }
        Node node = make(atomic ? Node::Kind::atomic : Node::Kind::group, flags_);
        node.group = group;
        node.children.push_back(std::move(body));
        return node;
    }

    // Reads `(?(condition)yes|no)` after its second "(" is consumed. The condition is a group
    // name, which must be known already, or a number, which may refer forward.
    Node parse_conditional(std::size_t start, bool verbose, int nesting)
    {
        const std::size_t name_start = index_;
        const std::u32string condition = read_until(U')', "group name");
        int group = 0;
        if (is_identifier(condition)) {
            const auto found = names_.find(encode_utf8(condition));
            if (found == names_.end()) {
                fail("unknown group name " + quoted(condition), name_start);
            }
            group = found->second;
        } else {
            const auto number = parse_group_number(condition);
            if (!number || *number < 0) {
                fail("bad character in group name " + quoted(condition), name_start);
            }
            if (*number == 0) {
                fail("bad group number", name_start);
            }
            // The bound keeps the number well inside int for the cast below.
            if (*number >= (1LL << 30)) {
                fail("invalid group reference " + std::to_string(*number), name_start);
            }
            group = static_cast<int>(*number);
            // Whether such a group exists is known only at the end, so parse() checks it and
            // reports the position kept here.
            forward_conditions_.emplace_back(group, name_start);
        }
        // In a look-behind forward numbers are not allowed after all: the group must be closed
        // already.
        check_lookbehind_reference(group, name_start);
        Node node = make(Node::Kind::conditional, flags_);
        node.group = group;
        // The branches are read as sequences, not alternatives, because "|" here separates yes
        // from no; a third branch is an error. Without a "|" the node has a single child, which
        // width_of relies on.
        node.children.push_back(parse_sequence(verbose, nesting + 1, false));
        if (take(U'|')) {
            node.children.push_back(parse_sequence(verbose, nesting + 1, false));
            if (next_is(U'|')) {
                fail("conditional backref with more than two branches", index_);
            }
        }
        if (!take(U')')) {
            fail("missing ), unterminated subpattern", start);
        }
        return node;
    }

    // --- flags -----------------------------------------------------------
    static bool is_flag(char32_t c)
    {
        // "L" counts as a flag so that parse_flags can refuse it with its own message instead of
        // calling it unknown.
        return std::u32string_view(U"aiLmsxtu").find(c) != std::u32string_view::npos;
    }
    // Callers test is_flag() first and refuse "L" themselves, so the default case stands for "u".
    static void set_flag(FlagChange& change, char32_t c)
    {
        switch (c) {
            case U'a':
                change.ascii = true;
                break;
            case U'i':
                change.ignore_case = true;
                break;
            case U'L':
                change.locale = true;
                break;
            case U'm':
                change.multiline = true;
                break;
            case U's':
                change.dot_all = true;
                break;
            case U'x':
                change.verbose = true;
                break;
            case U't':
                change.template_flag = true;
                break;
            default:
                change.unicode = true;
                break;
        }
    }
    static bool is_letter(char32_t c) { return u_isalpha(static_cast<UChar32>(c)) != 0; }

    // Reads `(?flags)` or `(?on-off:`; nothing for a global flag group
    // (whose flags are then in force), otherwise the flags turned on.
    std::optional<FlagChange> parse_flags(char32_t c, FlagChange& removed)
    {
        // `c` is the first character after the "?" and is already consumed. For `(?im-s:` the
        // first loop collects "i" and "m" and stops at "-", the second collects "s" and stops at
        // ":", leaving index_ at the first character of the body.
        FlagChange added;
        int types = 0;
        if (c != U'-') {
            while (true) {
                if (c == U'L') {
                    fail("bad inline flags: cannot use 'L' flag with a str pattern", index_);
                }
                set_flag(added, c);
                if (c == U'a' || c == U'u') {
                    ++types;
                    if (added.ascii && added.unicode) {
                        fail("bad inline flags: flags 'a', 'u' and 'L' are incompatible", index_);
                    }
                }
                const auto next = peek();
                if (!next) {
                    fail("missing -, : or )", index_);
                }
                ++index_;
                c = *next;
                if (c == U')' || c == U'-' || c == U':') {
                    break;
                }
                if (!is_flag(c)) {
                    fail(is_letter(c) ? "unknown flag" : "missing -, : or )", index_ - 1);
                }
            }
        }
        // A ")" ends the group with no body, so the flags apply from here on. After a "-" this
        // form does not exist: the second loop accepts only ":" as its end.
        if (c == U')') {
            apply_global(added);
            return std::nullopt;
        }
        // "t" works only for the whole pattern, so it is refused in the `(?t:...)` form.
        if (added.template_flag) {
            fail("bad inline flags: cannot turn on global flag", index_);
        }
        if (c == U'-') {
            const auto next = peek();
            if (!next) {
                fail("missing flag", index_);
            }
            ++index_;
            c = *next;
            // At least one flag must follow the "-", so `(?i-:a)` fails.
            if (!is_flag(c)) {
                fail(is_letter(c) ? "unknown flag" : "missing flag", index_ - 1);
            }
            while (true) {
                // ASCII and Unicode matching replace each other, so one is left by turning on the
                // other, not by turning it off.
                if (c == U'a' || c == U'u' || c == U'L') {
                    fail("bad inline flags: cannot turn off flags 'a', 'u' and 'L'", index_);
                }
                set_flag(removed, c);
                const auto after = peek();
                if (!after) {
                    fail("missing :", index_);
                }
                ++index_;
                c = *after;
                if (c == U':') {
                    break;
                }
                if (!is_flag(c)) {
                    fail(is_letter(c) ? "unknown flag" : "missing :", index_ - 1);
                }
            }
        }
        if (removed.template_flag) {
            fail("bad inline flags: cannot turn off global flag", index_);
        }
        if ((added.ignore_case && removed.ignore_case) || (added.multiline && removed.multiline) ||
            (added.dot_all && removed.dot_all) || (added.verbose && removed.verbose)) {
            fail("bad inline flags: flag turned on and off", index_);
        }
        return added;
    }

    // Each flag is only ever added, so several leading groups add up: `(?i)(?m)` sets both. The
    // flags kept in global_ are those that parse() or the parser's own reading needs again later.
    void apply_global(const FlagChange& added)
    {
        global_.ascii |= added.ascii;
        global_.unicode |= added.unicode;
        global_.template_flag |= added.template_flag;
        flags_.ignore_case |= added.ignore_case;
        flags_.multiline |= added.multiline;
        flags_.dot_all |= added.dot_all;
        flags_.ascii = global_.ascii;
        global_.verbose |= added.verbose;
    }

    // A flag named in neither struct keeps the outer group's value. parse_flags has already
    // refused "a" with "u" and a flag both on and off, so the order of the tests here does not
    // matter.
    void apply_scoped(const FlagChange& added, const FlagChange& removed)
    {
        flags_.ignore_case = (flags_.ignore_case || added.ignore_case) && !removed.ignore_case;
        flags_.multiline = (flags_.multiline || added.multiline) && !removed.multiline;
        flags_.dot_all = (flags_.dot_all || added.dot_all) && !removed.dot_all;
        if (added.ascii) {
            flags_.ascii = true;
        } else if (added.unicode) {
            flags_.ascii = false;
        }
    }

    // --- escapes ---------------------------------------------------------
    // The escapes that mean one character in and out of sets.
    std::optional<char32_t> parse_character_escape(const Token& token, std::size_t start,
                                                   bool in_set)
    {
        // Returns nothing for an escape that is not one of these and leaves the cursor alone, so
        // the caller can try its own meanings next.
        const char32_t c = token.escape();
        if (const auto control = control_escape(c)) {
            return control;
        }
        switch (c) {
            case U'x':
            case U'u':
            case U'U': {
                const std::size_t digits = c == U'x' ? 2 : c == U'u' ? 4 : 8;
                const std::u32string hex = read_while(digits, is_hex);
                const std::string spelled = "\\" + encode_utf8(std::u32string(1, c) + hex);
                // Exactly 2, 4 or 8 hex digits are required: `\x41` is "A", `\x4` is an error.
                // This check also ensures that stoul below is not given an empty string.
                if (hex.size() != digits) {
                    fail("incomplete escape " + spelled, start);
                }
                // Eight hex digits are at most 0xFFFFFFFF, which fits an unsigned long even where
                // that has 32 bits.
                const unsigned long value = std::stoul(encode_utf8(hex), nullptr, 16);
                if (value > 0x10FFFF) {
                    fail("bad escape " + spelled, start);
                }
                return static_cast<char32_t>(value);
            }
            case U'N': {
                if (!take(U'{')) {
                    fail("missing {", index_);
                }
                const std::u32string name = read_until(U'}', "character name");
                const auto found = character_named(name);
                if (!found) {
                    fail("undefined character name " + quoted(name), start);
                }
                return *found;
            }
            default:
                break;
        }
        // A backspace exists only inside a set; outside, parse_escape has already taken `\b` as a
        // word boundary.
        if (in_set && c == U'b') {
            return 0x08;
        }
        return std::nullopt;
    }

    // Wraps the class in a set of one item, so `\d` and `[\d]` give the same shape of node.
    Node category(SetItem::Kind kind) const
    {
        Node set = make(Node::Kind::set, flags_);
        set.items.push_back(SetItem{kind, 0, 0});
        return set;
    }

    Node anchor(AnchorKind kind) const
    {
        Node node = make(Node::Kind::anchor, flags_);
        node.anchor = kind;
        return node;
    }

    // Reads an escape outside a set. The order decides the meaning: anchors and classes first,
    // then single characters, then octal values and group references; a letter left over is an
    // error, and other characters stand for themselves.
    Node parse_escape(const Token& token, std::size_t start)
    {
        const char32_t c = token.escape();
        switch (c) {
            case U'A':
                return anchor(AnchorKind::text_start);
            case U'Z':
                return anchor(AnchorKind::text_end);
            case U'b':
                return anchor(AnchorKind::word_boundary);
            case U'B':
                return anchor(AnchorKind::not_word_boundary);
            case U'd':
                return category(SetItem::Kind::digit);
            case U'D':
                return category(SetItem::Kind::not_digit);
            case U'w':
                return category(SetItem::Kind::word);
            case U'W':
                return category(SetItem::Kind::not_word);
            case U's':
                return category(SetItem::Kind::space);
            case U'S':
                return category(SetItem::Kind::not_space);
            default:
                break;
        }
        if (const auto character = parse_character_escape(token, start, false)) {
            return literal(*character);
        }
        if (c == U'0') {
            // Up to two more octal digits belong to it: `\012` is character 10, while `\08` is
            // character 0 followed by a literal "8".
            const std::u32string digits = read_while(2, is_octal);
            return literal(octal_value(digits));
        }
        if (is_digit(c)) {
            std::u32string digits(1, c);
            if (!at_end() && is_digit(source_[index_])) {
                digits.push_back(source_[index_++]);
                // Three octal digits make a character, not a reference: `\101` is 1 * 64 + 0 * 8 +
                // 1 = 65, "A". `\12` with no octal digit after it means group 12, and `\400` is
                // 256, above the limit of 255.
                if (is_octal(digits[0]) && is_octal(digits[1]) && !at_end() &&
                    is_octal(source_[index_])) {
                    digits.push_back(source_[index_++]);
                    const char32_t value = octal_value(digits);
                    if (value > 0377) {
                        fail("octal escape value \\" + encode_utf8(digits) +
                                 " outside of range 0-0o377",
                             start);
                    }
                    return literal(value);
                }
            }
            // At most two digits get here, so the number lies between 1 and 99 and stoi cannot
            // overflow.
            const int group = std::stoi(encode_utf8(digits));
            // Groups still open are counted, which gives them their own message. A group that
            // opens later is not, so forward references fail, unlike numbered conditions.
            if (group <= group_count()) {
                if (!is_closed(group)) {
                    fail("cannot refer to an open group", start + 1);
                }
                check_lookbehind_reference(group, start + 1);
                Node reference = make(Node::Kind::backreference, flags_);
                reference.group = group;
                return reference;
            }
            fail("invalid group reference " + std::to_string(group), start + 1);
        }
        if (is_ascii_letter(c)) {
            fail("bad escape \\" + encode_utf8(std::u32string(1, c)), start);
        }
        return literal(c);
    }

    // Gives 0 for no digits, which a bare `\0` relies on. The callers pass at most three octal
    // digits.
    static char32_t octal_value(std::u32string_view digits)
    {
        char32_t value = 0;
        for (const char32_t d : digits) {
            value = value * 8 + (d - U'0');
        }
        return value;
    }

    // A member of a set: a single character, or a class escape.
    std::optional<SetItem> parse_set_escape(const Token& token, std::size_t start)
    {
        // Each path returns an item or throws, so parse_set takes the result without testing it.
        const char32_t c = token.escape();
        switch (c) {
            case U'd':
                return SetItem{SetItem::Kind::digit, 0, 0};
            case U'D':
                return SetItem{SetItem::Kind::not_digit, 0, 0};
            case U'w':
                return SetItem{SetItem::Kind::word, 0, 0};
            case U'W':
                return SetItem{SetItem::Kind::not_word, 0, 0};
            case U's':
                return SetItem{SetItem::Kind::space, 0, 0};
            case U'S':
                return SetItem{SetItem::Kind::not_space, 0, 0};
            default:
                break;
        }
        if (const auto character = parse_character_escape(token, start, true)) {
            return SetItem{SetItem::Kind::range, *character, *character};
        }
        // A set has no group references, so one or two digits are octal as well: `[\1]` is
        // character 1 and `[\12]` is character 10. `\8` and `\9` are refused below.
        if (is_octal(c)) {
            std::u32string digits(1, c);
            digits += read_while(2, is_octal);
            const char32_t value = octal_value(digits);
            if (value > 0377) {
                fail("octal escape value \\" + encode_utf8(digits) + " outside of range 0-0o377",
                     start);
            }
            return SetItem{SetItem::Kind::range, value, value};
        }
        if (is_digit(c) || is_ascii_letter(c)) {
            fail("bad escape \\" + encode_utf8(std::u32string(1, c)), start);
        }
        return SetItem{SetItem::Kind::range, c, c};
    }

    // Reads a set after its "[" is consumed. Members go in as ranges or classes in the order
    // written, with no merging; another "[" inside is an ordinary member.
    Node parse_set(std::size_t start)
    {
        Node set = make(Node::Kind::set, flags_);
        set.negated = take(U'^');
        // A "]" in the first place, also after "^", is a member and not the end, so `[]a]` holds
        // "]" and "a", and `[]` is unterminated.
        const std::size_t first_member = index_;
        while (true) {
            const std::size_t member_start = index_;
            const auto token = next_token();
            if (!token) {
                fail("unterminated character set", start);
            }
            if (!token->escaped() && token->first() == U']' && member_start != first_member) {
                break;
            }
            // A single character is stored as a range from itself to itself, so its `low` can
            // serve as either end of a wider range.
            const SetItem low = token->escaped()
                                    ? *parse_set_escape(*token, member_start)
                                    : SetItem{SetItem::Kind::range, token->first(), token->first()};
            if (!take(U'-')) {
                set.items.push_back(low);
                continue;
            }
            const std::size_t high_start = index_;
            const auto high_token = next_token();
            if (!high_token) {
                fail("unterminated character set", start);
            }
            // A "-" right before the closing "]" is literal: `[a-]` holds "a" and "-". One at the
            // start, as in `[-a]`, is simply read as the first member.
            if (!high_token->escaped() && high_token->first() == U']') {
                set.items.push_back(low);
                set.items.push_back(SetItem{SetItem::Kind::range, U'-', U'-'});
                break;
            }
            const SetItem high =
                high_token->escaped()
                    ? *parse_set_escape(*high_token, high_start)
                    : SetItem{SetItem::Kind::range, high_token->first(), high_token->first()};
            const std::string spelled =
                encode_utf8(token->text) + "-" + encode_utf8(high_token->text);
            // `[a-\d]` fails because a class has no end point, and `[z-a]` because it runs
            // backwards; `[a-a]` is allowed.
            if (low.kind != SetItem::Kind::range || high.kind != SetItem::Kind::range ||
                high.low < low.low) {
                fail("bad character range " + spelled, member_start);
            }
            set.items.push_back(SetItem{SetItem::Kind::range, low.low, high.low});
        }
        return set;
    }

    // --- widths (for look-behind) -----------------------------------------
    Width width_of(const Node& node) const
    {
        // Works bottom-up from the children. References use the widths recorded when groups
        // closed, so it can run in the middle of a parse, on any finished subtree.
        switch (node.kind) {
            case Node::Kind::literal:
            case Node::Kind::any:
            case Node::Kind::set:
                return {1, 1};
            case Node::Kind::anchor:
            case Node::Kind::lookaround:
                return {0, 0};
            case Node::Kind::backreference:
                // The index is valid because backreference nodes are made only for groups that
                // have closed, whose width is therefore final.
                return group_widths_[static_cast<std::size_t>(node.group - 1)];
            case Node::Kind::group:
            case Node::Kind::atomic:
                return width_of(node.children.front());
            case Node::Kind::sequence: {
                Width total;
                for (const Node& child : node.children) {
                    const Width part = width_of(child);
                    total.low = saturated(total.low + part.low);
                    total.high = saturated(total.high + part.high);
                }
                return total;
            }
            case Node::Kind::alternation: {
                // Starts with the ends reversed so that the first child replaces both.
                Width total{width_cap, 0};
                for (const Node& child : node.children) {
                    const Width part = width_of(child);
                    total.low = std::min(total.low, part.low);
                    total.high = std::max(total.high, part.high);
                }
                return total;
            }
            case Node::Kind::conditional: {
                Width yes = width_of(node.children.front());
                if (node.children.size() > 1) {
                    const Width no = width_of(node.children[1]);
                    return {std::min(yes.low, no.low), std::max(yes.high, no.high)};
                }
                // With no second branch the group may match nothing when its condition fails, so
                // the minimum is 0.
                return {0, yes.high};
            }
            case Node::Kind::repeat: {
                const Width part = width_of(node.children.front());
                // For `(?:ab){2,3}` the part is {2, 2}, giving {4, 6}; without an upper limit the
                // high end is the cap.
                const std::uint64_t high =
                    node.max == Node::unbounded ? width_cap : saturated(part.high * node.max);
                // Repeating something of no width stays at 0 even without a limit, so `(?=a)*`
                // does not make a look-behind variable.
                return {saturated(part.low * node.min), part.high == 0 ? 0 : high};
            }
        }
        return {};
    }

    std::u32string source_;
    // The next character to read. It moves only forward, except where parse_repeat steps back over
    // a "{" that was not a count.
    std::size_t index_ = 0;
    // The flags in force at the cursor, which make() copies into nodes.
    Flags flags_;
    struct {
        bool ascii = false;
        bool unicode = false;
        bool template_flag = false;
        bool verbose = false;
    } global_;
    // Indexed by group number minus one, in step with closed_.
    std::vector<Width> group_widths_;
    std::vector<bool> closed_;
    // UTF-8 name to group number, entered when the group opens.
    std::map<std::string, int> names_;
    // Set while inside a look-behind: the lowest group number that references there may not use.
    std::optional<int> lookbehind_first_group_;
    // Numbered conditions, each with the position to report if its group never appears.
    std::vector<std::pair<int, std::size_t>> forward_conditions_;
};

}  // namespace

// Uses a new Parser for each call, so no group, name or flag carries over from one pattern to the
// next.
ParsedPattern parse_pattern(std::string_view pattern) { return Parser(pattern).parse(); }

}  // namespace vellumora::regex
