/*
 * Scans text sequence by sequence for malformed UTF-8; the replacing function repeats that scan on
 * what remains after each bad byte.
 */
#include "platform/utf8.h"

namespace vellumora::platform {

std::optional<std::size_t> find_invalid_utf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        // These bounds apply to the second byte alone. E0 80 80 fails because 80 lies below A0.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 could only start overlong forms, so they are refused below along with stray
        // continuation bytes.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;   // overlong
            if (lead == 0xED) high = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;   // overlong
            if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
        } else {
            return i;
        }
        // A sequence cut off by the end of the text is reported at its lead byte.
        if (i + length > text.size()) {
            return i;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            const unsigned char min = k == 1 ? low : 0x80;
            const unsigned char max = k == 1 ? high : 0xBF;
            if (byte < min || byte > max) {
                return i;
            }
        }
        i += length;
    }
    return std::nullopt;
}

std::string replace_invalid_utf8(std::string_view text)
{
    std::string result;
    while (const auto bad = find_invalid_utf8(text)) {
        result.append(text.substr(0, *bad)).append("\xEF\xBF\xBD");  // U+FFFD
        // Drops one byte, not the whole sequence, so E4 B8 41 becomes two U+FFFD and then "A".
        text.remove_prefix(*bad + 1);
    }
    return result.append(text);
}

}  // namespace vellumora::platform
