/*
 * Checks how the last open and output folders are remembered between runs. Loading judges each
 * folder on its own and puts the desktop in place of one that is missing or unusable, while a file
 * that cannot be understood as a whole also yields an error text. Saving reports failure through
 * its return value, so neither direction needs a try block here.
 */
#include "model/folder_memory.h"

#include "json/json_io.h"
#include "json/platform_text.h"
#include "platform/desktop.h"
#include "platform/paths.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>


namespace vellumora::model {
namespace {

using platform::get_desktop_path;
using platform::path_to_utf8;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

TEST(FolderMemory, SavedLayoutKeepsChineseAndDoublesBackslashes)
{
    TempDir dir;
    // Each C++ literal backslash pair is one character in memory. On disk JSON doubles it again,
    // while the slashes of the second path stay as they are.
    save_folder_config(dir / "folder_config.json", {"C:\\Users\\张三\\文档", "/home/张三/输出"});
    const std::string expected =
        "{\n  \"last_open_folder\": \"C:\\\\Users\\\\张三\\\\文档\",\n"
        "  \"last_output_folder\": \"/home/张三/输出\"\n}";
    EXPECT_EQ(read_bytes(dir / "folder_config.json"), testing::with_platform_line_ends(expected));
}

TEST(FolderMemory, LoadFallsBackToTheDesktopPerFolder)
{
    TempDir dir;
    const std::string kept = path_to_utf8(dir / "资料");
    // The folder has to exist, because loading replaces a remembered folder that is gone with the
    // desktop.
    std::filesystem::create_directory(dir / "资料");
    // Dumping the path as a JSON text supplies the quotes and escapes the backslashes of a Windows
    // path, so it can be pasted into the contents below.
    const std::string quoted = json::dump(json::Json(kept), 2);
    const std::string desktop = get_desktop_path();
    struct Case {
        const char* what;
        std::string content;  // empty: no file
        std::string open;
        std::string output;
        bool error;
    };
    // Bad single values, such as 3 or null, fall back without an error. Only a failure of the
    // whole file sets one: broken syntax, a top level that is not an object, or a byte-order mark.
    const Case cases[] = {
        {"no file", "", desktop, desktop, false},
        {"both remembered",
         "{\"last_open_folder\": " + quoted + ", \"last_output_folder\": " + quoted + "}", kept,
         kept, false},
        {"only the open folder", "{\"last_open_folder\": " + quoted + "}", kept, desktop, false},
        {"a folder that is gone",
         "{\"last_open_folder\": \"/nowhere/此处无\", \"last_output_folder\": " + quoted + "}",
         desktop, kept, false},
        {"a value that is not a text", "{\"last_open_folder\": 3, \"last_output_folder\": null}",
         desktop, desktop, false},
        {"not JSON", "{\"last_open_folder\": ", desktop, desktop, true},
        {"not an object", "[" + quoted + "]", desktop, desktop, true},
        {"byte-order mark", "\xEF\xBB\xBF{}", desktop, desktop, true},
    };
    for (const Case& c : cases) {
        const auto file = dir / "folder_config.json";
        // All cases share one folder, so the previous file must go or the "no file" case would
        // read it. Removing a file that does not exist is harmless.
        std::filesystem::remove(file);
        if (!c.content.empty()) {
            write_bytes(file, c.content);
        }
        const FolderMemoryRead read = load_folder_config(file);
        EXPECT_EQ(read.folders.last_open_folder, c.open) << c.what;
        EXPECT_EQ(read.folders.last_output_folder, c.output) << c.what;
        EXPECT_EQ(read.error.has_value(), c.error) << c.what << ": " << read.error.value_or("");
        if (!c.content.empty()) {
            EXPECT_EQ(read_bytes(file), c.content) << c.what << ": loading never rewrites";
        }
    }
}

TEST(FolderMemory, FailedSaveReturnsTheError)
{
    TempDir dir;
    write_bytes(dir / "not a folder", "x");
    // The parent of the target is a regular file, so the path cannot be created on any platform.
    EXPECT_TRUE(save_folder_config(dir / "not a folder" / "folder_config.json", {"a", "b"}));
    EXPECT_EQ(save_folder_config(dir / "folder_config.json", {"a", "b"}), std::nullopt);
}

}  // namespace
}  // namespace vellumora::model
