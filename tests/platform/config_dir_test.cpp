#include "platform/config_dir.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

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
        bool system_install;
        const char* user_config_dir;  // nullptr: the environment names none
        const char* config_dir;
        const char* app_dir;
    };
    const char* const user = "home/.config/Vellumora";
    const Case cases[] = {
        {"development: built inside the repository", "repo/build/src/app", "repo/src", nullptr,
         false, user, "repo/config", "repo/src"},
        {"portable: elsewhere", "程序", "repo/src", nullptr, false, user, "程序", "程序"},
        {"portable: the source tree is gone", "gone/build", "gone/src", nullptr, false, user,
         "gone/build", "gone/build"},
        {"the override wins, missing parents created", "repo/build", "repo/src", "a/配置/c", false,
         user, "a/配置/c", "repo/src"},
        {"system install: the user's location, missing parents created", "usr/bin", "repo/src",
         nullptr, true, user, user, "usr/bin"},
        {"system install: the override still wins", "usr/bin", "repo/src", "便携", true, user,
         "便携", "usr/bin"},
        {"system install without a home: the executable's folder", "usr/bin", "repo/src", nullptr,
         true, nullptr, "usr/bin", "usr/bin"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::create_directories(dir / "repo" / "src");
        fs::create_directories(dir / c.executable_dir);
        const auto in_dir = [&dir](const char* path) {
            return path ? std::optional<fs::path>(dir / path) : std::nullopt;
        };
        const ConfigLocation location{dir / c.executable_dir, dir / c.source_dir,
                                      in_dir(c.override_dir), c.system_install,
                                      in_dir(c.user_config_dir)};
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
        const ConfigPaths paths = resolve_config_paths({dir.path(), {}, blocked, false, {}});
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "the caller reports it";
        ASSERT_TRUE(paths.creation_failure);
        EXPECT_EQ(paths.creation_failure->rfind("创建配置目录时出错: ", 0), 0u)
            << *paths.creation_failure;
        EXPECT_EQ(paths.config_dir, fs::weakly_canonical(dir.path()));
        EXPECT_EQ(paths.config_dir, paths.app_dir);
    }
}

#ifndef _WIN32
// Sets an environment variable (unsets it for nullptr) for one scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        if (const char* saved = std::getenv(name)) {
            saved_ = saved;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnvironment() { saved_ ? setenv(name_, saved_->c_str(), 1) : unsetenv(name_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(ConfigDir, EnvironmentVariableOverridesTheLayout)
{
    TempDir dir;
    const ScopedEnvironment override_dir("VELLUMORA_CONFIG_DIR", (dir / "便携").c_str());
    const ConfigPaths paths = resolve_config_paths();
    EXPECT_EQ(paths.config_dir, dir / "便携");
    EXPECT_TRUE(fs::is_directory(dir / "便携"));
}

TEST(ConfigDir, UserLocationFollowsXdgConfigHome)
{
    const ScopedEnvironment home("HOME", "/home/用户");
    {
        const ScopedEnvironment xdg("XDG_CONFIG_HOME", "/srv/配置");
        EXPECT_EQ(user_config_dir(), fs::path("/srv/配置/Vellumora"));
    }
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/config"}) {
        const ScopedEnvironment xdg("XDG_CONFIG_HOME", ignored);
        EXPECT_EQ(user_config_dir(), fs::path("/home/用户/.config/Vellumora"))
            << (ignored ? ignored : "unset");
    }
}

// To root every folder is writable: a folder the user cannot write is tried
// by the package test, which runs the unpacked program as another user.
TEST(ConfigDir, SystemProgramFoldersAreSystemInstalls)
{
    TempDir dir;
    EXPECT_FALSE(is_system_install(dir.path())) << "a folder of one's own is a portable copy";
    EXPECT_TRUE(is_system_install("/usr/bin"));
    EXPECT_TRUE(is_system_install("/usr/local/bin"));
}
#endif

}  // namespace
}  // namespace vellumora::platform
