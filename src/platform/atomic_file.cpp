/*
 * Replaces a file's content without writing into the old file. The content goes to a new file
 * beside the target, is flushed and, unless skipped, synced, and the file is closed before the
 * rename puts it in place. The order matters: a rename before the flush could publish partial
 * content. A failed write, close or rename removes the temporary file and surfaces as an Error
 * naming the target.
 */
#include "platform/atomic_file.h"

#include "platform/error.h"
#include "platform/paths.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vellumora::platform {
namespace {

std::string errno_text() { return std::generic_category().message(errno); }

std::FILE* open_new_for_writing(const std::filesystem::path& path)
{
#ifdef _WIN32
    // "x": fail rather than reuse a file someone else created meanwhile.
    return _wfopen(path.c_str(), L"wbx");
#else
    return std::fopen(path.c_str(), "wbx");
#endif
}

// Pushes the bytes to the disk before the rename, so that a crash right after
// it cannot leave an empty or partial file under the target's name.
bool sync_to_disk(std::FILE* file)
{
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

}  // namespace

std::filesystem::path temporary_path_beside(const std::filesystem::path& target)
{
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = target;
        // The random number keeps processes apart and the counter keeps threads of this one apart,
        // e.g. a.docx.tmp-123-0, then a.docx.tmp-456-1.
        candidate += ".tmp-" + std::to_string(random()) + "-" + std::to_string(counter++);
        std::error_code ec;
        // A failed check counts as a taken name, so a folder that cannot be examined ends in the
        // Error below after 100 attempts.
        if (!std::filesystem::exists(candidate, ec) && !ec) {
            return candidate;
        }
    }
    throw Error(path_to_utf8(target) + ": no free name for a temporary file beside it");
}

void replace_file(const std::filesystem::path& temporary, const std::filesystem::path& target)
{
#ifdef _WIN32
    if (!MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Read before the message is built, since later calls may overwrite the thread's last
        // error.
        const auto code = static_cast<int>(GetLastError());
        throw Error(path_to_utf8(target) +
                    ": cannot replace the file: " + std::system_category().message(code));
    }
#else
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        throw Error(path_to_utf8(target) + ": cannot replace the file: " + ec.message());
    }
#endif
}

void write_file_atomically(const std::filesystem::path& target, std::string_view content, Sync sync)
{
    const std::filesystem::path temporary = temporary_path_beside(target);
    std::FILE* file = open_new_for_writing(temporary);
    if (file == nullptr) {
        throw Error(path_to_utf8(target) +
                    ": cannot create a temporary file beside it: " + errno_text());
    }
    const auto discard = [&](const std::string& problem) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw Error(path_to_utf8(target) + ": " + problem);
    };
    errno = 0;
    // Stops at the first failing step; fflush must precede the sync, which only covers bytes
    // already handed to the system.
    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size() &&
                         std::fflush(file) == 0 && (sync == Sync::skip || sync_to_disk(file));
    // Kept now because fclose may change errno.
    const std::string write_problem = written ? std::string() : errno_text();
    // Closed on failure too: Windows can neither remove nor rename the file while this handle is
    // open.
    const bool closed = std::fclose(file) == 0;
    if (!written) {
        discard("cannot write the file: " + write_problem);
    }
    if (!closed) {
        discard("cannot close the file: " + errno_text());
    }
    try {
        replace_file(temporary, target);
    } catch (const Error&) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
}

}  // namespace vellumora::platform
