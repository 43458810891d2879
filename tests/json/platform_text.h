#pragma once

#include <string>

namespace vellumora::testing {

// Expected file bytes are written with "\n"; files use CR LF on Windows.
inline std::string with_platform_line_ends(const std::string& text)
{
#ifdef _WIN32
    std::string converted;
    for (const char c : text) {
        if (c == '\n') converted += '\r';
        converted += c;
    }
    return converted;
#else
    return text;
#endif
}

}  // namespace vellumora::testing
