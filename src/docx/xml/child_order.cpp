#include "docx/xml/child_order.h"

#include "docx/xml/wml.h"

namespace vellumora::docx {

ChildOrder::ChildOrder(std::initializer_list<const char*> sequence, const char* change_record)
    : change_record_(change_record)
{
    for (const char* name : sequence) {
        ranks_.emplace(name, ranks_.size());
    }
}

std::size_t ChildOrder::rank_of_name(std::string_view local_name) const
{
    if (local_name == change_record_) {
        return ranks_.size() + 1;
    }
    const auto found = ranks_.find(local_name);
    return found == ranks_.end() ? ranks_.size() : found->second;
}

std::size_t ChildOrder::rank(Node element) const
{
    const std::string_view local = wml::local_name(element);
    return local.empty() ? ranks_.size() : rank_of_name(local);
}

Node ChildOrder::child(Node parent, std::string_view local_name) const
{
    if (Node found = wml::first_child(parent, local_name)) {
        return found;
    }
    const std::size_t wanted = rank_of_name(local_name);
    for (Node sibling = parent.first(); sibling; sibling = sibling.next()) {
        if (sibling.is_element() && rank(sibling) > wanted) {
            return wml::insert_before(sibling, local_name);
        }
    }
    return wml::append_child(parent, local_name);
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
