/*
 * Finds or creates w:rPr elements and writes fonts, sizes, flags and plain values into them. The
 * single setters locate one child through the shared schema order and hand it to a give_ helper
 * that writes its attributes. The combined setter uses the same helpers, but validates first and
 * fetches its children in one call. Callers mark the changed part themselves; nothing here does.
 */
#include "docx/run_properties.h"

#include "docx/xml/child_order.h"
#include "docx/xml/wml.h"
#include "platform/error.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace vellumora::docx {
namespace {

// Word's own limits for a font size: 1 to 1638 points.
constexpr int smallest_half_points = 2;
constexpr int largest_half_points = 3276;

// Style children that follow w:rPr.
constexpr auto after_style_run_properties =
    std::to_array<const char*>({"tblPr", "trPr", "tcPr", "tblStylePr"});

}  // namespace

Node run_properties_of_run(Node run) { return wml::first_child_or_prepend(run, "rPr"); }

// Without an existing w:rPr, the new one goes before the first child that must follow it. A table
// style holding w:name, w:pPr and w:tblPr gets it between the last two; a style with none of the
// followers gets it at the end.
Node run_properties_of_style(Node style)
{
    if (Node found = wml::first_child(style, "rPr")) {
        return found;
    }
    for (Node child = style.first(); child; child = child.next()) {
        for (const char* name : after_style_run_properties) {
            if (wml::is(child, name)) {
                return wml::insert_before(child, "rPr");
            }
        }
    }
    return wml::append_child(style, "rPr");
}

Node property(Node properties, const char* local_name)
{
    return run_properties_order().child(properties, local_name);
}

namespace {

void give_fonts(Node fonts, std::string_view font, std::string_view latin_font)
{
    // An empty Latin font means one font for all: "Arial" alone fills all three attributes, while
    // "SimSun" with "Arial" puts "SimSun" in w:eastAsia only.
    const std::string_view latin = latin_font.empty() ? font : latin_font;
    wml::set_attributes(fonts, {{"ascii", latin}, {"hAnsi", latin}, {"eastAsia", font}},
                        {"asciiTheme", "hAnsiTheme", "eastAsiaTheme"});
}

void give_flag(Node flag, bool on)
{
    // A flag element without w:val means on, so on drops the attribute. Off keeps the element with
    // "0", because removing it would let a style's setting show through.
    if (on) {
        wml::remove_attributes(flag, {"val"});
    } else {
        wml::set_attribute(flag, "val", "0");
    }
}

void give_value(Node element, std::string_view value) { wml::set_attribute(element, "val", value); }

std::string size_value(int half_points)
{
    // Both limits are allowed: 2 and 3276 pass, 1 and 3277 throw. 24 becomes "24", which is 12
    // points.
    if (half_points < smallest_half_points || half_points > largest_half_points) {
        throw Error("字号超出范围: " + std::to_string(half_points) + " 个半磅");
    }
    return std::to_string(half_points);
}

}  // namespace

void set_font(Node properties, std::string_view font, std::string_view latin_font)
{
    give_fonts(property(properties, "rFonts"), font, latin_font);
}

void set_flag(Node properties, const char* local_name, bool on)
{
    give_flag(property(properties, local_name), on);
}

void set_size(Node properties, int half_points)
{
    // The size is checked while the argument is built, so a bad one throws before set_value can
    // create w:sz.
    set_value(properties, "sz", size_value(half_points));
}

void set_value(Node properties, const char* local_name, std::string_view value)
{
    give_value(property(properties, local_name), value);
}

void check_color(std::string_view rgb_hex)
{
    // The length test also rejects a leading "#" before six digits, and the word "auto". The cast
    // matters because std::isxdigit is undefined for negative char values.
    const bool valid =
        rgb_hex.size() == 6 && std::all_of(rgb_hex.begin(), rgb_hex.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        });
    if (!valid) {
        throw Error("颜色值无效: " + std::string(rgb_hex));
    }
}

void set_format(Node properties, const RunFormat& format)
{
    // Doubles as the range check, and the string must live until w:sz is written below. It stays
    // empty, and unused, when no size is given.
    const std::string size = format.half_points ? size_value(*format.half_points) : std::string();
    if (format.color) {
        check_color(*format.color);
    }
    // The children in schema order, those the format gives.
    enum class Child { fonts, bold, italic, color, size, highlight, underline };
    // Slot i of wanted, names and found belongs to the same child. Only the first count slots are
    // filled, so nothing may read beyond them. A new property needs its own want call and larger
    // arrays.
    std::array<Child, 7> wanted;
    std::array<std::string_view, 7> names;
    std::size_t count = 0;
    auto want = [&](bool given, Child child, std::string_view name) {
        if (given) {
            wanted[count] = child;
            names[count] = name;
            ++count;
        }
    };
    // The order of these calls sets the order of the names passed on, so a new one must go in at
    // its schema position. Bold with 28 half points gives {"b", "sz"} and a count of 2; found[0]
    // is then w:b and found[1] is w:sz, which receives "28".
    want(format.font.has_value(), Child::fonts, "rFonts");
    want(format.bold.has_value(), Child::bold, "b");
    want(format.italic.has_value(), Child::italic, "i");
    want(format.color.has_value(), Child::color, "color");
    want(format.half_points.has_value(), Child::size, "sz");
    want(format.highlight.has_value(), Child::highlight, "highlight");
    want(format.underline.has_value(), Child::underline, "u");
    std::array<Node, 7> found;
    run_properties_order().children(properties, {names.data(), count}, found);
    for (std::size_t i = 0; i < count; ++i) {
        switch (wanted[i]) {
            case Child::fonts:
                // A Latin font takes effect only together with a font; without one this case is
                // not reached.
                give_fonts(found[i], *format.font, format.latin_font);
                break;
            case Child::bold:
                give_flag(found[i], *format.bold);
                break;
            case Child::italic:
                give_flag(found[i], *format.italic);
                break;
            case Child::color:
                give_value(found[i], *format.color);
                break;
            case Child::size:
                give_value(found[i], size);
                break;
            case Child::underline:
                give_value(found[i], *format.underline ? "single" : "none");
                break;
            case Child::highlight:
                give_value(found[i], *format.highlight);
                break;
        }
    }
}

}  // namespace vellumora::docx
