#include "platform/paths.h"

#include <system_error>

namespace vellumora::platform {

std::filesystem::path path_from_utf8(std::string_view utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string path_to_utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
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
