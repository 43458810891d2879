#include "platform/config_dir.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vellumora::platform {
namespace {

using testing::TempDir;
using testing::write_bytes;

namespace fs = std::filesystem;

TEST(ConfigDir, LayoutDecidesTheFolder)
{
    struct Case {
        const char* what;
        const char* executable_dir;
        const char* source_dir;
        const char* override_dir;  // nullptr: not set
        const char* config_dir;
        const char* app_dir;
    };
    const Case cases[] = {
        {"development: built inside the repository", "repo/build/src/app", "repo/src", nullptr,
         "repo/config", "repo/src"},
        {"packaged: elsewhere", "程序", "repo/src", nullptr, "程序", "程序"},
        {"packaged: the source tree is gone", "gone/build", "gone/src", nullptr, "gone/build",
         "gone/build"},
        {"the override wins, missing parents created", "repo/build", "repo/src", "a/配置/c",
         "a/配置/c", "repo/src"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::create_directories(dir / "repo" / "src");
        fs::create_directories(dir / c.executable_dir);
        const ConfigLocation location{
            dir / c.executable_dir, dir / c.source_dir,
            c.override_dir ? std::optional<fs::path>(dir / c.override_dir) : std::nullopt};
        const ConfigPaths paths = resolve_config_paths(location);
        EXPECT_EQ(paths.creation_failure, std::nullopt) << c.what;
        EXPECT_EQ(paths.config_dir, fs::weakly_canonical(dir / c.config_dir)) << c.what;
        EXPECT_EQ(paths.app_dir, fs::weakly_canonical(dir / c.app_dir)) << c.what;
        EXPECT_TRUE(fs::is_directory(paths.config_dir)) << c.what;
    }
}

TEST(ConfigDir, FolderThatCannotBeCreatedFallsBackToTheAppFolder)
{
    TempDir dir;
    write_bytes(dir / "a file", "x");
    for (const fs::path& blocked : {dir / "a file", dir / "a file" / "sub"}) {
        ::testing::internal::CaptureStdout();
        const ConfigPaths paths = resolve_config_paths({dir.path(), {}, blocked});
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "the caller reports it";
        ASSERT_TRUE(paths.creation_failure);
        EXPECT_EQ(paths.creation_failure->rfind("创建配置目录时出错: ", 0), 0u)
            << *paths.creation_failure;
        EXPECT_EQ(paths.config_dir, fs::weakly_canonical(dir.path()));
        EXPECT_EQ(paths.config_dir, paths.app_dir);
    }
}

#ifndef _WIN32
TEST(ConfigDir, EnvironmentVariableOverridesTheLayout)
{
    TempDir dir;
    const char* saved = std::getenv("VELLUMORA_CONFIG_DIR");
    const std::string restore = saved ? saved : "";
    setenv("VELLUMORA_CONFIG_DIR", (dir / "便携").c_str(), 1);
    const ConfigPaths paths = resolve_config_paths();
    saved ? setenv("VELLUMORA_CONFIG_DIR", restore.c_str(), 1) : unsetenv("VELLUMORA_CONFIG_DIR");
    EXPECT_EQ(paths.config_dir, dir / "便携");
    EXPECT_TRUE(fs::is_directory(dir / "便携"));
}
#endif

}  // namespace
}  // namespace vellumora::platform
