/*
 * Reads one environment variable as a path, treating unset and empty alike; Windows asks for the
 * size first and then the value.
 */
#include "platform/environment.h"

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace vellumora::platform {

std::optional<std::filesystem::path> environment_path(const char* name)
{
#ifdef _WIN32
    const std::wstring wide_name(name, name + std::char_traits<char>::length(name));
    const DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    if (size <= 1) {
        return std::nullopt;
    }
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
    // Success returns the length without the null, so a result of size or more means the variable
    // grew between the two calls.
    if (length == 0 || length >= size) {
        return std::nullopt;
    }
    value.resize(length);
    return std::filesystem::path(value);
#else
    const char* value = std::getenv(name);
    if (value == nullptr || *value == 0) {
        return std::nullopt;
    }
    return std::filesystem::path(value);
#endif
}

}  // namespace vellumora::platform
