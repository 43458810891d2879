/*
 * Checks the JSON layer the other files are stored through: dump turns a value into text,
 * read_file parses a file strictly, and write_file puts dumped text on disk. Dump works with LF
 * only, and the conversion to platform line ends shows up in the written file. Failures in both
 * directions surface as Error, so callers need not know the parser's own exceptions.
 */
#include "json/json_io.h"

#include "json/platform_text.h"
#include "platform/error.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace vellumora::json {
namespace {

using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

TEST(JsonDump, NestedLayoutWithBothUnits)
{
    // Member "b" stays before "a", 2.0 keeps its fraction, and empty arrays and objects take a
    // single line without inner breaks.
    const Json value = Json::parse(R"({"b": [1, -2, 2.5, 2.0, true, null, [], {}],
                                       "a": {"x": "y"}})");
    EXPECT_EQ(dump(value, 2),
              "{\n  \"b\": [\n    1,\n    -2,\n    2.5,\n    2.0,\n    true,\n    null,\n"
              "    [],\n    {}\n  ],\n  \"a\": {\n    \"x\": \"y\"\n  }\n}");
    EXPECT_EQ(dump(Json::parse(R"([["a", []]])"), 4),
              "[\n    [\n        \"a\",\n        []\n    ]\n]");
    EXPECT_EQ(dump(Json::array(), 4), "[]");
}

TEST(JsonDump, EscapesOnlyQuoteBackslashAndControlCharacters)
{
    struct Case {
        std::string text;
        std::string written;
    };
    const Case cases[] = {
        {"中文 标题", "\"中文 标题\""},
        {"a/b", "\"a/b\""},
        {"\"\\", R"("\"\\")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {"\x01\x1f", R"("\u0001\u001f")"},
        {"\x7f", "\"\x7f\""},
        {"^第\t章", R"("^第\t章")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dump(Json(c.text), 2), c.written) << c.text;
        // Parsing the expected text proves that the table itself is valid JSON for the same
        // characters.
        EXPECT_EQ(Json::parse(c.written).get<std::string>(), c.text);
    }
}

TEST(JsonDump, RefusesTextThatIsNotUtf8)
{
    EXPECT_THROW(dump(Json::array({"ok", "\xff"}), 2), Error);
}

TEST(JsonRead, KeepsMemberOrderAndNumbersAsWritten)
{
    TempDir dir;
    const std::string text = "{\n  \"z\": 2.0,\n  \"a\": \"2\",\n  \"m\": 3\n}";
    write_bytes(dir / "f.json", text);
    const Json value = read_file(dir / "f.json");
    // The unsorted keys z, a, m and the float 2.0 come back unchanged, so reading and dumping this
    // text loses nothing.
    EXPECT_EQ(dump(value, 2), text);
    EXPECT_TRUE(value["z"].is_number_float());
    EXPECT_TRUE(value["a"].is_string());
}

TEST(JsonRead, DamagedFilesFailWithAReadableMessage)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"empty file", "", "empty"},
        {"byte-order mark", "\xEF\xBB\xBF[]", "byte-order mark"},
        {"invalid UTF-8", "[\"\xC3\x28\"]", "not valid UTF-8 (byte 3)"},
        {"surrogate encoded in UTF-8", "[\"\xED\xA0\x80\"]", "not valid UTF-8"},
        {"syntax error", "[\n  \"a\",\n]", "line 3"},
        {"text after the value", "[] []", "syntax error"},
        {"deep nesting", std::string(100000, '['), "nested more than"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        write_bytes(dir / "f.json", c.bytes);
        try {
            read_file(dir / "f.json");
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
            // The parser library starts its messages with its exception name, which must not reach
            // the user.
            EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
        }
    }
    EXPECT_THROW(read_file(dir / "missing.json"), Error);
    EXPECT_THROW(read_file(dir.path()), Error);
}

TEST(JsonWrite, ReplacesTheFileWithThePlatformLineEnds)
{
    TempDir dir;
    // The old content is longer than the new, so a write that failed to truncate would leave a
    // visible tail.
    write_bytes(dir / "f.json", "old content that is longer than the new one");
    write_file(dir / "f.json", Json::array({"名"}), 2);
    EXPECT_EQ(read_bytes(dir / "f.json"), testing::with_platform_line_ends("[\n  \"名\"\n]"));
}

}  // namespace
}  // namespace vellumora::json
