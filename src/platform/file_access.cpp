/*
 * Explains in the user's words why a file could not be read or a folder cannot be written. Both
 * functions try the real operation instead of reading permission bits, and turn the resulting
 * error code into text with open_failure.
 */
#include "platform/file_access.h"

#include "platform/atomic_file.h"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace vellumora::platform {
namespace {

// The errno of the last failed open, in the user's words where one fits.
std::string open_failure(int error, const char* permission_words)
{
    if (error == EACCES || error == EPERM) {
        return permission_words;
    }
    if (error == EROFS) {
        return "只读文件系统";
    }
    if (error == ENOSPC) {
        return "磁盘已满";
    }
    return std::generic_category().message(error);
}

}  // namespace

std::string unreadable_reason(const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return "不存在";
    }
    if (status.type() == std::filesystem::file_type::directory) {
        return "是文件夹";
    }
    errno = 0;
    const std::ifstream in(file, std::ios::binary);
    // Opening works now, so only the general answer is left.
    if (in.is_open()) {
        return "无法读取";
    }
    // The library may leave errno at 0 after a failed open; that is reported as missing
    // permission.
    return open_failure(errno == 0 ? EACCES : errno, "无权限读取");
}

std::optional<std::string> unwritable_folder_reason(const std::filesystem::path& folder)
{
    std::error_code error;
    if (std::filesystem::exists(folder, error)) {
        if (!std::filesystem::is_directory(folder, error)) {
            return "已存在同名文件，不是文件夹";
        }
    } else if (std::filesystem::create_directories(folder, error); error) {
        // Tests the error, not the returned bool, which is also false when the folder already
        // exists.
        return open_failure(error.value(), "没有权限创建");
    }
    // The name "probe" is only a stem: the temporary file lands inside the folder itself.
    const std::filesystem::path probe = temporary_path_beside(folder / "probe");
    errno = 0;
    std::ofstream out(probe, std::ios::binary);
    if (!out.is_open()) {
        return open_failure(errno == 0 ? EACCES : errno, "没有写入权限");
    }
    out.close();
    std::error_code ignored;
    std::filesystem::remove(probe, ignored);
    return std::nullopt;
}

}  // namespace vellumora::platform
