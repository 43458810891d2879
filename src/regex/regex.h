#pragma once

#include "platform/error.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumora::regex {

// The engine's description of an invalid pattern or template, or of a match
// that hit the engine's limits. Callers build "正则表达式无效: {error}" etc.
class RegexError : public Error {
public:
    using Error::Error;
};

// A match as byte offsets into the UTF-8 text, `end` exclusive. Offsets always
// fall on character boundaries, so the text can be cut at them.
struct Span {
    std::size_t start = 0;
    std::size_t end = 0;
};

// Whether the text given to matching still needs its UTF-8 checked. Text
// from outside is checked (malformed text throws RegexError); text the caller
// already holds as valid, such as a parsed document's, skips the check.
enum class Utf8 { check, known_valid };

// A match with its groups: [0] the whole match, [n] group n, nothing for a
// group that took no part.
using Groups = std::vector<std::optional<Span>>;

// One match and the text that replaces it.
struct Replacement {
    Span span;
    std::string text;
};

class Regex;
namespace detail {
class TemplateParser;
}

// A parsed replacement template, checked against the pattern it will be used
// with (so a reference to a missing group fails before any matching).
class Template {
public:
    static Template parse(std::string_view text, const Regex& regex);  // throws RegexError
    ~Template();
    Template(Template&&) noexcept;
    Template& operator=(Template&&) noexcept;

private:
    friend class Regex;
    friend class detail::TemplateParser;
    // Literal text, or the group to insert when `group` is set.
    struct Piece {
        std::string text;
        std::optional<int> group;
    };
    explicit Template(std::vector<Piece> pieces);
    std::vector<Piece> pieces_;
};

// A compiled pattern of the rule dialect: compile once, use for every
// paragraph and document. Safe to use from several threads at once.
class Regex {
public:
    static Regex compile(std::string_view pattern);  // throws RegexError
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;

    int group_count() const;
    const std::map<std::string, int>& group_names() const;

    // The match that begins at the first character of `text`, if any.
    std::optional<Span> match_at_start(std::string_view text, Utf8 utf8 = Utf8::check) const;
    // All non-overlapping matches left to right, empty matches included.
    std::vector<Span> find_all(std::string_view text, Utf8 utf8 = Utf8::check) const;
    // match_at_start() and find_all() with every match's groups.
    std::optional<Groups> match_groups_at_start(std::string_view text,
                                                Utf8 utf8 = Utf8::check) const;
    std::vector<Groups> find_all_groups(std::string_view text, Utf8 utf8 = Utf8::check) const;
    // Replaces every non-overlapping match by the expanded template;
    // `count`, when given, receives the number of replacements.
    std::string substitute(std::string_view text, const Template& replacement,
                           std::size_t* count = nullptr, Utf8 utf8 = Utf8::check) const;
    // The matches substitute() replaces, each with its expanded template.
    std::vector<Replacement> replacements(std::string_view text, const Template& replacement,
                                          Utf8 utf8 = Utf8::check) const;

private:
    struct Compiled;
    explicit Regex(std::unique_ptr<Compiled> compiled);
    // Calls `visit(ovector)` for each match of find_all's sequence.
    template <typename Visit>
    void for_each_match(std::string_view text, Utf8 utf8, Visit&& visit) const;
    // Appends the template expanded for the match in `ovector` to `out`.
    static void expand(std::string_view text, const Template& replacement,
                       const std::size_t* ovector, std::string& out);
    std::unique_ptr<Compiled> compiled_;
};

// Compile-only validation: the engine's description of the fault, or nothing.
std::optional<std::string> validate(std::string_view pattern);

}  // namespace vellumora::regex
