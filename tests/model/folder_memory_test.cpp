#include "model/folder_memory.h"

#include "json/json_io.h"
#include "json/platform_text.h"
#include "platform/desktop.h"
#include "platform/paths.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
    std::filesystem::create_directory(dir / "资料");
    const std::string quoted = json::dump(json::Json(kept), 2);
    const std::string desktop = get_desktop_path();
    struct Case {
        const char* what;
        std::string content;  // empty: no file
        std::string open;
        std::string output;
        const char* message;  // start of the standard output, or "" for none
    };
    const Case cases[] = {
        {"no file", "", desktop, desktop, ""},
        {"both remembered",
         "{\"last_open_folder\": " + quoted + ", \"last_output_folder\": " + quoted + "}", kept,
         kept, ""},
        {"only the open folder", "{\"last_open_folder\": " + quoted + "}", kept, desktop, ""},
        {"a folder that is gone",
         "{\"last_open_folder\": \"/nowhere/此处无\", \"last_output_folder\": " + quoted + "}",
         desktop, kept, ""},
        {"a value that is not a text", "{\"last_open_folder\": 3, \"last_output_folder\": null}",
         desktop, desktop, ""},
        {"not JSON", "{\"last_open_folder\": ", desktop, desktop, "加载文件夹配置时出错: "},
        {"not an object", "[" + quoted + "]", desktop, desktop, "加载文件夹配置时出错: "},
        {"byte-order mark", "\xEF\xBB\xBF{}", desktop, desktop, "加载文件夹配置时出错: "},
    };
    for (const Case& c : cases) {
        const auto file = dir / "folder_config.json";
        std::filesystem::remove(file);
        if (!c.content.empty()) {
            write_bytes(file, c.content);
        }
        ::testing::internal::CaptureStdout();
        const FolderMemory folders = load_folder_config(file);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(folders.last_open_folder, c.open) << c.what;
        EXPECT_EQ(folders.last_output_folder, c.output) << c.what;
        EXPECT_EQ(out.rfind(c.message, 0), 0u) << c.what << ": " << out;
        EXPECT_EQ(out.empty(), *c.message == 0) << c.what << ": " << out;
        if (!c.content.empty()) {
            EXPECT_EQ(read_bytes(file), c.content) << c.what << ": loading never rewrites";
        }
    }
}

TEST(FolderMemory, FailedSaveIsReportedOnStandardOutputOnly)
{
    TempDir dir;
    write_bytes(dir / "not a folder", "x");
    ::testing::internal::CaptureStdout();
    save_folder_config(dir / "not a folder" / "folder_config.json", {"a", "b"});
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("保存文件夹配置时出错: ", 0), 0u) << out;
}

#ifndef _WIN32
TEST(FolderMemory, DesktopIsInTheHomeFolder)
{
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(get_desktop_path(), path_to_utf8(std::filesystem::path(home) / "Desktop"));
}
#endif

}  // namespace
}  // namespace vellumora::model
