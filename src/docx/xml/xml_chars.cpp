#include "docx/xml/xml_chars.h"

#include <cstdint>
#include <cstring>

namespace vellumora::docx {
namespace {

// Decodes one UTF-8 sequence at `at`; malformed input yields U+FFFD and
// consumes one byte.
std::uint32_t decode(std::string_view text, std::size_t& at)
{
    if (const auto code = decode_utf8(text, at)) {
        return *code;
    }
    ++at;
    return 0xFFFD;
}

// Whether the eight bytes at `p` are all printable ASCII.
bool printable_ascii_word(const char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    // A byte below 0x20 or at or above 0x80 sets its high bit here.
    return (((word - ones * 0x20) | word) & highs) == 0;
}

// Whether the three bytes at `p` are a sequence led by E1 to EC: one
// comparison for the lead, one for both continuation bytes.
bool plain_three_bytes(const char* p)
{
    std::uint16_t continuation;
    std::memcpy(&continuation, p + 1, sizeof continuation);
    return static_cast<unsigned char>(static_cast<unsigned char>(p[0]) - 0xE1) <= 0xEC - 0xE1 &&
           (continuation & 0xC0C0) == 0x8080;
}

// Whether any of the eight bytes at `p` is below 0x20: subtracting 0x20
// from such a byte borrows into its high bit, which a byte of 0x80 and above
// has of its own and is masked out for.
bool holds_control(const char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    return ((word - ones * 0x20) & ~word & highs) != 0;
}

}  // namespace

std::size_t find_control(std::string_view text, std::size_t at)
{
    const std::size_t size = text.size();
    while (at + 8 <= size && !holds_control(text.data() + at)) {
        at += 8;
    }
    for (; at < size; ++at) {
        if (static_cast<unsigned char>(text[at]) < 0x20) {
            return at;
        }
    }
    return size;
}

std::size_t skip_plain(std::string_view text, std::size_t at)
{
    const std::size_t size = text.size();
    while (at < size) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead >= 0x20 && lead < 0x80) {
            // After one ASCII byte, more are likely.
            for (++at; at + 8 <= size && printable_ascii_word(text.data() + at);) {
                at += 8;
            }
        } else if (at + 3 <= size && plain_three_bytes(text.data() + at)) {
            // Chinese text runs on in such sequences.
            for (at += 3; at + 3 <= size && plain_three_bytes(text.data() + at);) {
                at += 3;
            }
        } else {
            return at;
        }
    }
    return at;
}

bool allowed_in_xml(std::uint32_t code)
{
    return code == '\t' || code == '\n' || code == '\r' || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

std::optional<std::uint32_t> decode_utf8(std::string_view text, std::size_t& at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (at + length > text.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        code = (code << 6) | (next & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return std::nullopt;
    }
    at += length;
    return code;
}

void append_utf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string_view xml_safe(std::string_view text, std::string& repaired)
{
    for (std::size_t at = skip_plain(text, 0); at < text.size(); at = skip_plain(text, at)) {
        const std::size_t start = at;
        const std::uint32_t code = decode(text, at);
        const bool malformed = code == 0xFFFD && at - start == 1;
        if (malformed || !allowed_in_xml(code)) {
            repaired.assign(text.substr(0, start));
            for (at = start; at < text.size();) {
                const std::uint32_t kept = decode(text, at);
                if (allowed_in_xml(kept)) {
                    append_utf8(repaired, kept);
                }
            }
            return repaired;
        }
    }
    return text;
}

}  // namespace vellumora::docx
