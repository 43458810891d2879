/*
 * Parses a replacement template into pieces that are either literal text or a group number. The
 * parser walks the decoded code points once, collecting literal characters and resolved escapes in
 * a buffer; a group reference closes that buffer and adds its own piece. Group numbers and names
 * are checked against the regex during the parse, so expansion can use the numbers directly. Error
 * positions count code points, not bytes.
 */
#include "regex/regex.h"
#include "regex/unicode_text.h"

namespace vellumora::regex {

namespace {

// In a template \b is a backspace, as in a pattern's character set.
std::optional<char32_t> template_escape(char32_t c)
{
    return c == U'b' ? std::optional<char32_t>(0x08) : control_escape(c);
}

}  // namespace

namespace detail {

class TemplateParser {
public:
    TemplateParser(std::string_view text, const Regex& regex)
        : source_(decode_utf8(text)), regex_(regex)
    {
    }

    // Usable once per parser, since the pieces are moved out at the end. `a\1b` becomes "a", group
    // 1, "b".
    std::vector<Template::Piece> parse()
    {
        while (index_ < source_.size()) {
            const std::size_t start = index_;
            const char32_t c = source_[index_++];
            if (c != U'\\') {
                append_utf8(literal_, c);
                continue;
            }
            if (index_ >= source_.size()) {
                fail("bad escape (end of pattern)", start);
            }
            escape(source_[index_++], start);
        }
        flush();
        return std::move(pieces_);
    }

private:
    [[noreturn]] void fail(const std::string& message, std::size_t position) const
    {
        throw RegexError(message + " at position " + std::to_string(position));
    }

    // Has to run before a group piece is added, or the text in front of the group would land
    // behind it. An empty buffer adds no piece. The clear() is needed because a moved-from string
    // has unspecified content.
    void flush()
    {
        if (!literal_.empty()) {
            pieces_.push_back({std::move(literal_), std::nullopt});
            literal_.clear();
        }
    }

    void add_group(long long group, std::size_t position)
    {
        // Only the upper bound is tested, so callers must not pass a negative number. Testing
        // before the cast to int also stops numbers too large for an int. Group 0, the whole
        // match, passes; it is written `\g<0>`, because `\0` starts an octal escape.
        if (group > regex_.group_count()) {
            fail("invalid group reference " + std::to_string(group), position);
        }
        flush();
        pieces_.push_back({std::string(), static_cast<int>(group)});
    }

    bool next_in(bool (*accept)(char32_t)) const
    {
        return index_ < source_.size() && accept(source_[index_]);
    }

    void escape(char32_t c, std::size_t start)
    {
        if (c == U'g') {
            named_group();
            return;
        }
        if (c == U'0') {
            char32_t value = 0;
            // Takes at most two more octal digits: `\012` is a line feed, while `\08` is a NUL
            // followed by a literal "8".
            for (int more = 0; more < 2 && next_in(is_octal); ++more) {
                value = value * 8 + (source_[index_++] - U'0');
            }
            append_utf8(literal_, value);
            return;
        }
        if (is_digit(c)) {
            long long number = c - U'0';
            // Three octal digits make a character; otherwise one or two digits make a group
            // number. `\101` is "A" (65), `\12` is group 12, and `\189` is group 18 followed by a
            // literal "9".
            if (next_in(is_digit)) {
                const char32_t second = source_[index_++];
                if (is_octal(c) && is_octal(second) && next_in(is_octal)) {
                    const char32_t third = source_[index_++];
                    const char32_t value = ((c - U'0') * 8 + (second - U'0')) * 8 + (third - U'0');
                    // `\377` is 255 and passes; `\400` is 256 and fails.
                    if (value > 0377) {
                        fail("octal escape value " + encode_utf8(source_.substr(start, 4)) +
                                 " outside of range 0-0o377",
                             start);
                    }
                    append_utf8(literal_, value);
                    return;
                }
                number = number * 10 + (second - U'0');
            }
            add_group(number, start + 1);
            return;
        }
        // Must come before the letter test, which would otherwise reject \n, \t and the like as
        // bad escapes.
        if (const auto control = template_escape(c)) {
            append_utf8(literal_, *control);
            return;
        }
        if (is_ascii_letter(c)) {
            fail("bad escape " + encode_utf8(source_.substr(start, 2)), start);
        }
        // Any other escaped character stays as written, backslash included.
        append_utf8(literal_, U'\\');
        append_utf8(literal_, c);
    }

    void named_group()
    {
        if (index_ >= source_.size() || source_[index_] != U'<') {
            fail("missing <", index_);
        }
        ++index_;
        const std::size_t name_start = index_;
        while (index_ < source_.size() && source_[index_] != U'>') {
            ++index_;
        }
        const std::u32string name = source_.substr(name_start, index_ - name_start);
        if (index_ >= source_.size()) {
            // `\g<` at the end of the template lacks a name, while `\g<ab` has one that is never
            // closed.
            fail(name.empty() ? "missing group name" : "missing >, unterminated name", name_start);
        }
        ++index_;
        if (name.empty()) {
            fail("missing group name", name_start);
        }
        const std::string spelled = encode_utf8(name);
        // An identifier can't start with a digit, so names and numbers don't overlap, and what is
        // no identifier is tried as a number.
        if (is_identifier(name)) {
            const auto found = regex_.group_names().find(spelled);
            if (found == regex_.group_names().end()) {
                fail("unknown group name '" + spelled + "'", name_start);
            }
            add_group(found->second, name_start);
            return;
        }
        const auto number = parse_group_number(name);
        // The number may have blanks or a sign, so `\g< 1 >` is group 1. Negative values are
        // stopped here because add_group() doesn't look for them.
        if (!number || *number < 0) {
            fail("bad character in group name '" + spelled + "'", name_start);
        }
        add_group(*number, name_start);
    }

    std::u32string source_;
    const Regex& regex_;
    std::size_t index_ = 0;
    std::string literal_;
    std::vector<Template::Piece> pieces_;
};

}  // namespace detail

Template::Template(std::vector<Piece> pieces) : pieces_(std::move(pieces)) {}
Template::~Template() = default;
Template::Template(Template&&) noexcept = default;
Template& Template::operator=(Template&&) noexcept = default;

Template Template::parse(std::string_view text, const Regex& regex)
{
    // The result keeps no reference to `text` or `regex`, but its group numbers stay tied to that
    // pattern.
    return Template(detail::TemplateParser(text, regex).parse());
}

}  // namespace vellumora::regex
