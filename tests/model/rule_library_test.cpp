/*
 * Covers the rule libraries, JSON arrays whose entries are themselves arrays, through four
 * operations: read, rewrite, merge and import. Reading filters entries by length and returns the
 * rules together with their stored form. Rewriting replaces the file, merging updates matching
 * entries and appends the rest, and importing only adds what is absent. The last three must leave
 * the old bytes alone when they throw, and much of the table data checks which differences count
 * as a match for each kind.
 */
#include "model/rule_library.h"

#include "json/platform_text.h"
#include "platform/error.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace vellumora::model {
namespace {

using testing::read_bytes;
using testing::TempDir;
using testing::with_platform_line_ends;
using testing::write_bytes;

const RuleKindInfo& heading = rule_kind_info(RuleKind::heading);
const RuleKindInfo& replace = rule_kind_info(RuleKind::replace);
const RuleKindInfo& filename = rule_kind_info(RuleKind::filename);
const RuleKindInfo& string_style = rule_kind_info(RuleKind::string_style);

// Dumps without indentation, so the comparisons depend on values and order but not on file layout.
std::string compact(const std::vector<Rule>& rules) { return Json(rules).dump(); }

std::vector<Rule> rules_of(const char* text) { return Json::parse(text).get<std::vector<Rule>>(); }

// The file lives only as long as this call, so the result has to stand on its own afterwards. With
// convert set, heading levels are turned into integers; without it they come back as stored.
LibraryRead read_text(const RuleKindInfo& kind, const std::string& bytes, bool convert)
{
    TempDir dir;
    write_bytes(dir / "library.json", bytes);
    return read_rule_library(kind, dir / "library.json", convert);
}

TEST(RuleLibraryRead, AcceptedLengthsPerKind)
{
    // Kinds with three elements also accept two, and the missing remark becomes an empty text in
    // rules but not in stored. The two lists run in parallel: ["c","d"] is second in both. Entries
    // of other lengths, the bare text and the object are skipped without an error, leaving three
    // of eight.
    const auto three = read_text(
        replace, R"([["a","b","r"],["c","d"],["e","f","g","h"],["i"],"x",{"k":1},[],["j","k",""]])",
        false);
    EXPECT_FALSE(three.error);
    EXPECT_EQ(compact(three.rules), R"([["a","b","r"],["c","d",""],["j","k",""]])");
    EXPECT_EQ(compact(three.stored), R"([["a","b","r"],["c","d"],["j","k",""]])");
    // The picker tells an empty library from one of unaccepted entries only.
    EXPECT_EQ(three.entry_count, 8u);

    // A string-style rule needs exactly nine elements. The entries here have eight, nine and ten,
    // so only the middle one is accepted, and the missing remark is not filled in as it is for the
    // shorter kinds.
    const auto style = read_text(string_style,
                                 R"([["8",1,2,3,4,5,6,7],["9",1,2,3,4,5,6,7,8],
                                     ["10",1,2,3,4,5,6,7,8,9]])",
                                 false);
    EXPECT_EQ(compact(style.rules), R"([["9",1,2,3,4,5,6,7,8]])");
    EXPECT_EQ(read_text(filename, "[]", false).rules.size(), 0u);
}

TEST(RuleLibraryRead, LevelConversion)
{
    struct Case {
        const char* level;      // as written in the file
        const char* converted;  // nullptr: the entry is skipped
    };
    // Numbers are cut toward zero, so 2.9 gives 2 and -2.9 gives -2, and booleans become 1 or 0. A
    // text must be a whole number with an optional sign, blanks around it and digits of any
    // script, so "2.0" is refused although the number 2.9 is not. Values too large for the integer
    // are skipped as well.
    const Case cases[] = {
        {"2", "2"},
        {"0", "0"},
        {"12", "12"},
        {"-1", "-1"},
        {"2.9", "2"},
        {"-2.9", "-2"},
        {"true", "1"},
        {"false", "0"},
        {R"("2")", "2"},
        {R"(" +4 ")", "4"},
        {R"("-3")", "-3"},
        {R"("３")", "3"},
        {R"("\u3000３\t")", "3"},
        {R"("2.0")", nullptr},
        {R"("二")", nullptr},
        {R"("")", nullptr},
        {R"("x")", nullptr},
        {R"("1 2")", nullptr},
        {R"("+")", nullptr},
        {R"("99999999999999999999")", nullptr},
        {"1e300", nullptr},
    };
    for (const Case& c : cases) {
        // The level is pasted in as raw JSON, which is why the text levels in the table carry
        // their own quotes.
        const std::string file = std::string(R"([["^a",)") + c.level + R"(,"r"]])";
        const auto converted = read_text(heading, file, true);
        EXPECT_FALSE(converted.error) << c.level;
        if (c.converted == nullptr) {
            EXPECT_TRUE(converted.rules.empty()) << c.level;
        } else {
            ASSERT_EQ(converted.rules.size(), 1u) << c.level;
            EXPECT_EQ(converted.rules[0][1].dump(), c.converted) << c.level;
            EXPECT_TRUE(converted.rules[0][1].is_number_integer()) << c.level;
            // Conversion affects rules only. The stored form keeps the level as the file has it,
            // such as "３" beside the converted 3.
            EXPECT_EQ(converted.stored[0][1].dump(), Json::parse(c.level).dump()) << c.level;
        }
        // The picker takes the level as stored.
        const auto as_stored = read_text(heading, file, false);
        // Without conversion even a level such as "二" is accepted, so this count is one for every
        // row.
        ASSERT_EQ(as_stored.rules.size(), 1u) << c.level;
        EXPECT_EQ(as_stored.rules[0][1], Json::parse(c.level)) << c.level;
    }
}

// A level of the wrong kind (null, array or object) stops the reading, whereas a text that is no
// number only skips its entry. In the first case "a" is accepted, "b" is skipped, and the null in
// "c" ends the run before "d" is reached. The message says entry 3 because skipped entries are
// counted too. Failures of the whole file leave no rules.
TEST(RuleLibraryRead, FailuresKeepTheRulesAcceptedBeforeThem)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* accepted;  // rules read before the failure
        const char* message;
    };
    const Case cases[] = {
        {"null level part way", R"([["a",1,""],["b","x",""],["c",null,""],["d",4,""]])",
         R"([["a",1,""]])", "entry 3"},
        {"array level", R"([["a",[1]]])", "[]", "array"},
        {"object level", R"([["a",{}]])", "[]", "object"},
        {"empty file", "", "[]", "empty"},
        {"byte-order mark", "\xEF\xBB\xBF[]", "[]", "byte-order mark"},
        {"syntax error", R"([["a",1,""],)", "[]", "parse error"},
        {"not an array", R"({"a": 1})", "[]", "not an array"},
    };
    for (const Case& c : cases) {
        const auto read = read_text(heading, c.bytes, true);
        ASSERT_TRUE(read.error) << c.what;
        EXPECT_NE(read.error->find(c.message), std::string::npos) << c.what << ": " << *read.error;
        EXPECT_EQ(compact(read.rules), c.accepted) << c.what;
    }
    // The same null is accepted when no conversion is asked for, since only conversion examines
    // the level.
    EXPECT_FALSE(read_text(heading, R"([["a",null,""]])", false).error)
        << "the picker does not look at the level";
}

TEST(RuleLibraryRewrite, EveryKindWithUnitFour)
{
    struct Case {
        const RuleKindInfo& kind;
        const char* rules;
        const char* expected;
    };
    // The expected texts are raw literals, so \t and \\d in them are JSON escapes as they stand in
    // the file, not characters made by C++.
    const Case cases[] = {
        {heading, R"([["^第.章\t", 1, "章标题"], ["^\\d+\\.\\d+", 2, ""]])", R"([
    [
        "^第.章\t",
        1,
        "章标题"
    ],
    [
        "^\\d+\\.\\d+",
        2,
        ""
    ]
])"},
        {replace, R"([["（注）", "", "删除注释"]])", R"([
    [
        "（注）",
        "",
        "删除注释"
    ]
])"},
        {filename, R"([["^草稿_", "", "去前缀"]])", R"([
    [
        "^草稿_",
        "",
        "去前缀"
    ]
])"},
        {string_style, R"([["重要", "黑体", "14", "红色", true, false, true, "黄色", "强调"]])",
         R"([
    [
        "重要",
        "黑体",
        "14",
        "红色",
        true,
        false,
        true,
        "黄色",
        "强调"
    ]
])"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // The old file holds a valid rule and an entry the readers skip. Neither may survive,
        // which sets a rewrite apart from a merge. The indentation is four for each kind here,
        // also for those where a merge uses two.
        write_bytes(dir / "library.json", R"([["old", 1, "gone"], ["skipped"]])");
        rewrite_rule_library(c.kind, dir / "library.json", rules_of(c.rules));
        EXPECT_EQ(read_bytes(dir / "library.json"), with_platform_line_ends(c.expected))
            << c.kind.file_name;
    }
}

// Writing is stricter than reading: a heading rule of two elements can be read but not written,
// and three elements are too few for a string-style rule. An empty list is refused so that it
// cannot wipe the library. The final check shows that the refusal comes before the file is
// touched.
TEST(RuleLibraryRewrite, RefusesAnEmptyListAndIncompleteRules)
{
    TempDir dir;
    const std::string previous = R"([["keep", 1, ""]])";
    write_bytes(dir / "library.json", previous);
    EXPECT_THROW(rewrite_rule_library(heading, dir / "library.json", {}), Error);
    EXPECT_THROW(rewrite_rule_library(heading, dir / "library.json", rules_of(R"([["a", 1]])")),
                 Error);
    EXPECT_THROW(
        rewrite_rule_library(string_style, dir / "library.json", rules_of(R"([["a", 1, ""]])")),
        Error);
    EXPECT_EQ(read_bytes(dir / "library.json"), previous);
}

// Heading, replace and file-name rules match a stored entry when the first two elements are equal,
// and then only the remark changes. String-style rules match on the pattern alone and replace the
// whole entry. Rules without a match go to the end in their given order. Heading and replace
// libraries are written with an indentation of two, file-name and string-style libraries with
// four.
TEST(RuleLibraryMerge, MatchingRulesAndIndentation)
{
    struct Case {
        const char* what;
        const RuleKindInfo& kind;
        const char* stored;  // nullptr: no file yet
        const char* rules;
        const char* expected;
    };
    // Equality is that of JSON values: 2.0 equals 2 and keeps its spelling, but the text "2" does
    // not. The remark is set at the third element if the entry has exactly three and appended
    // otherwise, so ["a","b","x","y"] grows to five. For string-style the first "A" entry has
    // eight elements and is passed over, and the nine-element "A" after it is replaced. Rules from
    // one call may match each other in the heading kind, where the later remark wins, but not in
    // string-style, where the second "A" is appended.
    const Case cases[] = {
        {"a 2-element entry gains the remark", heading, R"([["a", 2]])", R"([["a", 2, "备注"]])",
         R"([
  [
    "a",
    2,
    "备注"
  ]
])"},
        {"the string \"2\" does not match the integer 2", heading, R"([["a", "2", "old"]])",
         R"([["a", 2, "new"]])", R"([
  [
    "a",
    "2",
    "old"
  ],
  [
    "a",
    2,
    "new"
  ]
])"},
        {"entries the readers skip stay in place", heading,
         R"([["z", 1, "x", "y"], ["a", 2, "old"], "junk"])",
         R"([["a", 2, "new"], ["b", 1, "t\tab"]])", R"([
  [
    "z",
    1,
    "x",
    "y"
  ],
  [
    "a",
    2,
    "new"
  ],
  "junk",
  [
    "b",
    1,
    "t\tab"
  ]
])"},
        {"a level written as 2.0 is the same value as 2", heading, R"([["a", 2.0, "old"]])",
         R"([["a", 2, "new"]])", R"([
  [
    "a",
    2.0,
    "new"
  ]
])"},
        {"a 4-element match gets the remark appended", replace, R"([["a", "b", "x", "y"]])",
         R"([["a", "b", "r"]])", R"([
  [
    "a",
    "b",
    "x",
    "y",
    "r"
  ]
])"},
        {"two rules with the same keys: one entry, the later remark", heading, nullptr,
         R"([["a", 2, "earlier"], ["a", 2, "later"]])", R"([
  [
    "a",
    2,
    "later"
  ]
])"},
        {"a pattern differing in one blank is another rule", replace, R"([["x", "y", "r"]])",
         R"([["x ", "y", "新"]])", R"([
  [
    "x",
    "y",
    "r"
  ],
  [
    "x ",
    "y",
    "新"
  ]
])"},
        {"file-name library: unit 4, only the remark changes", filename,
         R"([["x", "y", "r"], ["p", "q", "旧"]])", R"([["p", "q", "新"]])", R"([
    [
        "x",
        "y",
        "r"
    ],
    [
        "p",
        "q",
        "新"
    ]
])"},
        {"string-style: same pattern replaced in place, the rest appended", string_style,
         R"([["A", "宋体", "12", "黑色", false, false, false, "无"],
             ["A", "黑体", "16", "红色", true, true, true, "黄色", "旧"],
             ["B", "楷体", 12, "蓝色", true, true, true, "浅灰", ""]])",
         R"([["A", "宋体", "12", "黑色", false, false, false, "无", "新"],
             ["C", "Arial", "10", "绿色", false, true, false, "浅绿", "加"]])",
         R"([
    [
        "A",
        "宋体",
        "12",
        "黑色",
        false,
        false,
        false,
        "无"
    ],
    [
        "A",
        "宋体",
        "12",
        "黑色",
        false,
        false,
        false,
        "无",
        "新"
    ],
    [
        "B",
        "楷体",
        12,
        "蓝色",
        true,
        true,
        true,
        "浅灰",
        ""
    ],
    [
        "C",
        "Arial",
        "10",
        "绿色",
        false,
        true,
        false,
        "浅绿",
        "加"
    ]
])"},
        {"string-style: two rules with one pattern both end up in the library", string_style,
         R"([["A", "宋体", "12", "黑色", false, false, false, "无", "旧"]])",
         R"([["A", "黑体", "14", "红色", true, false, false, "无", "一"],
             ["A", "楷体", "16", "蓝色", false, true, false, "黄色", "二"]])",
         R"([
    [
        "A",
        "黑体",
        "14",
        "红色",
        true,
        false,
        false,
        "无",
        "一"
    ],
    [
        "A",
        "楷体",
        "16",
        "蓝色",
        false,
        true,
        false,
        "黄色",
        "二"
    ]
])"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto path = dir / "library.json";
        // With no stored text the file is left absent, and the merge has to create it.
        if (c.stored != nullptr) {
            write_bytes(path, c.stored);
        }
        merge_save_rule_library(c.kind, path, rules_of(c.rules));
        // The byte comparison also covers entries the readers skip, which must keep their place
        // and content.
        EXPECT_EQ(read_bytes(path), with_platform_line_ends(c.expected)) << c.what;
    }
}

TEST(RuleLibraryMerge, UnreadableLibraryIsNotTouched)
{
    // A file that exists but is empty counts as damaged, unlike one that is missing, which a merge
    // creates. An object at the top level is refused too. The library stays in place under its own
    // name, so the user can still repair it.
    for (const std::string& previous : {std::string("\xEF\xBB\xBF[]"), std::string(""),
                                        std::string("[1,"), std::string(R"({"a": []})")}) {
        TempDir dir;
        write_bytes(dir / "library.json", previous);
        EXPECT_THROW(
            merge_save_rule_library(heading, dir / "library.json", rules_of(R"([["a", 1, ""]])")),
            Error);
        EXPECT_EQ(read_bytes(dir / "library.json"), previous);
    }
}

// Importing adds what the library lacks and leaves every stored entry as it
// stands, its remark too; a rule already there counts as skipped.
TEST(RuleLibraryImport, AddsMissingRulesAndSkipsStoredOnes)
{
    TempDir dir;
    const auto file = dir / "library.json";
    write_bytes(file, R"([["^一、", 1, "mine"], ["^x", "1"], ["^y", 2, "", "extra"]])");
    const std::vector<Rule> starter = rules_of(R"([["^一、", 1, "starter"], ["^x", 1, ""],
                                                   ["^y", 2, ""], ["^z", 3, "new"]])");
    const ImportResult result = import_rules(heading, file, starter);
    // "^x" is added because the stored level is the text "1" and the rule has the integer 1. "^y"
    // is skipped although its stored entry has four elements, as the first two are enough for a
    // match.
    EXPECT_EQ(compact(result.added), R"([["^x",1,""],["^z",3,"new"]])");
    EXPECT_EQ(result.skipped, 2u);
    // Parsing before comparing removes indentation and platform line ends, leaving values and
    // order: stored entries first, then the additions.
    EXPECT_EQ(Json::parse(read_bytes(file)).dump(),
              R"([["^一、",1,"mine"],["^x","1"],["^y",2,"","extra"],["^x",1,""],["^z",3,"new"]])");

    const std::string written = read_bytes(file);
    // A second import finds all four rules, including the two just added, so it adds nothing and
    // the bytes stay the same.
    const ImportResult again = import_rules(heading, file, starter);
    EXPECT_TRUE(again.added.empty());
    EXPECT_EQ(again.skipped, 4u);
    EXPECT_EQ(read_bytes(file), written);

    TempDir empty;
    // A library that does not exist yet counts as empty, so the import creates it with the
    // indentation of two that a merge uses.
    EXPECT_EQ(import_rules(replace, empty / "new.json", rules_of(R"([["a","b",""]])")).added.size(), 1u);
    EXPECT_EQ(read_bytes(empty / "new.json"),
              with_platform_line_ends("[\n  [\n    \"a\",\n    \"b\",\n    \"\"\n  ]\n]"));
    write_bytes(empty / "bad.json", "[1,");
    // A damaged library makes the import throw, and its bytes stay unchanged instead of being
    // replaced by the new rules.
    EXPECT_THROW(import_rules(replace, empty / "bad.json", rules_of(R"([["a","b",""]])")), Error);
    EXPECT_EQ(read_bytes(empty / "bad.json"), "[1,");
}

}  // namespace
}  // namespace vellumora::model
