#include "docx/xml/child_order.h"

#include "docx/xml/wml.h"

namespace vellumora::docx {

ChildOrder::ChildOrder(std::initializer_list<const char*> sequence, const char* change_record)
    : unknown_rank_(sequence.size())
{
    for (const char* name : sequence) {
        ranks_.insert(name, ranks_.size());
    }
    ranks_.insert(change_record, unknown_rank_ + 1);
}

std::size_t ChildOrder::rank_of_name(std::string_view local_name) const
{
    const std::size_t* found = ranks_.find(local_name);
    return found == nullptr ? unknown_rank_ : *found;
}

Node ChildOrder::child(Node parent, std::string_view local_name) const
{
    // One pass finds the child wherever it stands, and else the first
    // sibling it must precede.
    const std::size_t wanted = rank_of_name(local_name);
    Node successor;
    for (Node sibling = parent.first(); sibling; sibling = sibling.next()) {
        if (wml::is(sibling, local_name)) {
            return sibling;
        }
        if (!successor && sibling.is_element() &&
            rank_of_name(wml::local_name(sibling)) > wanted) {
            successor = sibling;
        }
    }
    return successor ? wml::insert_before(successor, local_name)
                     : wml::append_child(parent, local_name);
}

const ChildOrder& run_properties_order()
{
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
