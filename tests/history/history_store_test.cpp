/*
 * Exercises the step history from file to entries and back, with real files in a temporary folder
 * for each scenario. Loading either takes the entries as they stand, wraps an old list of bare
 * steps into one new entry, or moves a file it cannot parse out of the way and reports an error.
 * Saving then writes the entries under the original name. The remaining tests build an entry from
 * model steps and format its time, which is_timestamp checks by shape because the clock decides
 * the value.
 */
#include "history/history_store.h"

#include "json/platform_text.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <regex>

namespace vellumora::history {
namespace {

using testing::read_bytes;
using testing::TempDir;
using testing::with_platform_line_ends;
using testing::write_bytes;

// The type is tested first because get<std::string>() throws on any other JSON value, which would
// end the test instead of failing one check.
bool is_timestamp(const Json& value)
{
    // The fraction is optional since format_timestamp leaves it out when the microseconds are
    // zero. regex_match must cover the whole text, so trailing characters are refused.
    static const std::regex form(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}(\.\d{6})?)");
    return value.is_string() && std::regex_match(value.get<std::string>(), form);
}

// An entry with a member of its own and one reaching the whole document
// inside its steps, then a single-step entry.
const std::string history_file = R"([
  {
    "name": "报告格式",
    "steps": [
      {
        "type": "set_font",
        "font": "黑体",
        "name": "设置字体为 黑体",
        "extra": [],
        "scope": "all"
      },
      {
        "type": "regex_heading",
        "rules": [
          [
            "^第.章\t",
            1,
            ""
          ]
        ],
        "name": "正则匹配标题"
      }
    ],
    "timestamp": "2026-12-15 04:01:02.000123"
  },
  {
    "type": "heading_to_text",
    "name": "标题转正文"
  }
])";

TEST(HistoryStore, CurrentFormIsWrittenBackByteForByte)
{
    TempDir dir;
    const auto file = dir / "history_steps.json";
    // These bytes go to disk with the line ends of the literal, so on Windows the load reads plain
    // LF while the save below writes CR LF.
    write_bytes(file, history_file);
    const HistoryLoad load = load_history_steps(file);
    EXPECT_FALSE(load.error);
    ASSERT_EQ(load.entries.size(), 2u);
    // The first entry has steps, so the file counts as current and this single-step entry is not
    // wrapped.
    EXPECT_FALSE(load.entries[1].contains("steps"));
    save_history_steps(file, load.entries);
    // Comparing bytes rather than parsed values also pins member order, indentation, unescaped
    // Chinese and the escaped tab in the pattern.
    EXPECT_EQ(read_bytes(file), with_platform_line_ends(history_file));
    save_history_steps(file, {});
    EXPECT_EQ(read_bytes(file), "[]");
}

// Only the first element is asked whether it has "steps". In the second case it has none, so the
// full entry after it becomes a plain step of the imported entry. In the third case it has, so the
// bare step and even the number 3 are kept as entries. An empty array or a top level that is not
// an array gives no entries and no error.
TEST(HistoryStore, FormIsDecidedByTheFirstElement)
{
    struct Case {
        const char* what;
        const char* file;
        std::size_t entries;
        const char* imported_steps;  // nullptr: entries are taken as read
    };
    const Case cases[] = {
        {"legacy: bare steps", R"([{"type":"heading_to_text"},{"type":"set_font","font":"黑体"},
                                    {"type":"x"}])",
         1, R"([{"type":"heading_to_text"},{"type":"set_font","font":"黑体"},{"type":"x"}])"},
        {"legacy: a bare step first, then a full entry",
         R"([{"type":"heading_to_text"},{"name":"n","steps":[]}])", 1,
         R"([{"type":"heading_to_text"},{"name":"n","steps":[]}])"},
        {"current: first element has steps", R"([{"steps":[]},{"type":"heading_to_text"},3])", 3,
         nullptr},
        {"empty array", "[]", 0, nullptr},
        {"not an array", R"({"steps": []})", 0, nullptr},
        {"a bare text", R"("历史")", 0, nullptr},
    };
    for (const Case& c : cases) {
        TempDir dir;
        write_bytes(dir / "history_steps.json", c.file);
        const HistoryLoad load = load_history_steps(dir / "history_steps.json");
        EXPECT_FALSE(load.error) << c.what;
        // ASSERT ends the whole test here, which protects the access to entries[0] below when the
        // list is shorter than expected.
        ASSERT_EQ(load.entries.size(), c.entries) << c.what;
        if (c.imported_steps != nullptr) {
            const Json& entry = load.entries[0];
            // The three members are name, steps and timestamp. The last one depends on the clock,
            // so only its form is compared.
            EXPECT_EQ(entry.size(), 3u) << c.what;
            EXPECT_EQ(entry.begin().key(), "name") << c.what;
            EXPECT_EQ(entry["name"], "导入的历史步骤") << c.what;
            EXPECT_EQ(entry["steps"].dump(), c.imported_steps) << c.what;
            EXPECT_TRUE(is_timestamp(entry["timestamp"])) << entry;
        } else if (c.entries > 0) {
            EXPECT_EQ(Json(load.entries), Json::parse(c.file)) << c.what;
        }
        EXPECT_EQ(read_bytes(dir / "history_steps.json"), c.file) << "loading never rewrites";
    }
    // A file that does not exist is an ordinary first start: no entries, no error and nothing kept
    // aside.
    TempDir empty;
    const HistoryLoad missing = load_history_steps(empty / "history_steps.json");
    EXPECT_TRUE(missing.entries.empty());
    EXPECT_FALSE(missing.error);
    EXPECT_FALSE(missing.kept_aside);
}

TEST(HistoryStore, UnreadableFileIsKeptAsideBeforeAnyWrite)
{
    // The three inputs are a text cut off in the middle, a valid array behind a byte-order mark,
    // and a file of zero bytes.
    for (const std::string& damaged :
         {std::string("[{\"name\": \"半截"), std::string("\xEF\xBB\xBF[]"), std::string("")}) {
        TempDir dir;
        const auto file = dir / "history_steps.json";
        write_bytes(file, damaged);
        const HistoryLoad load = load_history_steps(file);
        ASSERT_TRUE(load.error);
        EXPECT_TRUE(load.entries.empty());
        ASSERT_TRUE(load.kept_aside);
        // The suffix is eight digits, a hyphen and six digits, added after the full file name.
        const std::regex aside_name(R"(history_steps\.json\.unreadable-\d{8}-\d{6})");
        EXPECT_TRUE(std::regex_match(
            platform::path_to_utf8(std::filesystem::path(*load.kept_aside).filename()), aside_name))
            << *load.kept_aside;
        EXPECT_EQ(std::filesystem::path(*load.kept_aside).parent_path(), dir.path());
        // The damaged file is moved, not copied. The save below therefore starts a new file and
        // cannot overwrite the only copy of the user's data.
        EXPECT_FALSE(std::filesystem::exists(file));

        save_history_steps(file, {make_history_entry("新", {})});
        EXPECT_EQ(read_bytes(std::filesystem::path(*load.kept_aside)), damaged);
    }
}

TEST(HistoryStore, NewEntryHoldsACopyOfTheSteps)
{
    std::vector<model::Step> steps{model::Step::set_font("黑体"), model::Step::heading_to_text()};
    const HistoryEntry entry = make_history_entry("报告 格式", steps);
    // Shrinking the vector after the entry was made shows that the entry does not follow later
    // changes to the caller's steps.
    steps.pop_back();
    // The text is cut just before the timestamp, which changes from run to run. If that member
    // were missing or not preceded by a comma, find would give npos, substr would return
    // everything and the comparison would fail.
    EXPECT_EQ(
        entry.dump().substr(0, entry.dump().find(R"(,"timestamp")")),
        R"({"name":"报告 格式","steps":[{"type":"set_font","font":"黑体","name":"设置字体为 黑体"},)"
        R"({"type":"heading_to_text","name":"标题转正文"}])");
    EXPECT_TRUE(is_timestamp(entry["timestamp"])) << entry;
}

TEST(HistoryStore, TimestampDropsAZeroFraction)
{
    EXPECT_EQ(format_timestamp(2026, 12, 5, 4, 1, 2, 0), "2026-12-05 04:01:02");
    // The fraction is padded on the left to six digits: 123 microseconds become .000123, not .123.
    EXPECT_EQ(format_timestamp(2026, 1, 15, 23, 59, 59, 123), "2026-01-15 23:59:59.000123");
    EXPECT_EQ(format_timestamp(2026, 1, 15, 0, 0, 0, 999999), "2026-01-15 00:00:00.999999");
}

}  // namespace
}  // namespace vellumora::history
