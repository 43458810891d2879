#include "platform/paths.h"

#include "platform/error.h"
#include "platform/utf8.h"

#include <system_error>

namespace vellumora::platform {

std::filesystem::path path_from_utf8(std::string_view utf8)
{
    // Checked here rather than left to the conversion: elsewhere than on
    // Windows it copies bytes unchecked, and the text would reach the log and
    // the report as it is.
    if (find_invalid_utf8(utf8)) {
        throw Error("路径不是有效的 UTF-8 文本: " + replace_invalid_utf8(utf8));
    }
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string path_to_utf8(const std::filesystem::path& path)
{
    try {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    } catch (const std::system_error&) {
        throw Error("路径含有无法转为 UTF-8 的字符");
    }
}

std::optional<std::string> create_folder(const std::filesystem::path& folder)
{
    std::error_code error;
    if (std::filesystem::exists(folder, error)) {
        if (std::filesystem::is_directory(folder, error)) {
            return std::nullopt;
        }
        return "已存在同名文件，不是文件夹: " + path_to_utf8(folder);
    }
    std::filesystem::create_directories(folder, error);
    if (error) {
        return error.message() + ": " + path_to_utf8(folder);
    }
    return std::nullopt;
}

}  // namespace vellumora::platform
