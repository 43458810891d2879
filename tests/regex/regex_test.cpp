#include "regex/regex.h"

#include "platform/thread_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace vellumora::regex {
namespace {

std::vector<std::string> found(const std::string& pattern, const std::string& text)
{
    const Regex regex = Regex::compile(pattern);
    std::vector<std::string> pieces;
    for (const Span& span : regex.find_all(text)) {
        pieces.push_back(text.substr(span.start, span.end - span.start));
    }
    return pieces;
}

std::string substituted(const std::string& pattern, const std::string& text,
                        const std::string& replacement, std::size_t* count = nullptr)
{
    const Regex regex = Regex::compile(pattern);
    return regex.substitute(text, Template::parse(replacement, regex), count);
}

struct FindRow {
    const char* construct;
    std::string pattern;
    std::string text;
    std::vector<std::string> matches;
};

// One row per construct kind, each where PCRE2's own reading would differ.
const FindRow construct_rows[] = {
    {"literal CJK", "第.章", "第一章 第二章", {"第一章", "第二章"}},
    {"digit is Unicode", R"(\d+)", "第１２章 3", {"１２", "3"}},
    {"word covers CJK, not marks", R"(\w+)", "标题_1 e\u0301", {"标题_1", "e"}},
    {"space counts U+001C, not U+180E", R"(\s)", "a\u3000b\x1c\u180e", {"\u3000", "\x1c"}},
    {"dot stops at LF", ".+", "ab\ncd", {"ab", "cd"}},
    {"(?s) dot takes LF", "(?s).+", "ab\ncd", {"ab\ncd"}},
    {"$ before a final LF only", "b$", "b\nb\n", {"b"}},
    {"\\Z only at the very end", R"(b\Z)", "b\n", {}},
    {"(?m)^ after a final LF", "(?m)^", "a\n", {"", ""}},
    {"(?m)$ only before LF", "(?m)a$", "a\ra\n", {"a"}},
    {"word boundary with CJK", R"(\b\w+\b)", "你好, world", {"你好", "world"}},
    {"\\B never in empty text", R"(\B)", "", {}},
    {"fixed look-behind", "(?<=第)\\d", "第1 2", {"1"}},
    {"negative look-ahead", "a(?!b)", "ab ac", {"a"}},
    {"named group back-reference", "(?P<x>[ab])(?P=x)", "aabb ab", {"aa", "bb"}},
    {"numbered back-reference", R"((\w)\1)", "嗯嗯 ab", {"嗯嗯"}},
    {"conditional", "(<)?x(?(1)>|$)", "<x> x", {"<x>", "x"}},
    {"possessive gives nothing back", "a*+a", "aaa", {}},
    {"atomic group", "(?>a|ab)c", "abc ac", {"ac"}},
    {"{,n} means up to n", "a{,2}", "aaa", {"aa", "a", ""}},
    {"blank inside braces is literal", "a{ 1}", "a{ 1}", {"a{ 1}"}},
    {"ignore case dotless i", "(?i)i", "Iıİi", {"I", "ı", "İ", "i"}},
    {"ignore case in a range", "(?i)[h-j]+", "HİJ", {"HİJ"}},
    {"ASCII mode", R"((?a)\w+)", "ab标题cd", {"ab", "cd"}},
    {"ASCII ignore case skips the Kelvin sign", "(?ai)k", "kK\u212a", {"k", "K"}},
    {"verbose mode", "(?x) a \\  b # comment\n", "a b", {"a b"}},
    {"scoped flags", "a(?i:b)c", "aBc abC", {"aBc"}},
    {"character name", R"(\N{EM DASH})", "a\u2014b", {"\u2014"}},
    {"octal, hex and \\u escapes", R"(\101\x42\u0043)", "ABC", {"ABC"}},
    {"astral character is one", ".", "😀", {"😀"}},
    {"surrogate escape never matches", R"([\ud800-\udfff])", "a😀", {}},
    {"repeat count above 65535", "a{65536}", "aaa", {}},
};

TEST(RegexConstructs, FindAllMatchesTheDialect)
{
    for (const FindRow& row : construct_rows) {
        EXPECT_EQ(found(row.pattern, row.text), row.matches) << row.construct;
    }
}

// Patterns the dialect rejects, many of which PCRE2 alone would accept.
TEST(RegexConstructs, InvalidPatternsAreRejectedWithADescription)
{
    const char* invalid[] = {
        "(",
        ")",
        "[a",
        "a**",
        "*a",
        "^*",
        "a{3,2}",
        R"(\p{L})",
        R"(\e)",
        R"(\K)",
        R"(\x{41})",
        R"(\u12)",
        R"(\N{NO SUCH})",
        R"(\400)",
        R"(\1)",
        "(a\\1)",
        "(?<n>a)",
        R"(\k<n>)",
        "(?R)",
        "(?1)",
        "(?|a)",
        "(*FAIL)",
        "(?<=a|bc)",
        "(?<=a*)",
        "a(?i)b",
        "(?-i)a",
        "(?L)a",
        "(?au)a",
        "(?P<a>x)(?P<a>y)",
        "(?P<1a>x)",
        "(?(2)a)(b)",
        "(?(1)a|b|c)(x)",
        "[z-a]",
        R"([\d-z])",
        "\\",
        "(?#open",
        "(?P=nope)",
        "(?<=(a)\\1+)",
    };
    for (const char* pattern : invalid) {
        const auto fault = validate(pattern);
        EXPECT_TRUE(fault && !fault->empty()) << pattern;
        EXPECT_THROW(Regex::compile(pattern), RegexError) << pattern;
    }
    const char* valid[] = {"a{,}",      "[]a]",        "[\\w-]",   "(?P<a·>x)", "(?i)(?m)a",
                           "(?<=(a))b", "(a)(?<=\\1)", "x{65536}", "a{ 1}",     "\\ud800"};
    for (const char* pattern : valid) {
        EXPECT_EQ(validate(pattern), std::nullopt) << pattern;
    }
    const auto fault = validate("ab(c");
    ASSERT_TRUE(fault);
    EXPECT_EQ(*fault, "missing ), unterminated subpattern at position 2");
}

TEST(RegexConstructs, GroupsAndNamesAreCounted)
{
    const Regex regex = Regex::compile("(?P<year>\\d+)-(\\d+)(?:x)(?P<day>\\d+)");
    EXPECT_EQ(regex.group_count(), 3);
    EXPECT_EQ(regex.group_names(), (std::map<std::string, int>{{"day", 3}, {"year", 1}}));
}

struct EmptyMatchRow {
    std::string pattern;
    std::string text;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::string substituted;  // every match replaced by "-"
};

// An empty match may follow a non-empty one at the same place, but never two
// matches at one position.
const EmptyMatchRow empty_match_rows[] = {
    {"x*", "abxd", {{0, 0}, {1, 1}, {2, 3}, {3, 3}, {4, 4}}, "-a-b--d-"},
    {"|a", "aa", {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}}, "-----"},
    {"a|", "aa", {{0, 1}, {1, 2}, {2, 2}}, "---"},
    {"\\b", "ab cd", {{0, 0}, {2, 2}, {3, 3}, {5, 5}}, "-ab- -cd-"},
    {"", "一二", {{0, 0}, {3, 3}, {6, 6}}, "-一-二-"},
    {"$", "a\n", {{1, 1}, {2, 2}}, "a-\n-"},
};

TEST(RegexEmptyMatches, FindAllAndSubstituteAgree)
{
    for (const EmptyMatchRow& row : empty_match_rows) {
        const Regex regex = Regex::compile(row.pattern);
        std::vector<std::pair<std::size_t, std::size_t>> spans;
        for (const Span& span : regex.find_all(row.text)) {
            spans.emplace_back(span.start, span.end);
        }
        EXPECT_EQ(spans, row.spans) << row.pattern;
        std::size_t count = 0;
        EXPECT_EQ(regex.substitute(row.text, Template::parse("-", regex), &count), row.substituted)
            << row.pattern;
        EXPECT_EQ(count, row.spans.size()) << row.pattern;
    }
}

TEST(RegexTemplates, ExpandGroupsAndEscapes)
{
    struct Row {
        std::string pattern, text, replacement, result;
    };
    const Row rows[] = {
        {"(\\d+)章", "第12章", "[\\1]", "第[12]"},
        {"(?P<n>\\d)", "a1", "<\\g<n>\\g<0>\\g<1>>", "a<111>"},
        {"(a)|(b)", "ab", "[\\2]", "[][b]"},  // a group that took no part inserts nothing
        {"a", "a", "\\n\\t\\\\\\-", "\n\t\\\\-"},
        {"a", "a", "\\0\\101\\08", std::string("\0", 1) + "A" + std::string("\0", 1) + "8"},
        {"((((((((((a))))))))))", "a", "\\10", "a"},
        // Fewer groups right after a pattern with many: no group keeps an
        // offset from the earlier match.
        {"(a)|(b)", "ba", "<\\1\\2>", "<b><a>"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(substituted(row.pattern, row.text, row.replacement), row.result)
            << row.replacement;
        // The matches one by one, with their expansions, add up to the same.
        const Regex regex = Regex::compile(row.pattern);
        std::string rebuilt;
        std::size_t copied = 0;
        for (const Replacement& r :
             regex.replacements(row.text, Template::parse(row.replacement, regex))) {
            rebuilt += row.text.substr(copied, r.span.start - copied) + r.text;
            copied = r.span.end;
        }
        EXPECT_EQ(rebuilt + row.text.substr(copied), row.result) << row.replacement;
    }
}

TEST(RegexTemplates, InvalidTemplatesFailBeforeAnyMatching)
{
    const Regex regex = Regex::compile("(?P<n>z)");
    const char* invalid[] = {"\\q",  "\\2",     "\\g<2>",   "\\g<m>", "\\g<>", "\\g<1",
                             "\\g1", "\\g<-1>", "\\g<a b>", "\\400",  "end\\"};
    for (const char* replacement : invalid) {
        EXPECT_THROW(Template::parse(replacement, regex), RegexError) << replacement;
    }
    EXPECT_NO_THROW(Template::parse("\\g< 1 >\\g<+1>", regex));  // lenient numbers still work
}

TEST(RegexMatching, MatchAtStartIsAnchoredButNeedNotReachTheEnd)
{
    const Regex regex = Regex::compile("第[一二三]章");
    const auto span = regex.match_at_start("第一章 概述");
    ASSERT_TRUE(span);
    EXPECT_EQ(span->start, 0u);
    EXPECT_EQ(span->end, 9u);
    EXPECT_FALSE(regex.match_at_start(" 第一章"));
}

TEST(RegexMatching, CatastrophicBacktrackingEndsWithAnErrorOrAResult)
{
    const std::string text(5000, 'a');
    for (const char* pattern : {"(a+)+b", "(a|aa)+[bc]", "(?:a*)*[^a]"}) {
        const Regex regex = Regex::compile(pattern);
        try {
            EXPECT_TRUE(regex.find_all(text).empty()) << pattern;
        } catch (const RegexError& error) {
            EXPECT_NE(std::string(error.what()).find("backtracking"), std::string::npos);
        }
    }
}

TEST(RegexMatching, InvalidUtf8TextIsRejected)
{
    const Regex regex = Regex::compile("a");
    for (const std::string text : {"a\xff", "\xe4\xb8", "\xed\xa0\x80", "\xc0\xaf"}) {
        EXPECT_THROW(regex.find_all(text), RegexError);
        EXPECT_THROW(regex.match_at_start(text), RegexError);
        EXPECT_THROW(regex.substitute(text, Template::parse("b", regex)), RegexError);
    }
}

TEST(RegexMatching, OneCompiledRuleServesSeveralThreads)
{
    const Regex regex = Regex::compile(R"((\w+)(?=章))");
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        text += "第" + std::to_string(i) + "章，";
    }
    const auto expected = regex.find_all(text);
    ASSERT_EQ(expected.size(), 2000u);
    std::vector<std::thread> threads;
    std::vector<bool> same(4, false);
    for (std::size_t t = 0; t < same.size(); ++t) {
        threads.emplace_back([&, t] {
            const platform::ThreadCacheOwner thread_cache;
            bool all = true;
            for (int round = 0; round < 20; ++round) {
                const auto spans = regex.find_all(text);
                all = all && spans.size() == expected.size() &&
                      spans.back().start == expected.back().start;
            }
            same[t] = all;
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(same, std::vector<bool>(4, true));
}

// Faults found while building the layer; each row once gave a wrong answer.
TEST(RegexFormerBugs, StayFixed)
{
    // A global (?x) also holds in later alternatives, so "#" starts a comment.
    EXPECT_TRUE(validate("(?x)a|(?s:#)"));
    // A repeated zero-width item keeps a look-behind fixed-length.
    EXPECT_EQ(found(R"((?<=(?<!b)??)a)", "ba"), (std::vector<std::string>{"a"}));
    // Surrogate escapes are valid but match nothing, even as a pair.
    EXPECT_EQ(found(R"(\ud83d\ude00|x)", "😀x"), (std::vector<std::string>{"x"}));
    // Name aliases, abbreviations included, are character names too.
    EXPECT_EQ(found(R"(\N{BOM}\N{line feed})", "a\xEF\xBB\xBF\n"),
              (std::vector<std::string>{"\xEF\xBB\xBF\n"}));
    // Deep nesting is refused instead of overflowing the parser's stack.
    EXPECT_TRUE(validate(std::string(100000, '(') + std::string(100000, ')')));
    EXPECT_FALSE(validate(std::string(300, '(') + "a" + std::string(300, ')')));
    // Counts above PCRE2's limit are nested, not copied.
    EXPECT_EQ(found("x{65536}", "x"), std::vector<std::string>{});
    EXPECT_EQ(found("(?:ab){2}", "ababab"), (std::vector<std::string>{"abab"}));
}

}  // namespace
}  // namespace vellumora::regex
