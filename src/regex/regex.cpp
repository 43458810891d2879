// Compiles rule patterns to PCRE2 code and runs them to find, capture and replace text. A pattern
// is parsed in the rule dialect, rewritten for the engine and compiled once; the result is then
// only read by matching. What a match writes to, the JIT stack and the match data, belongs to the
// calling thread. The searching and replacing methods share one loop that hands each match's
// offsets to a callback, which must copy what it needs before the next match overwrites them.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "regex/regex.h"

#include "platform/thread_cache.h"
#include "regex/pattern_parser.h"
#include "regex/pcre2_writer.h"
#include "regex/unicode_text.h"

#include <pcre2.h>

namespace vellumora::regex {

namespace {

// Generous for any real rule, yet a runaway backtracking pattern stops in
// well under a second instead of hanging the run.
constexpr std::uint32_t match_limit = 10'000'000;
// Depth and heap limits bind the interpreter; JIT code is bounded by the match limit and by the
// size of its own stack.
constexpr std::uint32_t depth_limit = 1'000'000;
constexpr std::uint32_t heap_limit_kib = 256 * 1024;
constexpr std::uint32_t nesting_limit = 2000;

std::string engine_message(int code)
{
    // The lookup returns a negative value for a code it doesn't know or a message that doesn't
    // fit, and then the bare number is reported.
    PCRE2_UCHAR buffer[256];
    if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0) {
        return "error " + std::to_string(code);
    }
    return reinterpret_cast<const char*>(buffer);
}

// Each thread matches with its own JIT stack, so one compiled rule serves
// several threads at once.
pcre2_jit_stack* jit_stack_of_this_thread(void*)
{
    // PCRE2 calls this function at match time on the thread that matches, so the stack can't be
    // created once in compile(). It starts at 64 KiB and may grow to 8 MiB; a pattern that needs
    // more ends in PCRE2_ERROR_JIT_STACKLIMIT.
    thread_local platform::ThreadCacheSlot slot(
        [](void* stack) { pcre2_jit_stack_free(static_cast<pcre2_jit_stack*>(stack)); });
    if (slot.get() == nullptr) {
        slot.set(pcre2_jit_stack_create(64 * 1024, 8 * 1024 * 1024, nullptr));
    }
    return static_cast<pcre2_jit_stack*>(slot.get());
}

// Match data of this thread, kept between calls and grown for the pattern
// with the most groups: creating it for every paragraph cost more than the
// matching itself. A match's results are read before the next match starts.
pcre2_match_data* match_data_of_this_thread(std::uint32_t pairs)
{
    thread_local platform::ThreadCacheSlot slot(
        [](void* data) { pcre2_match_data_free(static_cast<pcre2_match_data*>(data)); });
    auto* data = static_cast<pcre2_match_data*>(slot.get());
    // A thread that holds 3 pairs and meets a pattern needing 5 gets a new block of 5; a later
    // pattern needing 2 reuses that block. The data can therefore have more pairs than the current
    // pattern has groups.
    if (data == nullptr || pcre2_get_ovector_count(data) < pairs) {
        slot.set(pcre2_match_data_create(pairs, nullptr));
        data = static_cast<pcre2_match_data*>(slot.get());
        if (data == nullptr) {
            throw RegexError("out of memory for match data");
        }
    }
    return data;
}

void require_utf8(std::string_view text, Utf8 utf8)
{
    // The engine itself is told not to check, so this has to run before the first match on a text.
    // With known_valid the caller answers for the encoding.
    if (utf8 == Utf8::check && !is_valid_utf8(text)) {
        throw RegexError("the text is not valid UTF-8");
    }
}

}  // namespace

// Owns the PCRE2 code and match context. Both pointers start null and the PCRE2 free functions
// accept null, so an exception halfway through compile() still releases whatever was created.
struct Regex::Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;
    int groups = 0;
    std::uint32_t ovector_pairs = 1;  // the whole match and each capture
    std::map<std::string, int> names;

    Compiled() = default;
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;
    ~Compiled()
    {
        pcre2_match_context_free(context);
        pcre2_code_free(code);
    }

    // Runs one match; false when there is none, RegexError on an engine stop.
    bool match(std::string_view text, std::size_t offset, std::uint32_t options,
               pcre2_match_data* data) const
    {
        // PCRE2_NO_UTF_CHECK makes malformed text undefined behaviour here, so callers run
        // require_utf8() first. The offset must also lie on a character boundary; the callers pass
        // 0 or the end of an earlier match.
        const int result = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                                       offset, options | PCRE2_NO_UTF_CHECK, data, context);
        // Zero would mean that the ovector was too small for the captures, which
        // match_data_of_this_thread() prevents by supplying at least ovector_pairs pairs.
        if (result >= 0) {
            return true;
        }
        if (result == PCRE2_ERROR_NOMATCH) {
            return false;
        }
        switch (result) {
            case PCRE2_ERROR_MATCHLIMIT:
            case PCRE2_ERROR_DEPTHLIMIT:
            case PCRE2_ERROR_HEAPLIMIT:
            case PCRE2_ERROR_JIT_STACKLIMIT:
                throw RegexError("the pattern needs too much backtracking on this text (" +
                                 engine_message(result) + ")");
            default:
                throw RegexError("matching failed: " + engine_message(result));
        }
    }
};

Regex::Regex(std::unique_ptr<Compiled> compiled) : compiled_(std::move(compiled)) {}
// The destructor and the moves are defined here because unique_ptr needs the complete Compiled
// type, which the header only declares. A moved-from Regex holds null and can only be assigned to
// or destroyed.
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

Regex Regex::compile(std::string_view pattern)
{
    const ParsedPattern parsed = parse_pattern(pattern);
    const std::string engine_pattern = write_pcre2_pattern(parsed);

    auto compiled = std::make_unique<Compiled>();
    // Group count and names come from the parsed rule rather than from the engine, so they are the
    // numbers that templates and callers refer to.
    compiled->groups = parsed.group_count;
    compiled->names = parsed.group_names;

    pcre2_compile_context* compile_context = pcre2_compile_context_create(nullptr);
    // Fixes the line ending to \n, whatever default the library was built with, so that `.`, `^`
    // and `$` behave alike everywhere.
    pcre2_set_newline(compile_context, PCRE2_NEWLINE_LF);
    pcre2_set_parens_nest_limit(compile_context, nesting_limit);
    int error = 0;
    PCRE2_SIZE error_offset = 0;
    // PCRE2_UTF makes the engine match whole code points instead of bytes, and PCRE2_UCP gives
    // classes such as \w and \d their Unicode meaning.
    compiled->code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(engine_pattern.data()), engine_pattern.size(),
                      PCRE2_UTF | PCRE2_UCP, &error, &error_offset, compile_context);
    pcre2_compile_context_free(compile_context);
    if (!compiled->code) {
        throw RegexError("the pattern cannot be run: " + engine_message(error));
    }
    pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE);  // falls back to the interpreter
    std::uint32_t captures = 0;
    pcre2_pattern_info(compiled->code, PCRE2_INFO_CAPTURECOUNT, &captures);
    // Pair 0 is the whole match, so a pattern with two captures needs 3 pairs.
    compiled->ovector_pairs = captures + 1;

    compiled->context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(compiled->context, match_limit);
    pcre2_set_depth_limit(compiled->context, depth_limit);
    pcre2_set_heap_limit(compiled->context, heap_limit_kib);
    pcre2_jit_stack_assign(compiled->context, jit_stack_of_this_thread, nullptr);
    return Regex(std::move(compiled));
}

int Regex::group_count() const { return compiled_->groups; }

const std::map<std::string, int>& Regex::group_names() const { return compiled_->names; }

std::optional<Span> Regex::match_at_start(std::string_view text, Utf8 utf8) const
{
    require_utf8(text, utf8);
    pcre2_match_data* data = match_data_of_this_thread(compiled_->ovector_pairs);
    // Anchoring at offset 0 stops the engine from searching further on: `b` finds nothing in "ab",
    // while `a` gives {0, 1}. The match need not reach the end of the text.
    if (!compiled_->match(text, 0, PCRE2_ANCHORED, data)) {
        return std::nullopt;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    return Span{ovector[0], ovector[1]};
}

namespace {

Groups groups_of(const PCRE2_SIZE* ovector, int groups)
{
    Groups found;
    // Reads pairs 0 to `groups`, so the result has groups + 1 entries. For `(a)|(b)` on "b" they
    // are {0, 1}, nothing, {0, 1}. Pairs beyond the pattern's own groups say nothing about this
    // match.
    for (int group = 0; group <= groups; ++group) {
        const PCRE2_SIZE start = ovector[2 * group];
        found.push_back(start == PCRE2_UNSET
                            ? std::nullopt
                            : std::optional<Span>(Span{start, ovector[2 * group + 1]}));
    }
    return found;
}

}  // namespace

std::optional<Groups> Regex::match_groups_at_start(std::string_view text, Utf8 utf8) const
{
    require_utf8(text, utf8);
    pcre2_match_data* data = match_data_of_this_thread(compiled_->ovector_pairs);
    if (!compiled_->match(text, 0, PCRE2_ANCHORED, data)) {
        return std::nullopt;
    }
    return groups_of(pcre2_get_ovector_pointer(data), compiled_->groups);
}

std::vector<Groups> Regex::find_all_groups(std::string_view text, Utf8 utf8) const
{
    std::vector<Groups> found;
    for_each_match(text, utf8, [&](const PCRE2_SIZE* ovector) {
        found.push_back(groups_of(ovector, compiled_->groups));
    });
    return found;
}

template <typename Visit>
void Regex::for_each_match(std::string_view text, Utf8 utf8, Visit&& visit) const
{
    // The ovector pointer is fetched once and belongs to this thread's shared match data, so
    // `visit` must not start another match on the same thread.
    require_utf8(text, utf8);
    pcre2_match_data* data = match_data_of_this_thread(compiled_->ovector_pairs);
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    std::size_t position = 0;
    bool after_empty = false;
    // After an empty match at p the next one must not be empty at p again:
    // it is either non-empty from p or starts later.
    while (position <= text.size()) {
        // For `x*` on "ax" the first match is empty at 0. The next search, again from 0 but barred
        // from an empty match there, finds {1, 2}; the one from 2 finds {2, 2}; the last finds
        // nothing and ends the loop. The condition above allows position == size, without which
        // that empty match at the end would be lost.
        const std::uint32_t options = after_empty ? PCRE2_NOTEMPTY_ATSTART : 0;
        if (!compiled_->match(text, position, options, data)) {
            break;
        }
        visit(ovector);
        after_empty = ovector[0] == ovector[1];
        position = ovector[1];
    }
}

std::vector<Span> Regex::find_all(std::string_view text, Utf8 utf8) const
{
    std::vector<Span> spans;
    for_each_match(text, utf8, [&](const PCRE2_SIZE* ovector) {
        spans.push_back({ovector[0], ovector[1]});
    });
    return spans;
}

void Regex::expand(std::string_view text, const Template& replacement, const PCRE2_SIZE* ovector,
                   std::string& out)
{
    // Group numbers index the ovector without a bounds check, so the template must have been
    // parsed against this regex. For `(a)(b)` on "ab", a template of group 2, "-" and group 1
    // appends "b-a". A group that took no part adds nothing.
    for (const Template::Piece& piece : replacement.pieces_) {
        if (!piece.group) {
            out += piece.text;
            continue;
        }
        const auto group = static_cast<std::size_t>(*piece.group);
        const PCRE2_SIZE start = ovector[2 * group];
        if (start != PCRE2_UNSET) {
            out.append(text.substr(start, ovector[2 * group + 1] - start));
        }
    }
}

std::string Regex::substitute(std::string_view text, const Template& replacement,
                              std::size_t* count, Utf8 utf8) const
{
    std::string out;
    out.reserve(text.size());
    // `copied` is the end of the last match, up to which the text has been dealt with. Replacing
    // `x*` by "-" in "ax" appends "-" at 0, then "a" and "-" for {1, 2}, then "-" for {2, 2}: the
    // result is "-a--" with 3 replacements.
    std::size_t copied = 0;
    std::size_t replaced = 0;
    for_each_match(text, utf8, [&](const PCRE2_SIZE* ovector) {
        out.append(text.substr(copied, ovector[0] - copied));
        expand(text, replacement, ovector, out);
        copied = ovector[1];
        ++replaced;
    });
    // Adds the tail after the last match, or the whole text if nothing matched. When `copied`
    // equals the size, substr() returns an empty view and doesn't throw.
    out.append(text.substr(copied));
    if (count) {
        *count = replaced;
    }
    return out;
}

std::vector<Replacement> Regex::replacements(std::string_view text, const Template& replacement,
                                             Utf8 utf8) const
{
    std::vector<Replacement> found;
    for_each_match(text, utf8, [&](const PCRE2_SIZE* ovector) {
        Replacement& next = found.emplace_back();
        // Spans refer to the original text; they aren't shifted by the replacements before them.
        next.span = {ovector[0], ovector[1]};
        expand(text, replacement, ovector, next.text);
    });
    return found;
}

std::optional<std::string> validate(std::string_view pattern)
{
    // Only RegexError becomes a message; other exceptions, such as running out of memory, pass
    // through to the caller.
    try {
        Regex::compile(pattern);
    } catch (const RegexError& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

}  // namespace vellumora::regex
