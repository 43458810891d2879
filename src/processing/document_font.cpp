#include "docx/run_properties.h"
#include "docx/text/paragraph_index.h"
#include "platform/error.h"
#include "processing/paragraph_steps.h"

#include <set>

namespace vellumora::processing {
namespace {

bool in_other_story(docx::Place place)
{
    return place == docx::Place::header_footer || place == docx::Place::note ||
           place == docx::Place::comment;
}

}  // namespace

std::size_t set_document_font(docx::Document& doc, const std::string& font_name, Scope scope,
                              RunObserver* observer, const std::string& latin_font,
                              std::optional<int> size_half_points)
{
    docx::RunFormat format;
    format.font = font_name;
    format.latin_font = latin_font;
    format.half_points = size_half_points;
    auto give = [&](auto& target) { target.set_format(format); };
    std::optional<docx::Style> normal = doc.find_style("Normal");
    if (!normal && !doc.styles_root()) {
        normal = doc.add_styles_part();
    }
    if (!normal) {
        throw Error("文档中没有名为 \"Normal\" 的样式");
    }
    give(*normal);
    std::size_t given = 1;
    // Headers, footers and notes take their look from styles of their own
    // ("Header", "Footnote Text"), which new text there takes up too.
    std::set<std::string> styled;
    visit_in_scope(doc, scope, observer, [&](const ScopedParagraph& scoped) {
        if (scoped.left_alone) {
            return !reading_text(scoped.paragraph).empty();
        }
        // A reader sees the runs in hyperlinks, fields, content controls,
        // tracked changes and phonetic guides as much as the direct ones.
        for (docx::Run& run : docx::runs_at_any_depth(scoped.paragraph)) {
            give(run);
            ++given;
        }
        if (in_other_story(scoped.place)) {
            const std::string name = scoped.paragraph.style_name();
            if (styled.insert(name).second && name != "Normal") {
                if (std::optional<docx::Style> style = doc.find_style(name)) {
                    give(*style);
                    ++given;
                }
            }
        }
        return true;
    });
    return given;
}

}  // namespace vellumora::processing
