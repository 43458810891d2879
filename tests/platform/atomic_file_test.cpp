/*
 * Checks that write_file_atomically either replaces the whole target or throws and leaves the
 * previous state, with no temporary file left over. Each test works in its own temporary folder
 * and provokes one kind of failure: a write cut short, a read-only folder, a rename that cannot
 * succeed or a missing parent. Counting the folder's entries afterwards reveals leftovers.
 */
#include "platform/atomic_file.h"

#include "platform/error.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <csignal>
#endif

namespace vellumora::platform {
namespace {

using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

const std::string previous = "[\n  \"上一版\"\n]";

std::vector<std::filesystem::path> entries_of(const std::filesystem::path& dir)
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        found.push_back(entry.path().filename());
    }
    return found;
}

TEST(AtomicFile, ReplacesTheTargetAndLeavesNothingElseBehind)
{
    TempDir dir;
    write_bytes(dir / "目标.json", previous);
    write_file_atomically(dir / "目标.json", "new");
    // Empty content must still create the file.
    write_file_atomically(dir / "created.json", "");
    EXPECT_EQ(read_bytes(dir / "目标.json"), "new");
    EXPECT_EQ(read_bytes(dir / "created.json"), "");
    EXPECT_EQ(entries_of(dir.path()).size(), 2u);

    // The temporary path lies in the target's own folder, so the final rename stays within one
    // file system. Two calls give different names, so two writers do not share a temporary file.
    const auto temporary = temporary_path_beside(dir / "目标.json");
    EXPECT_EQ(temporary.parent_path(), dir.path());
    EXPECT_NE(temporary, temporary_path_beside(dir / "目标.json"));
}

#ifndef _WIN32
// A file size limit makes the write itself fail half way, whoever runs the
// test (permissions do not stop root).
TEST(AtomicFile, WriteFailingHalfWayKeepsThePreviousFile)
{
    TempDir dir;
    write_bytes(dir / "f.json", previous);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the limit raises SIGXFSZ, which ends the process by default; when it is ignored,
    // the write returns an error instead.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The content is 1,048,576 bytes, so the write starts and then stops at 1024.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    // The exception is only noted here, so that the limit and the handler are restored before any
    // check reports.
    try {
        write_file_atomically(dir / "f.json", std::string(1 << 20, 'x'));
    } catch (const Error&) {
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_TRUE(threw);
    EXPECT_EQ(read_bytes(dir / "f.json"), previous);
    EXPECT_EQ(entries_of(dir.path()).size(), 1u);
}

TEST(AtomicFile, ReadOnlyFolderKeepsThePreviousFile)
{
    TempDir dir;
    const auto folder = dir / "locked";
    std::filesystem::create_directory(folder);
    write_bytes(folder / "f.json", previous);
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Permissions do not bind root, so a trial write finds out whether the folder really refuses
    // files.
    write_bytes(folder / "probe", "x");
    if (std::filesystem::exists(folder / "probe")) {
        GTEST_SKIP() << "this user can write into a read-only folder (root); the half-way "
                        "write failure above covers the guarantee";
    }
    EXPECT_THROW(write_file_atomically(folder / "f.json", "new"), Error);
    EXPECT_EQ(read_bytes(folder / "f.json"), previous);
}
#endif

TEST(AtomicFile, FailedRenameRemovesTheTemporaryFile)
{
    TempDir dir;
    // A file cannot be renamed over a folder that has contents, so the failure comes after the
    // temporary file was written.
    std::filesystem::create_directories(dir / "target.json" / "inside");
    EXPECT_THROW(write_file_atomically(dir / "target.json", "new"), Error);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "target.json" / "inside"));
    EXPECT_EQ(entries_of(dir.path()).size(), 1u);
    EXPECT_THROW(write_file_atomically(dir / "missing" / "f.json", "new"), Error);
}

}  // namespace
}  // namespace vellumora::platform
