/*
 * Turns the raw bytes of an XML part into UTF-8 that holds only characters XML allows. The bytes
 * are first tested for UTF-16, then the XML declaration is searched for an encoding name, and only
 * then is a converter chosen; UTF-8 passes through unconverted. Whichever path was taken, the same
 * character check runs last, and failures are thrown as Error. The size estimate repeats these
 * tests in the same order, so a change to the detection has to be made in both.
 */
#include "docx/xml/xml_encoding.h"

#include "docx/xml/xml_chars.h"
#include "platform/error.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

namespace vellumora::docx::xml_input {
namespace {

[[noreturn]] void malformed(const std::string& detail)
{
    throw Error("XML 格式错误 (" + detail + ")");
}

// UTF-16 as a BOM or the "<?" of a declaration shows it; false otherwise.
bool is_utf16(std::string_view bytes, bool& big_endian)
{
    // Plain char may be signed, and a negative value would never equal 0xFE or 0xFF.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 &&
        ((at(0) == 0xFE && at(1) == 0xFF) || (at(0) == 0xFF && at(1) == 0xFE))) {
        big_endian = at(0) == 0xFE;
        return true;
    }
    // The explicit length of 4 keeps the zero bytes, at which a plain literal would end.
    if (bytes.size() >= 4 && ((bytes.substr(0, 4) == std::string_view("\0<\0?", 4)) ||
                              bytes.substr(0, 4) == std::string_view("<\0?\0", 4))) {
        big_endian = bytes[0] == '\0';
        return true;
    }
    return false;
}

std::string utf16_to_utf8(std::string_view bytes, bool big_endian)
{
    // An even size also lets unit() read the byte after any even index.
    if (bytes.size() % 2 != 0) {
        malformed("UTF-16 文本的字节数为奇数");
    }
    const auto unit = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return big_endian ? (a << 8 | b) : (b << 8 | a);
    };
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    // Read in the detected order, the mark is U+FEFF either way; it is dropped so that it does not
    // become text.
    if (bytes.size() >= 2 && unit(0) == 0xFEFF) {
        i = 2;
    }
    for (; i < bytes.size(); i += 2) {
        std::uint32_t code = unit(i);
        // i + 3 is the last byte of the following unit, so a high surrogate at the very end falls
        // through to the error below.
        if (code >= 0xD800 && code <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) <= 0xDFFF) {
            // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            malformed("UTF-16 文本中有落单的代理项");
        }
        append_utf8(out, code);
    }
    return out;
}

// The encoding the XML declaration names, lower-cased; empty without one.
std::string declared_encoding(std::string_view bytes)
{
    // Text that starts with a UTF-8 byte order mark fails this test too, and so counts as naming
    // no encoding.
    if (!bytes.starts_with("<?xml")) {
        return {};
    }
    const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
    const std::size_t name = declaration.find("encoding");
    if (name == std::string_view::npos) {
        return {};
    }
    const std::size_t open = declaration.find_first_of("\"'", name);
    if (open == std::string_view::npos) {
        return {};
    }
    // The closing quote must be of the same kind as the opening one; without one, substr clamps
    // the huge length to the rest of the declaration.
    const std::size_t close = declaration.find(declaration[open], open + 1);
    std::string encoding(declaration.substr(open + 1, close - open - 1));
    std::transform(encoding.begin(), encoding.end(), encoding.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return encoding;
}

// Bytes in a legacy encoding (GB2312, GBK, Big5, Shift_JIS, Windows-1252...)
// as UTF-8, through ICU's converters; an encoding ICU does not know, or bytes
// it cannot map, fail the part.
std::string legacy_to_utf8(const std::string& bytes, const std::string& encoding)
{
    // ICU takes lengths as int32_t, and the output buffer is four times the input, so the limit is
    // set on the product.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX / 4)) {
        malformed("部件过大，无法转换字符编码");
    }
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(encoding.c_str(), &status);
    if (U_FAILURE(status)) {
        malformed("不支持的字符编码 " + encoding);
    }
    // ICU by default substitutes a replacement character for bytes it cannot map; the stop
    // callback makes them an error instead.
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // Four UTF-8 bytes at most for every byte read.
    std::string out(bytes.size() * 4, '\0');
    const int32_t length =
        ucnv_toAlgorithmic(UCNV_UTF8, converter, out.data(), static_cast<int32_t>(out.size()),
                           bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    // Closed before the status is looked at, so that the throw below does not leak it.
    ucnv_close(converter);
    if (U_FAILURE(status)) {
        malformed("无法按 " + encoding + " 编码读取");
    }
    out.resize(static_cast<std::size_t>(length));
    return out;
}

void check_characters(std::string_view text)
{
    for (std::size_t at = skip_plain(text, 0); at < text.size(); at = skip_plain(text, at)) {
        // decode_utf8 moves `at` onward, so the start is kept for the line number in messages.
        const std::size_t start = at;
        const std::optional<std::uint32_t> decoded = decode_utf8(text, at);
        if (!decoded) {
            malformed("第 " + std::to_string(line_at(text, start)) + " 行: 不是有效的 UTF-8");
        }
        const std::uint32_t code = *decoded;
        if (!allowed_in_xml(code)) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
            malformed("第 " + std::to_string(line_at(text, start)) + " 行: XML 不允许的字符 " +
                      hex);
        }
    }
}

}  // namespace

std::size_t line_at(std::string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    return 1 + static_cast<std::size_t>(std::count(
                   text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

namespace {

// Encodings read as they stand: UTF-8 and its subset. A UTF-16 declaration
// over 8-bit bytes is taken for what the bytes are, as libxml2 does.
bool is_utf8(const std::string& encoding)
{
    return encoding.empty() || encoding == "utf-8" || encoding == "utf8" ||
           encoding == "us-ascii" || encoding == "ascii" || encoding == "utf-16";
}

}  // namespace

std::size_t conversion_bytes(std::string_view bytes)
{
    bool big_endian = false;
    if (is_utf16(bytes, big_endian)) {
        // One 16-bit unit gives at most three UTF-8 bytes, and a surrogate pair four for its two
        // units.
        return bytes.size() / 2 * 3;
    }
    return is_utf8(declared_encoding(bytes)) ? 0 : bytes.size() * 4;
}

std::string to_checked_utf8(std::string bytes)
{
    bool big_endian = false;
    // This has to come first: in UTF-16 the declaration does not match an 8-bit "<?xml", so the
    // text would pass for UTF-8.
    if (is_utf16(bytes, big_endian)) {
        bytes = utf16_to_utf8(bytes, big_endian);
    } else if (const std::string encoding = declared_encoding(bytes); !is_utf8(encoding)) {
        // Word writes UTF-8 and UTF-16 only; other tools sometimes write a
        // legacy encoding, which libxml2 read too.
        bytes = legacy_to_utf8(bytes, encoding);
    }
    // Converted text is checked too, since a converter can yield characters that XML forbids, such
    // as U+FFFE from UTF-16.
    check_characters(bytes);
    return bytes;
}

}  // namespace vellumora::docx::xml_input
