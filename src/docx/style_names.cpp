/*
 * Translates stored style names to displayed ones through a constant table searched by bisection.
 * The search depends on the table's sort order, which is checked at compile time. Names without an
 * entry come back unchanged.
 */
#include "docx/style_names.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vellumora::docx {
namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// Built-in names Word stores in lower case, with the name it shows. Sorted by
// the stored name.
constexpr auto built_in_names = std::to_array<Pair>({
    {"annotation reference", "Comment Reference"},
    {"annotation subject", "Comment Subject"},
    {"annotation text", "Comment Text"},
    {"balloon text", "Balloon Text"},
    {"body text", "Body Text"},
    {"body text 2", "Body Text 2"},
    {"body text 3", "Body Text 3"},
    {"body text indent", "Body Text Indent"},
    {"caption", "Caption"},
    {"endnote reference", "Endnote Reference"},
    {"endnote text", "Endnote Text"},
    {"footer", "Footer"},
    {"footnote reference", "Footnote Reference"},
    {"footnote text", "Footnote Text"},
    {"header", "Header"},
    {"heading 1", "Heading 1"},
    {"heading 2", "Heading 2"},
    {"heading 3", "Heading 3"},
    {"heading 4", "Heading 4"},
    {"heading 5", "Heading 5"},
    {"heading 6", "Heading 6"},
    {"heading 7", "Heading 7"},
    {"heading 8", "Heading 8"},
    {"heading 9", "Heading 9"},
    {"index 1", "Index 1"},
    {"index 2", "Index 2"},
    {"index 3", "Index 3"},
    {"index heading", "Index Heading"},
    {"line number", "Line Number"},
    {"list", "List"},
    {"list bullet", "List Bullet"},
    {"list number", "List Number"},
    {"macro", "Macro Text"},
    {"normal", "Normal"},
    {"normal indent", "Normal Indent"},
    {"page number", "Page Number"},
    {"plain text", "Plain Text"},
    {"signature", "Signature"},
    {"table of figures", "Table of Figures"},
    {"title", "Title"},
    {"toa heading", "TOA Heading"},
    {"toc 1", "TOC 1"},
    {"toc 2", "TOC 2"},
    {"toc 3", "TOC 3"},
    {"toc 4", "TOC 4"},
    {"toc 5", "TOC 5"},
    {"toc 6", "TOC 6"},
    {"toc 7", "TOC 7"},
    {"toc 8", "TOC 8"},
    {"toc 9", "TOC 9"},
});

// An entry out of place stops the build instead of making lookups miss. Order is by character, not
// by number: "heading 10" would belong between "heading 1" and "heading 2". Equal stored names
// would not be caught if their displayed names are in order, and the lookup would then return the
// first.
static_assert(std::is_sorted(built_in_names.begin(), built_in_names.end()));

}  // namespace

std::string displayed_style_name(std::string_view stored)
{
    // Finds the first entry not less than the stored name, which need not be a match. "heading 1"
    // lands on its own entry, while "Heading 1" lands on the very first one, since capitals sort
    // before lower case; it fails the comparison below and is returned as it is.
    const auto found = std::lower_bound(
        built_in_names.begin(), built_in_names.end(), stored,
        [](const Pair& entry, std::string_view name) { return entry.first < name; });
    // The end test must come first: a name sorting after "toc 9" has no entry to compare with.
    if (found != built_in_names.end() && found->first == stored) {
        return std::string(found->second);
    }
    return std::string(stored);
}

}  // namespace vellumora::docx
