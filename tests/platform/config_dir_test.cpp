/*
 * Checks how the configuration folder is chosen from the executable's place, the source tree, an
 * override and the kind of installation. resolve_config_paths is called with an explicit
 * ConfigLocation for the layouts, so these cases do not depend on the machine, and without
 * arguments to check that the environment variable reaches it. The remaining tests cover its
 * inputs: whether a copy counts as installed, and which folder the user's environment names.
 * Environment changes are held by scoped objects, which limits them to their block.
 */
#include "platform/config_dir.h"

#include "support/scoped_environment.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>

namespace vellumora::platform {
namespace {

using testing::ScopedEnvironment;
using testing::TempDir;
using testing::write_bytes;

namespace fs = std::filesystem;

TEST(ConfigDir, LayoutDecidesTheFolder)
{
    // All paths are relative to the case's temporary folder; what is printed when a check fails.
    struct Case {
        const char* what;
        const char* executable_dir;
        const char* source_dir;
        const char* override_dir;  // nullptr: not set
        bool installed;
        const char* user_config_dir;  // nullptr: the environment names none
        const char* config_dir;
        const char* app_dir;
    };
    const char* const user = "home/.config/Vellumora";
    // An override comes first, then the user's folder for an installed copy, then the layout. An
    // executable in repo/build/src/app with an existing repo/src gets repo/config, while one in 程序
    // lies outside the repository and keeps its configuration beside itself. gone/src is never
    // created, so gone/build also falls back to its own folder. The override moves config_dir but
    // not app_dir.
    const Case cases[] = {
        {"development: built inside the repository", "repo/build/src/app", "repo/src", nullptr,
         false, user, "repo/config", "repo/src"},
        {"portable: elsewhere", "程序", "repo/src", nullptr, false, user, "程序", "程序"},
        {"portable: the source tree is gone", "gone/build", "gone/src", nullptr, false, user,
         "gone/build", "gone/build"},
        {"the override wins, missing parents created", "repo/build", "repo/src", "a/配置/c", false,
         user, "a/配置/c", "repo/src"},
        {"installed: the user's location, missing parents created", "usr/bin", "repo/src",
         nullptr, true, user, user, "usr/bin"},
        {"installed: the override still wins", "usr/bin", "repo/src", "便携", true, user, "便携",
         "usr/bin"},
        {"installed without a home: the executable's folder", "usr/bin", "repo/src", nullptr, true,
         nullptr, "usr/bin", "usr/bin"},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so directories created by one cannot change the layout
        // seen by the next.
        TempDir dir;
        fs::create_directories(dir / "repo" / "src");
        fs::create_directories(dir / c.executable_dir);
        // Turns a null pointer into "not set", which differs from an empty path.
        const auto in_dir = [&dir](const char* path) {
            return path ? std::optional<fs::path>(dir / path) : std::nullopt;
        };
        const ConfigLocation location{dir / c.executable_dir, dir / c.source_dir,
                                      in_dir(c.override_dir), c.installed,
                                      in_dir(c.user_config_dir)};
        const ConfigPaths paths = resolve_config_paths(location);
        EXPECT_EQ(paths.creation_failure, std::nullopt) << c.what;
        // Both sides are brought to canonical form, as the temporary folder may itself be reached
        // through a symbolic link.
        EXPECT_EQ(paths.config_dir, fs::weakly_canonical(dir / c.config_dir)) << c.what;
        EXPECT_EQ(paths.app_dir, fs::weakly_canonical(dir / c.app_dir)) << c.what;
        EXPECT_TRUE(fs::is_directory(paths.config_dir)) << c.what;
    }
}

TEST(ConfigDir, FolderThatCannotBeCreatedFallsBackToTheAppFolder)
{
    TempDir dir;
    write_bytes(dir / "a file", "x");
    // The first path is an existing file where a folder is wanted, the second would need a folder
    // inside that file. Neither can be created, even by root.
    for (const fs::path& blocked : {dir / "a file", dir / "a file" / "sub"}) {
        ::testing::internal::CaptureStdout();
        const ConfigPaths paths = resolve_config_paths({dir.path(), {}, blocked, false, {}});
        // Nothing may be printed here: the failure travels in creation_failure, and the fallback
        // folder is still usable.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "the caller reports it";
        ASSERT_TRUE(paths.creation_failure);
        // Just the beginning is compared, since the rest of the message comes from the system.
        EXPECT_EQ(paths.creation_failure->rfind("创建配置目录时出错: ", 0), 0u)
            << *paths.creation_failure;
        EXPECT_EQ(paths.config_dir, fs::weakly_canonical(dir.path()));
        EXPECT_EQ(paths.config_dir, paths.app_dir);
    }
}

TEST(ConfigDir, EnvironmentVariableOverridesTheLayout)
{
    TempDir dir;
    // Has to be set before the call, which reads the environment itself.
    const ScopedEnvironment override_dir("VELLUMORA_CONFIG_DIR", dir / "便携");
    const ConfigPaths paths = resolve_config_paths();
    EXPECT_EQ(paths.config_dir, dir / "便携");
    EXPECT_TRUE(fs::is_directory(dir / "便携"));
}

TEST(ConfigDir, PortableMarkerMakesAPortableCopy)
{
    TempDir dir;
    const fs::path copy = dir / "便携 版";
    fs::create_directories(copy);
#ifdef _WIN32
    EXPECT_TRUE(is_installed_copy(copy)) << "without the marker a copy came from the installer";
#else
    EXPECT_FALSE(is_installed_copy(copy)) << "a folder of one's own is a portable copy";
    // To root every folder is writable: a folder the user cannot write is
    // tried by the package test, which runs the unpacked program as another
    // user.
    EXPECT_TRUE(is_installed_copy("/usr/bin"));
    EXPECT_TRUE(is_installed_copy("/usr/local/bin"));
#endif
    // An empty file is enough: its presence decides, not its content.
    write_bytes(copy / portable_marker, "");
    EXPECT_FALSE(is_installed_copy(copy));
}

#ifdef _WIN32
TEST(ConfigDir, UserLocationIsInAppData)
{
    TempDir dir;
    {
        const ScopedEnvironment app_data("APPDATA", dir / "漫游");
        EXPECT_EQ(user_config_dir(), dir / "漫游" / "Vellumora");
    }
    // Without APPDATA there is no location to name, so the result is empty rather than a guess.
    const ScopedEnvironment app_data("APPDATA", std::nullopt);
    EXPECT_EQ(user_config_dir(), std::nullopt);
}
#else
TEST(ConfigDir, UserLocationFollowsXdgConfigHome)
{
    const ScopedEnvironment home("HOME", fs::path("/home/用户"));
    {
        const ScopedEnvironment xdg("XDG_CONFIG_HOME", fs::path("/srv/配置"));
        EXPECT_EQ(user_config_dir(), fs::path("/srv/配置/Vellumora"));
    }
    // Unset, empty and relative values are all passed over in favour of .config under HOME; the
    // XDG specification accepts absolute paths only.
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/config"}) {
        const ScopedEnvironment xdg("XDG_CONFIG_HOME",
                                    ignored ? std::optional<fs::path>(ignored) : std::nullopt);
        EXPECT_EQ(user_config_dir(), fs::path("/home/用户/.config/Vellumora"))
            << (ignored ? ignored : "unset");
    }
}
#endif

}  // namespace
}  // namespace vellumora::platform
