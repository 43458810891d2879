/*
 * Reads a page step into optional settings in twips and writes those that are set into the
 * document's sections. Reading checks the values and throws on a bad one, so it finishes before
 * any section is touched. Writing treats paper and orientation together, because the stored width
 * and height must agree with the orientation, and margins separately. A setting left empty falls
 * back to what the section holds, then to a default.
 */
#include "processing/page_setup.h"

#include "docx/xml/child_order.h"
#include "docx/xml/wml.h"
#include "processing/step_members.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace vellumora::processing {
namespace {

struct Paper {
    std::string_view name;
    double width_mm;
    double height_mm;
};

// B5 as Word's Chinese paper list has it: JIS B5.
constexpr auto papers = std::to_array<Paper>({
    {"A4", 210, 297},
    {"A3", 297, 420},
    {"B5", 182, 257},
    {"Letter", 215.9, 279.4},
});

// Word's bounds for a page: 22 inches either way.
constexpr double largest_mm = 558.8;

// A twip is 1/1440 inch and an inch is 25.4 mm: 210 mm gives 11905.5, rounded to 11906, and 297 mm
// gives 16838.
int twips(double mm) { return static_cast<int>(std::lround(mm * 1440 / 25.4)); }

void read_paper(const model::Step& step, PageSetup& setup)
{
    const model::Json* paper = step.member("paper");
    if (paper == nullptr) {
        return;
    }
    // A value that is not a string becomes empty text, which neither lookup accepts, so it ends in
    // the same error as an unknown name.
    const std::string text = paper->is_string() ? paper->get<std::string>() : std::string();
    const std::optional<std::pair<double, double>> size =
        named_paper(text) ? named_paper(text) : paper_size(text);
    if (!size) {
        throw Error("页面设置的纸张应为 A4、A3、B5、Letter 或 宽×高 (毫米): " + paper->dump());
    }
    // Stored upright whichever way it was written: "297×210" also gives 11906 by 16838. Turning
    // the page is left to set_paper, which knows the orientation.
    setup.width = twips(std::min(size->first, size->second));
    setup.height = twips(std::max(size->first, size->second));
}

void read_orientation(const model::Step& step, PageSetup& setup)
{
    const model::Json* orientation = step.member("orientation");
    if (orientation == nullptr) {
        return;
    }
    // The JSON value is compared directly, so a number or null is refused as well.
    if (*orientation != "portrait" && *orientation != "landscape") {
        throw Error("页面设置的方向应为 \"portrait\" 或 \"landscape\": " + orientation->dump());
    }
    setup.landscape = *orientation == "landscape";
}

std::optional<int> distance(const model::Step& step, std::string_view member)
{
    const std::optional<double> mm = number_member(step, member, 0, largest_mm, "页面设置");
    return mm ? std::optional<int>(twips(*mm)) : std::nullopt;
}

const docx::ChildOrder& section_order()
{
    // The schema fixes the order of a section's children, and a new pgSz or pgMar has to be placed
    // by this list.
    static const docx::ChildOrder order(
        {"headerReference", "footerReference", "footnotePr", "endnotePr", "type", "pgSz", "pgMar",
         "paperSrc", "pgBorders", "lnNumType", "pgNumType", "cols", "formProt", "vAlign",
         "noEndnote", "titlePg", "textDirection", "bidi", "rtlGutter", "docGrid",
         "printerSettings"},
        "sectPrChange");
    return order;
}

std::optional<int> twips_attribute(docx::Node node, const char* name)
{
    const std::optional<std::string> value = docx::wml::attribute(node, name);
    if (!value) {
        return std::nullopt;
    }
    const std::optional<double> number = decimal_number(*value);
    // Any fraction is dropped, and text that is not a number counts as a missing attribute.
    return number ? std::optional<int>(static_cast<int>(*number)) : std::nullopt;
}

void set_twips(docx::Node node, const char* name, int value)
{
    docx::wml::set_attribute(node, name, std::to_string(value));
}

void set_paper(docx::Node section, const PageSetup& setup)
{
    // Neither paper nor orientation is set, so the section does not gain a pgSz it lacked. Testing
    // the width is enough, since read_paper sets both sides or neither.
    if (!setup.width && !setup.landscape) {
        return;
    }
    docx::Node size = section_order().child(section, "pgSz");
    // Word's own paper where the section names none: A4 upright.
    int width = setup.width.value_or(twips_attribute(size, "w").value_or(twips(210)));
    int height = setup.height.value_or(twips_attribute(size, "h").value_or(twips(297)));
    // With only a new paper given, the section keeps its own orientation.
    const bool landscape = setup.landscape.value_or(
        docx::wml::attribute(size, "orient").value_or("") == "landscape");
    // Swaps only when the sides disagree with the orientation. An upright 11906 by 16838 made
    // landscape becomes 16838 by 11906, while a section already lying that way is not turned back.
    if (landscape != (width > height)) {
        std::swap(width, height);
    }
    set_twips(size, "w", width);
    set_twips(size, "h", height);
    if (landscape) {
        docx::wml::set_attribute(size, "orient", "landscape");
    } else {
        // Portrait is what a missing orient means, so the attribute is removed rather than
        // written.
        docx::wml::remove_attributes(size, {"orient"});
    }
}

void set_margins(docx::Node section, const PageSetup& setup)
{
    const std::array<std::pair<const char*, std::optional<int>>, 6> margins{{
        {"top", setup.top},
        {"right", setup.right},
        {"bottom", setup.bottom},
        {"left", setup.left},
        {"header", setup.header},
        {"footer", setup.footer},
    }};
    // Leaves early so that a step without margins does not create a pgMar full of defaults.
    if (std::ranges::none_of(margins, [](const auto& margin) { return margin.second.has_value(); })) {
        return;
    }
    docx::Node margin = section_order().child(section, "pgMar");
    // The schema wants every margin; a new element takes Word's defaults.
    constexpr std::array<std::pair<const char*, int>, 7> word_defaults{{
        {"top", 1440}, {"right", 1800}, {"bottom", 1440}, {"left", 1800},
        {"header", 851}, {"footer", 992}, {"gutter", 0},
    }};
    // Fills only the gaps, before the step's own values go in. A section without pgMar given just
    // a top of 20 mm ends with top 1134 and the defaults for the rest.
    for (const auto& [name, value] : word_defaults) {
        if (!docx::wml::attribute(margin, name)) {
            set_twips(margin, name, value);
        }
    }
    for (const auto& [name, value] : margins) {
        if (value) {
            set_twips(margin, name, *value);
        }
    }
}

}  // namespace

std::optional<std::pair<double, double>> named_paper(std::string_view name)
{
    const auto named = std::ranges::find(papers, name, &Paper::name);
    // The match is exact, including case: "a4" is not found here, and paper_size cannot read it
    // either.
    return named == papers.end() ? std::nullopt
                                 : std::optional(std::pair{named->width_mm, named->height_mm});
}

std::optional<std::pair<double, double>> paper_size(const std::string& text)
{
    // Signs are tried in this order, each at its first occurrence; if the text around one does not
    // give two usable numbers, the next sign is tried.
    for (const std::string_view cross : {"×", "x", "X", "*"}) {
        const auto at = text.find(cross);
        if (at == std::string::npos) {
            continue;
        }
        const auto width = decimal_number(text.substr(0, at));
        // The sign's own size is skipped because "×" takes more than one byte in UTF-8.
        const auto height = decimal_number(text.substr(at + cross.size()));
        if (width && height && *width >= 10 && *height >= 10 && *width <= largest_mm &&
            *height <= largest_mm) {
            return std::pair{*width, *height};
        }
    }
    return std::nullopt;
}

PageSetup read_page_setup(const model::Step& step)
{
    PageSetup setup;
    read_paper(step, setup);
    read_orientation(step, setup);
    // An absent member leaves its setting empty, which differs from 0: a 0 is written to the
    // sections, an empty setting is not.
    setup.top = distance(step, "top_mm");
    setup.bottom = distance(step, "bottom_mm");
    setup.left = distance(step, "left_mm");
    setup.right = distance(step, "right_mm");
    setup.header = distance(step, "header_mm");
    setup.footer = distance(step, "footer_mm");
    return setup;
}

std::size_t apply_page_setup(docx::Document& doc, const PageSetup& setup)
{
    const bool sets_nothing = !setup.width && !setup.landscape && !setup.top && !setup.bottom &&
                              !setup.left && !setup.right && !setup.header && !setup.footer;
    // Returns before the sections are even fetched, so an empty step marks nothing as changed and
    // reports 0.
    if (sets_nothing) {
        return 0;
    }
    const std::vector<docx::Node> sections = doc.sections(true);
    for (const docx::Node section : sections) {
        set_paper(section, setup);
        set_margins(section, setup);
        // Marks the section after both edits, so that one mark covers paper and margins.
        docx::wml::mark_changed(section);
    }
    return sections.size();
}

}  // namespace vellumora::processing
