/*
 * Builds the warning texts for in-place edits and verifies an edit by reading the paragraph's
 * visible text again and comparing it with what the caller expected. The caller must save the
 * paragraph before editing, since a mismatch is undone from that copy.
 */
#include "processing/in_place_edit.h"

namespace vellumora::processing {
namespace {

// Characters of the paragraph's text that a warning quotes.
constexpr std::size_t quoted_characters = 20;

// UTF-8 continuation bytes have the form 10xxxxxx; any other byte begins a character.
bool starts_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

}  // namespace

std::string paragraph_label(std::size_t number, std::string_view text)
{
    std::string quoted;
    std::size_t characters = 0;
    for (const char byte : text) {
        // Stops at the first byte of the 21st character, so no multi-byte character is cut.
        if (starts_character(byte) && ++characters > quoted_characters) {
            quoted += "…";
            break;
        }
        quoted += byte == '\t' || byte == '\n' ? ' ' : byte;
    }
    return "第 " + std::to_string(number) + " 段「" + quoted + "」";
}

std::string crossing_warning(const std::string& label, const std::string& what,
                             std::string_view consequence)
{
    return "    -> 警告: " + label + "中" + what +
           "跨越域、内容控件、超链接、修订或图片等对象的边界，" + std::string(consequence);
}

bool keep_or_restore(docx::Paragraph& paragraph, docx::SavedParagraph& saved,
                     const std::string& expected, const std::string& label, RunObserver& observer)
{
    if (docx::VisibleText(paragraph).text() == expected) {
        return true;
    }
    saved.restore(paragraph);
    observer.log("    -> 警告: " + label + "修改后的文本与预期不符，已恢复该段原样");
    return false;
}

}  // namespace vellumora::processing
