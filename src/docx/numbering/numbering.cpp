#include "docx/numbering/numbering.h"

#include "docx/document.h"
#include "docx/numbering/number_formats.h"
#include "docx/xml/wml.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace vellumora::docx {
namespace {

constexpr std::size_t level_count = 9;
// basedOn chains and style links are followed this far, so that a cycle in
// a damaged document ends.
constexpr int longest_chain = 32;
// Room, in twips, made before a right-aligned or centred label.
constexpr long long label_room = 720;
// Word's own limits, which hold the arithmetic on labels and indentation far
// from overflow whatever a file says: a list starts at 0 to 32767, and an
// indentation reaches 22 inches either way.
constexpr long long largest_start = 32767;
constexpr long long largest_indent = 31680;

std::optional<long long> parse_number(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    long long value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> child_value(Node parent, const char* local_name)
{
    Node child = parent ? wml::first_child(parent, local_name) : Node();
    return child ? wml::attribute(child, "val") : std::nullopt;
}

std::optional<long long> child_number(Node parent, const char* local_name)
{
    return parse_number(child_value(parent, local_name));
}

Node properties_child(Node owner, const char* properties, const char* local_name)
{
    Node found = owner ? wml::first_child(owner, properties) : Node();
    return found ? wml::first_child(found, local_name) : Node();
}

// w:numFmt, also where Word 2010 wraps it in mc:AlternateContent with a
// custom format for newer readers and a fallback for older ones.
std::string number_format(Node level)
{
    if (auto format = child_value(level, "numFmt")) {
        return *format;
    }
    for (Node child = level.first(); child; child = child.next()) {
        if (!child.is_element() || wml::in_part_namespace(child) ||
            wml::unqualified_name(child) != "AlternateContent") {
            continue;
        }
        for (Node branch = child.first(); branch; branch = branch.next()) {
            if (branch.is_element() && wml::unqualified_name(branch) == "Fallback") {
                if (auto format = child_value(branch, "numFmt")) {
                    return *format;
                }
            }
        }
    }
    return "decimal";
}

// One w:num: its abstract definition (after style links) and the levels it
// shows, with its overrides applied.
struct List {
    Node definition;
    std::array<Node, level_count> levels{};
    std::array<bool, level_count> overridden{};
    std::array<std::optional<long long>, level_count> start_override{};

    long long start(std::size_t level) const
    {
        const long long value = start_override[level]
                                    ? *start_override[level]
                                    : child_number(levels[level], "start").value_or(0);
        return std::clamp(value, 0LL, largest_start);
    }
};

std::optional<std::size_t> level_index(Node element)
{
    const auto index = parse_number(wml::attribute(element, "ilvl"));
    if (!index || *index < 0 || *index >= static_cast<long long>(level_count)) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(*index);
}

// Indentation attributes that stand for the same setting: a paragraph that
// sets one of a group overrides the whole group.
constexpr std::array<std::array<std::string_view, 2>, 6> indent_groups{{
    {"left", "start"},
    {"right", "end"},
    {"firstLine", "hanging"},
    {"leftChars", "startChars"},
    {"rightChars", "endChars"},
    {"firstLineChars", "hangingChars"},
}};

std::optional<std::size_t> indent_group(std::string_view attribute)
{
    for (std::size_t group = 0; group < indent_groups.size(); ++group) {
        for (std::string_view name : indent_groups[group]) {
            if (name == attribute) {
                return group;
            }
        }
    }
    return std::nullopt;
}

using Indent = std::array<std::optional<std::pair<std::string, std::string>>, indent_groups.size()>;

// Fills the groups `indent` lacks from the w:ind element.
void add_indent(Indent& indent, Node ind)
{
    if (!ind) {
        return;
    }
    for (pugi::xml_attribute attribute : ind.xml().attributes()) {
        const std::string name(wml::unqualified_name(attribute.name()));
        const auto group = indent_group(name);
        if (!group || indent[*group]) {
            continue;
        }
        if (auto value = wml::attribute(ind, name.c_str())) {
            indent[*group] = std::make_pair(name, *value);
        }
    }
}

std::optional<long long> indent_twips(const Indent& indent, std::size_t group)
{
    const auto value = indent[group] ? parse_number(indent[group]->second) : std::nullopt;
    if (!value) {
        return std::nullopt;
    }
    return std::clamp(*value, -largest_indent, largest_indent);
}

// The tab stop positions a style chain (nearest first) clears: a nearer
// style may set a stop again that one it is based on cleared.
std::unordered_set<long long> cleared_tab_stops(const std::vector<Node>& styles)
{
    std::unordered_set<long long> cleared;
    for (auto style = styles.rbegin(); style != styles.rend(); ++style) {
        const Node tabs = properties_child(*style, "pPr", "tabs");
        for (Node tab = tabs ? wml::first_child(tabs, "tab") : Node(); tab;
             tab = wml::next_sibling(tab, "tab")) {
            const auto position = parse_number(wml::attribute(tab, "pos"));
            if (!position) {
                continue;
            }
            if (wml::attribute(tab, "val") == "clear") {
                cleared.insert(*position);
            } else {
                cleared.erase(*position);
            }
        }
    }
    return cleared;
}

}  // namespace

struct Numbering::State {
    std::unordered_map<long long, List> lists;
    std::unordered_map<std::string, Node> styles;
    std::string default_style;
    std::unordered_map<Node, std::array<std::optional<long long>, level_count>> counters;
    std::unordered_set<long long> used_lists;

    Node style(const std::string& id) const
    {
        const auto found = styles.find(id);
        return found == styles.end() ? Node() : found->second;
    }

    // The paragraph style and its basedOn ancestors, nearest first.
    std::vector<Node> style_chain(Node paragraph_properties) const
    {
        std::string id = default_style;
        if (auto named = child_value(paragraph_properties, "pStyle"); named && style(*named)) {
            id = *named;
        }
        std::vector<Node> chain;
        for (Node current = style(id); current && chain.size() < longest_chain;
             current = style(child_value(current, "basedOn").value_or(""))) {
            chain.push_back(current);
        }
        return chain;
    }

    void read(Node numbering, Node styles_root);
};

void Numbering::State::read(Node numbering, Node styles_root)
{
    if (styles_root) {
        for (Node node = wml::first_child(styles_root, "style"); node;
             node = wml::next_sibling(node, "style")) {
            const std::string id = wml::attribute(node, "styleId").value_or("");
            styles.try_emplace(id, node);
            if (default_style.empty() &&
                wml::attribute(node, "type").value_or("paragraph") == "paragraph" &&
                wml::is_on(wml::attribute(node, "default").value_or("0"))) {
                default_style = id;
            }
        }
    }
    std::unordered_map<long long, Node> definitions;
    for (Node node = wml::first_child(numbering, "abstractNum"); node;
         node = wml::next_sibling(node, "abstractNum")) {
        if (auto id = parse_number(wml::attribute(node, "abstractNumId"))) {
            definitions.try_emplace(*id, node);
        }
    }
    std::unordered_map<long long, Node> nums;
    for (Node node = wml::first_child(numbering, "num"); node;
         node = wml::next_sibling(node, "num")) {
        if (auto id = parse_number(wml::attribute(node, "numId"))) {
            nums.try_emplace(*id, node);
        }
    }
    const auto definition_of = [&](Node num) -> Node {
        const auto found = definitions.find(child_number(num, "abstractNumId").value_or(-1));
        return found == definitions.end() ? Node() : found->second;
    };

    for (const auto& [id, num] : nums) {
        List list;
        list.definition = definition_of(num);
        // A definition that links to a numbering style takes its levels from
        // the definition that style numbers with.
        for (int step = 0; list.definition && step < longest_chain; ++step) {
            const auto link = child_value(list.definition, "numStyleLink");
            if (!link) {
                break;
            }
            const auto linked_num = nums.find(
                child_number(properties_child(style(*link), "pPr", "numPr"), "numId").value_or(-1));
            Node linked = linked_num == nums.end() ? Node() : definition_of(linked_num->second);
            if (!linked || linked == list.definition) {
                break;
            }
            list.definition = linked;
        }
        if (!list.definition) {
            continue;
        }
        for (Node level = wml::first_child(list.definition, "lvl"); level;
             level = wml::next_sibling(level, "lvl")) {
            if (auto index = level_index(level); index && !list.levels[*index]) {
                list.levels[*index] = level;
            }
        }
        for (Node override_ = wml::first_child(num, "lvlOverride"); override_;
             override_ = wml::next_sibling(override_, "lvlOverride")) {
            const auto index = level_index(override_);
            if (!index) {
                continue;
            }
            if (Node level = wml::first_child(override_, "lvl")) {
                list.levels[*index] = level;
                list.overridden[*index] = true;
            }
            if (auto start = child_number(override_, "startOverride")) {
                list.start_override[*index] = start;
                list.overridden[*index] = true;
            }
        }
        lists.emplace(id, list);
    }
}

Numbering::Numbering(std::unique_ptr<State> state) : state_(std::move(state)) {}
Numbering::~Numbering() = default;
Numbering::Numbering(Numbering&&) noexcept = default;
Numbering& Numbering::operator=(Numbering&&) noexcept = default;

std::optional<Numbering> Numbering::of(Document& doc)
{
    Node root = doc.numbering_root();
    if (!root) {
        return std::nullopt;
    }
    auto state = std::make_unique<State>();
    state->read(root, doc.styles_root());
    return Numbering(std::move(state));
}

std::optional<NumberingLabel> Numbering::next_label(const Paragraph& paragraph)
{
    State& state = *state_;
    Node properties = wml::first_child(paragraph.node(), "pPr");
    Node own = properties ? wml::first_child(properties, "numPr") : Node();
    const std::vector<Node> styles = state.style_chain(properties);

    std::optional<long long> style_id;
    std::optional<long long> style_level;
    Node numbering_style;
    for (Node style : styles) {
        Node numbering = properties_child(style, "pPr", "numPr");
        if (!style_id) {
            style_id = child_number(numbering, "numId");
            numbering_style = style;
        }
        if (!style_level) {
            style_level = child_number(numbering, "ilvl");
        }
    }
    const auto own_id = child_number(own, "numId");
    const long long id = own_id.value_or(style_id.value_or(0));
    const auto found = state.lists.find(id);
    if (id == 0 || found == state.lists.end()) {
        return std::nullopt;
    }
    const List& list = found->second;
    const bool from_style = !own_id;

    std::optional<long long> level_number = child_number(own, "ilvl");
    if (!level_number) {
        level_number = style_level;
    }
    if (!level_number && from_style && numbering_style) {
        // A heading style tied to a level through the level's w:pStyle.
        const auto style_name = wml::attribute(numbering_style, "styleId");
        for (std::size_t index = 0; index < level_count; ++index) {
            if (list.levels[index] && child_value(list.levels[index], "pStyle") == style_name) {
                level_number = static_cast<long long>(index);
            }
        }
    }
    const long long level_value = level_number.value_or(0);
    const bool defined = level_value >= 0 && level_value < static_cast<long long>(level_count) &&
                         static_cast<bool>(list.levels[static_cast<std::size_t>(level_value)]);
    NumberingLabel label;
    label.style_numbers = style_id.value_or(0) != 0;
    label.list = id;
    const auto automatic_space = [&](const char* side) {
        std::optional<std::string> value;
        if (Node spacing = properties_child(paragraph.node(), "pPr", "spacing")) {
            value = wml::attribute(spacing, side);
        }
        for (auto style = styles.begin(); !value && style != styles.end(); ++style) {
            if (Node spacing = properties_child(*style, "pPr", "spacing")) {
                value = wml::attribute(spacing, side);
            }
        }
        return wml::is_on(value.value_or("0"));
    };
    label.auto_space_before = automatic_space("beforeAutospacing");
    label.auto_space_after = automatic_space("afterAutospacing");
    if (!defined) {
        // A level the list lacks shows nothing; switching it off changes nothing.
        label.suffix = NumberingLabel::Suffix::nothing;
        return label;
    }
    const auto level = static_cast<std::size_t>(level_value);
    Node definition = list.levels[level];

    // Counters belong to the abstract definition, so lists sharing one count
    // on; a list with overrides starts those levels afresh where it first shows.
    auto& counters = state.counters[list.definition];
    if (state.used_lists.insert(id).second) {
        for (std::size_t index = 0; index < level_count; ++index) {
            if (list.overridden[index]) {
                counters[index].reset();
            }
        }
    }
    counters[level] = counters[level] ? *counters[level] + 1 : list.start(level);
    // A higher level not used since its restart shows its start value, and
    // counts as used from then on.
    for (std::size_t higher = 0; higher < level; ++higher) {
        if (!counters[higher]) {
            counters[higher] = list.start(higher);
        }
    }
    for (std::size_t deeper = level + 1; deeper < level_count; ++deeper) {
        const auto restart = child_number(list.levels[deeper], "lvlRestart");
        if (!restart || (*restart != 0 && static_cast<long long>(level) < *restart)) {
            counters[deeper].reset();
        }
    }

    label.level = definition;
    const std::string format = number_format(definition);
    const std::string text = child_value(definition, "lvlText").value_or("");
    if (format == "bullet") {
        label.picture_bullet = static_cast<bool>(wml::first_child(definition, "lvlPicBulletId"));
        label.text = label.picture_bullet ? "•" : text;
    } else {
        const bool legal = wml::first_child(definition, "isLgl") &&
                           wml::is_on(child_value(definition, "isLgl").value_or("1"));
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (text[at] != '%' || at + 1 == text.size() || text[at + 1] < '1' ||
                text[at + 1] > '9') {
                label.text += text[at];
                continue;
            }
            const auto shown = static_cast<std::size_t>(text[++at] - '1');
            Node shown_level = list.levels[shown];
            std::string shown_format = shown_level ? number_format(shown_level) : "decimal";
            if (legal && shown_format != "decimalZero") {
                shown_format = "decimal";
            }
            const long long value = counters[shown].value_or(list.start(shown));
            const auto number = format_number(shown_format, value);
            if (!number) {
                return std::nullopt;
            }
            label.text += *number;
        }
        if (!format_number(format, 0)) {
            return std::nullopt;
        }
    }
    const std::string suffix = child_value(definition, "suff").value_or("tab");
    label.suffix = suffix == "space"     ? NumberingLabel::Suffix::space
                   : suffix == "nothing" ? NumberingLabel::Suffix::nothing
                                         : NumberingLabel::Suffix::tab;

    // Indentation: the paragraph's own wins; numbering given to the paragraph
    // itself beats its styles'. Numbering from a style is part of that style:
    // it yields to the style and those based on it, and beats the styles the
    // numbering style is based on (Normal's first-line indent, say).
    Indent own_indent{};
    add_indent(own_indent, properties ? wml::first_child(properties, "ind") : Node());
    Indent style_indent{};  // the styles that outrank the level
    Indent base_indent{};   // the styles the level outranks
    bool below_level = !from_style;
    for (Node style : styles) {
        add_indent(below_level ? base_indent : style_indent, properties_child(style, "pPr", "ind"));
        below_level = below_level || style == numbering_style;
    }
    Indent level_indent{};
    add_indent(level_indent, properties_child(definition, "pPr", "ind"));
    // Under w:numId 0 the start and hanging indentation are stated on the
    // paragraph wherever they come from: LibreOffice drops a style's
    // indentation there unless the paragraph states it.
    const auto stated_under_num_id_0 = [&](std::size_t group) {
        return label.style_numbers && (group == 0 || group == 2);
    };
    Indent shown = own_indent;
    for (std::size_t group = 0; group < indent_groups.size(); ++group) {
        for (const Indent* source : {&style_indent, &level_indent, &base_indent}) {
            if (!shown[group]) {
                shown[group] = (*source)[group];
            }
        }
        if (!own_indent[group] && shown[group] &&
            (shown[group] == level_indent[group] || stated_under_num_id_0(group))) {
            label.indent.push_back(*shown[group]);
        }
    }

    // Hanging indentation as a signed amount: firstLine is a negative one.
    std::optional<long long> hanging = indent_twips(shown, 2);
    if (hanging && shown[2]->first == "firstLine") {
        hanging = -*hanging;
    }
    const auto left = indent_twips(shown, 0);
    const bool in_twips = left && hanging && !shown[3] && !shown[5];

    const std::string alignment = child_value(definition, "lvlJc").value_or("left");
    if (in_twips && (alignment == "right" || alignment == "end" || alignment == "center")) {
        // The first line starts further left, and a tab reaches the stop
        // where the label ends (or is centred) as it did.
        label.leading_tab = true;
        label.tab_stops.push_back(
            {alignment == "center" ? "center" : "right", std::to_string(*left - *hanging), ""});
        std::erase_if(label.indent,
                      [](const auto& entry) { return indent_group(entry.first) == 2; });
        hanging = *hanging + label_room;
        label.indent.emplace_back("hanging", std::to_string(*hanging));
    }

    if (label.suffix == NumberingLabel::Suffix::tab) {
        // A style that numbers the paragraph outranks its level, so a level
        // tab stop the style clears did not show.
        const std::unordered_set<long long> cleared =
            from_style ? cleared_tab_stops(styles) : std::unordered_set<long long>();
        if (Node tabs = properties_child(definition, "pPr", "tabs")) {
            for (Node tab = wml::first_child(tabs, "tab"); tab;
                 tab = wml::next_sibling(tab, "tab")) {
                std::string tab_alignment = wml::attribute(tab, "val").value_or("left");
                const auto position = parse_number(wml::attribute(tab, "pos"));
                if (tab_alignment == "clear" || (position && cleared.contains(*position))) {
                    continue;
                }
                if (tab_alignment == "num") {
                    tab_alignment = "left";
                }
                label.tab_stops.push_back({tab_alignment, wml::attribute(tab, "pos").value_or("0"),
                                           wml::attribute(tab, "leader").value_or("")});
            }
        }
        // Word lets the label's tab stop at a hanging indent; said outright,
        // other programs place the text there too.
        if (in_twips && *hanging > 0) {
            label.tab_stops.push_back({"left", std::to_string(*left), ""});
        }
    }
    return label;
}

}  // namespace vellumora::docx
