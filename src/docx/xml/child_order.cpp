/*
 * Finds or creates the children of a property element so that new ones land where the schema's
 * sequence puts them. A table gives each name its position in the sequence, and one pass over the
 * existing children yields both the elements asked for and, for each one missing, the sibling it
 * must stand before. Creation waits until that pass is over and goes through wml::insert_before
 * and wml::append_child, which mark the part changed; a request that finds everything marks
 * nothing. The two orders, for runs and for paragraphs, are built on first use and then shared.
 */
#include "docx/xml/child_order.h"

#include "docx/xml/wml.h"

#include <array>
#include <cassert>
#include <optional>

namespace vellumora::docx {

// With a sequence of n names, these take the ranks 0 to n - 1, anything unknown takes n and the
// change record n + 1.
ChildOrder::ChildOrder(std::initializer_list<const char*> sequence, const char* change_record)
    : unknown_rank_(sequence.size())
{
    for (const char* name : sequence) {
        // The argument is evaluated before the insertion, so a rank is the number of names already
        // placed. The names must differ, as the table does not look for duplicates.
        ranks_.insert(name, ranks_.size());
    }
    ranks_.insert(change_record, unknown_rank_ + 1);
}

// An element of another namespace comes here with an empty name, which is not in the table, and so
// gets the unknown rank.
std::size_t ChildOrder::rank_of_name(std::string_view local_name) const
{
    const std::size_t* found = ranks_.find(local_name);
    return found == nullptr ? unknown_rank_ : *found;
}

Node ChildOrder::child(Node parent, std::string_view local_name) const
{
    Node found;
    children(parent, {&local_name, 1}, {&found, 1});
    return found;
}

void ChildOrder::children(Node parent, std::span<const std::string_view> local_names,
                          std::span<Node> found) const
{
    // A run's few formats at a time: their ranks, and for each one missing
    // the first sibling it must precede.
    constexpr std::size_t most = 8;
    // Callers must hold to this in every build: the arrays below have eight slots, and NDEBUG
    // takes the check away.
    assert(local_names.size() <= most && found.size() >= local_names.size());
    const std::size_t count = local_names.size();
    std::array<std::size_t, most> wanted{};
    std::array<Node, most> successor{};
    for (std::size_t i = 0; i < count; ++i) {
        wanted[i] = rank_of_name(local_names[i]);
        // The loop below takes a filled entry for a child already met, so whatever the caller left
        // here has to go first.
        found[i] = Node();
    }
    for (Node sibling = parent.first(); sibling; sibling = sibling.next()) {
        if (!sibling.is_element()) {
            continue;
        }
        const std::string_view name = wml::local_name(sibling);
        // Looked up at most once for each sibling, and not at all while no missing child still
        // lacks a successor.
        std::optional<std::size_t> rank;
        for (std::size_t i = 0; i < count; ++i) {
            // The first child of a name wins; later ones of the same name are passed over.
            if (found[i]) {
                continue;
            }
            if (!name.empty() && name == local_names[i]) {
                found[i] = sibling;
                continue;
            }
            // Only the first sibling of higher rank counts. A document out of order may still show
            // the wanted child further on, and then the successor goes unused.
            if (!successor[i]) {
                if (!rank) {
                    rank = rank_of_name(name);
                }
                if (*rank > wanted[i]) {
                    successor[i] = sibling;
                }
            }
        }
    }
    // Created in rank order, those before one sibling stand in order too.
    for (std::size_t i = 0; i < count; ++i) {
        // Asked for i (rank 4) and color (18) where b (2) and sz (23) stand, both get sz as
        // successor. Inserting i and then color before it gives b, i, color, sz. Without a
        // successor the child goes last.
        if (!found[i]) {
            found[i] = successor[i] ? wml::insert_before(successor[i], local_names[i])
                                    : wml::append_child(parent, local_names[i]);
        }
    }
}

const ChildOrder& run_properties_order()
{
    // Position alone sets the rank, so a name added here shifts those after it by itself. The 39
    // names take 0 to 38, foreign elements 39 and rPrChange 40.
    static const ChildOrder order({"rStyle",
                                   "rFonts",
                                   "b",
                                   "bCs",
                                   "i",
                                   "iCs",
                                   "caps",
                                   "smallCaps",
                                   "strike",
                                   "dstrike",
                                   "outline",
                                   "shadow",
                                   "emboss",
                                   "imprint",
                                   "noProof",
                                   "snapToGrid",
                                   "vanish",
                                   "webHidden",
                                   "color",
                                   "spacing",
                                   "w",
                                   "kern",
                                   "position",
                                   "sz",
                                   "szCs",
                                   "highlight",
                                   "u",
                                   "effect",
                                   "bdr",
                                   "shd",
                                   "fitText",
                                   "vertAlign",
                                   "rtl",
                                   "cs",
                                   "em",
                                   "lang",
                                   "eastAsianLayout",
                                   "specVanish",
                                   "oMath"},
                                  "rPrChange");
    return order;
}

const ChildOrder& paragraph_properties_order()
{
    // Here rPr (33) and sectPr (34) close the sequence, foreign elements rank 35 and pPrChange 36,
    // so a new jc (26) goes before any of them.
    static const ChildOrder order({"pStyle",
                                   "keepNext",
                                   "keepLines",
                                   "pageBreakBefore",
                                   "framePr",
                                   "widowControl",
                                   "numPr",
                                   "suppressLineNumbers",
                                   "pBdr",
                                   "shd",
                                   "tabs",
                                   "suppressAutoHyphens",
                                   "kinsoku",
                                   "wordWrap",
                                   "overflowPunct",
                                   "topLinePunct",
                                   "autoSpaceDE",
                                   "autoSpaceDN",
                                   "bidi",
                                   "adjustRightInd",
                                   "snapToGrid",
                                   "spacing",
                                   "ind",
                                   "contextualSpacing",
                                   "mirrorIndents",
                                   "suppressOverlap",
                                   "jc",
                                   "textDirection",
                                   "textAlignment",
                                   "textboxTightWrap",
                                   "outlineLvl",
                                   "divId",
                                   "cnfStyle",
                                   "rPr",
                                   "sectPr"},
                                  "pPrChange");
    return order;
}

}  // namespace vellumora::docx
