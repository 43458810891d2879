/*
 * Turns a paragraph format step into a checked ParagraphFormat, then writes that format into a
 * Word document. Distances counted in lines or characters stay in those units while reading, since
 * their twips depend on the document and come from units_of. Applying takes one of two routes:
 * without a pattern the format goes into the style Normal and clear_format strips competing direct
 * properties from the body paragraphs; with one, set_format writes to each matching paragraph.
 * BodyText picks the paragraphs for both routes. set_format and clear_format must cover the same
 * settings, or a direct property would go on hiding the one in Normal.
 */
#include "processing/paragraph_format.h"

#include "docx/text/paragraph_index.h"
#include "docx/xml/child_order.h"
#include "docx/xml/wml.h"
#include "processing/step_members.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace vellumora::processing {
namespace {

namespace wml = docx::wml;

// Step names on the left, w:jc values on the right; only "justify" differs, which Word stores as
// "both".
constexpr auto alignments = std::to_array<std::pair<std::string_view, std::string_view>>({
    {"left", "left"},
    {"center", "center"},
    {"right", "right"},
    {"justify", "both"},
    {"distribute", "distribute"},
});

constexpr std::string_view step_name = "段落格式";

// Returns null when the step has no such member, which the callers take as a setting left unset. A
// member that is not an object throws, quoting the expected shape.
const model::Json* object_member(const model::Step& step, std::string_view name,
                                 std::string_view shape)
{
    const model::Json* member = step.member(name);
    if (member != nullptr && !member->is_object()) {
        throw Error(std::string(step_name) + "的成员 \"" + std::string(name) + "\" 应为 " +
                    std::string(shape) + ": " + member->dump());
    }
    return member;
}

// A value inside an object member, checked as number_member checks a member.
double inner_number(const model::Json& object, std::string_view member, double lowest,
                    double highest)
{
    // number_member reads from a Step, so the inner value is wrapped in a Step of one member. A
    // missing value leaves the holder empty and throws below: the number is required here, unlike
    // a step's own optional members.
    model::Json holder = model::Json::object();
    if (const auto found = object.find("value"); found != object.end()) {
        holder["value"] = *found;
    }
    const std::optional<double> value = number_member(model::Step(std::move(holder)), "value",
                                                      lowest, highest,
                                                      std::string(step_name) + "的 \"" +
                                                          std::string(member) + "\" ");
    if (!value) {
        throw Error(std::string(step_name) + "的成员 \"" + std::string(member) +
                    "\" 缺少 \"value\"");
    }
    return *value;
}

std::optional<LineSpacing> read_line_spacing(const model::Step& step)
{
    const model::Json* member = object_member(
        step, "line_spacing", "{\"rule\": single/one_and_half/double/multiple/exactly/at_least}");
    if (member == nullptr) {
        return std::nullopt;
    }
    // A missing or non-string rule becomes the empty string, which matches no case and so ends in
    // the error at the bottom, not in a type error from the JSON library.
    const std::string rule = member->value("rule", model::Json()).is_string()
                                 ? member->at("rule").get<std::string>()
                                 : std::string();
    if (rule == "single") return LineSpacing{240, "auto"};
    if (rule == "one_and_half") return LineSpacing{360, "auto"};
    if (rule == "double") return LineSpacing{480, "auto"};
    if (rule == "multiple") {
        // Under "auto" 240 units make one line, so 1.25 lines give 300. The limits 0.06 and 132
        // round to 14 and 31680, the same span that 0.7 to 1584 points give below at 20 twips a
        // point.
        return LineSpacing{static_cast<int>(std::lround(inner_number(*member, "line_spacing", 0.06, 132) * 240)),
                           "auto"};
    }
    if (rule == "exactly" || rule == "at_least") {
        // 18 points give 360 twips, a number that "auto" would read as one and a half lines, so
        // the line value and its rule have to be written together.
        return LineSpacing{static_cast<int>(std::lround(inner_number(*member, "line_spacing", 0.7, 1584) * 20)),
                           rule == "exactly" ? "exact" : "atLeast"};
    }
    throw Error(std::string(step_name) +
                "的行距规则应为 single、one_and_half、double、multiple、exactly 或 at_least: " +
                member->dump());
}

std::optional<ParagraphSpacing> read_spacing(const model::Step& step, std::string_view name)
{
    const model::Json* member = object_member(step, name, "{\"unit\": lines/points, \"value\": 数}");
    if (member == nullptr) {
        return std::nullopt;
    }
    // A missing unit becomes a JSON null, equal to neither name, and gets the same error as an
    // unknown unit.
    const model::Json unit = member->value("unit", model::Json());
    if (unit != "lines" && unit != "points") {
        throw Error(std::string(step_name) + "的成员 \"" + std::string(name) +
                    "\" 的单位应为 lines 或 points: " + member->dump());
    }
    const bool in_lines = unit == "lines";
    // The value keeps the step's own unit, because the twips in a line are known only when
    // set_spacing has the document's Units.
    return ParagraphSpacing{in_lines, inner_number(*member, name, 0, in_lines ? 100 : 1584)};
}

// Styles are followed through w:basedOn; a loop ends where it began.
constexpr int deepest_style_chain = 32;

// Remembers its answer per style name, so that a chain is not walked again for the next paragraph
// of that style. The answers hold only while outline levels and basedOn links stay as they are;
// set_format and clear_format touch neither.
class BodyText {
public:
    explicit BodyText(docx::Document& doc) : doc_(doc) {}

    // Whether the paragraph is body text: of "Normal" or a style based on
    // it, neither a heading, title nor subtitle by name nor given an
    // outline level.
    bool operator()(const docx::Paragraph& paragraph)
    {
        // Tested outside the cache, since two paragraphs of one style can differ in their own
        // outline level.
        if (has_outline_level(wml::first_child(paragraph.node(), "pPr"))) {
            return false;
        }
        const std::string name = paragraph.style_name();
        const auto known = styles_.find(name);
        if (known != styles_.end()) {
            return known->second;
        }
        return styles_[name] = style_is_body_text(name);
    }

private:
    static bool has_outline_level(docx::Node properties)
    {
        const docx::Node level = wml::first_child(properties, "outlineLvl");
        const auto value = wml::attribute(level, "val");
        // Word counts heading levels from 0 to 8 and uses 9 for body text, so 9 is the same as
        // having no level.
        return level && value && *value != "9";
    }

    bool style_is_body_text(std::string name)
    {
        // The count is what stops a basedOn loop: with A and B based on each other, 32 lookups are
        // made and the answer is false. A chain that needs more than 32 styles to reach Normal is
        // refused too.
        for (int depth = 0; depth < deepest_style_chain; ++depth) {
            if (name.starts_with("Heading") || name == "Title" || name == "Subtitle") {
                return false;
            }
            const std::optional<docx::Style> style = doc_.find_style(name);
            if (!style) {
                return false;
            }
            if (has_outline_level(wml::first_child(style->node(), "pPr"))) {
                return false;
            }
            // Comes after the outline level test, so a Normal with an outline level of its own is
            // not body text, nor is a style that leads to it.
            if (name == "Normal") {
                return true;
            }
            const auto based_on = wml::attribute(wml::first_child(style->node(), "basedOn"), "val");
            if (!based_on) {
                return false;
            }
            // basedOn holds a style id, while the tests above and find_style work on names.
            name = doc_.style_name_of(*based_on);
        }
        return false;
    }

    docx::Document& doc_;
    std::map<std::string, bool> styles_;
};

// Twips in one character and one line, for the values Word writes beside
// those counted in characters and lines.
struct Units {
    int character = 200;
    int line = 240;
};

// Empty for a missing attribute and also when decimal_number yields nothing, so units_of goes on
// to its next source in both cases.
std::optional<int> integer_attribute(docx::Node node, const char* name)
{
    const auto value = wml::attribute(node, name);
    const auto number = value ? decimal_number(*value) : std::nullopt;
    return number ? std::optional<int>(static_cast<int>(*number)) : std::nullopt;
}

// A character is as wide as the body text's size (Normal's, else the
// document's default, else Word's 10 points); a line is the document
// grid's pitch where the last section has one.
Units units_of(docx::Document& doc)
{
    Units units;
    std::optional<int> half_points;
    if (const auto normal = doc.find_style("Normal")) {
        half_points = integer_attribute(
            wml::first_child(wml::first_child(normal->node(), "rPr"), "sz"), "val");
    }
    if (!half_points) {
        const docx::Node defaults = wml::first_child(
            wml::first_child(wml::first_child(doc.styles_root(), "docDefaults"), "rPrDefault"),
            "rPr");
        half_points = integer_attribute(wml::first_child(defaults, "sz"), "val");
    }
    // Half points to twips: a size of 24 (12 points) gives 240 a character, the fallback of 20
    // gives 200.
    units.character = half_points.value_or(20) * 10;
    const std::vector<docx::Node> sections = doc.sections();
    if (!sections.empty()) {
        units.line = integer_attribute(wml::first_child(sections.back(), "docGrid"), "linePitch")
                         .value_or(units.line);
    }
    return units;
}

// For lines both attributes are written: half a line at a pitch of 312 gives 156 twips and 50
// hundredths. For points the lines attribute has to go, as Word would prefer it to the twips just
// written.
void set_spacing(docx::Node spacing, const char* points, const char* lines,
                 const ParagraphSpacing& value, const Units& units)
{
    const double twips = value.in_lines ? value.value * units.line : value.value * 20;
    wml::set_attribute(spacing, points, std::to_string(std::lround(twips)));
    if (value.in_lines) {
        wml::set_attribute(spacing, lines, std::to_string(std::lround(value.value * 100)));
    } else {
        wml::remove_attributes(spacing, {lines});
    }
}

// Writes the settings that are present and leaves the others alone. Presence is tested, not the
// value, so a first-line indent of 0 is written and can override an inherited one.
void set_format(docx::Node properties, const ParagraphFormat& format, const Units& units)
{
    const docx::ChildOrder& order = docx::paragraph_properties_order();
    if (format.alignment) {
        wml::set_attribute(order.child(properties, "jc"), "val", *format.alignment);
    }
    if (format.first_line_chars) {
        const docx::Node indent = order.child(properties, "ind");
        // Word ignores firstLine beside a hanging indent, so that has to go. Two characters at 240
        // twips then give firstLineChars 200 and firstLine 480.
        wml::remove_attributes(indent, {"hanging", "hangingChars"});
        wml::set_attribute(indent, "firstLineChars",
                           std::to_string(std::lround(*format.first_line_chars * 100)));
        wml::set_attribute(indent, "firstLine",
                           std::to_string(std::lround(*format.first_line_chars * units.character)));
    }
    if (format.line_spacing || format.before || format.after) {
        const docx::Node spacing = order.child(properties, "spacing");
        if (format.line_spacing) {
            wml::set_attribute(spacing, "line", std::to_string(format.line_spacing->line));
            wml::set_attribute(spacing, "lineRule", format.line_spacing->rule);
        }
        if (format.before) {
            // While autospacing is on, Word ignores the distance given, so the new value would not
            // show.
            wml::remove_attributes(spacing, {"beforeAutospacing"});
            set_spacing(spacing, "before", "beforeLines", *format.before, units);
        }
        if (format.after) {
            wml::remove_attributes(spacing, {"afterAutospacing"});
            set_spacing(spacing, "after", "afterLines", *format.after, units);
        }
    }
}

// Removes the attributes; the element too when nothing is left of it.
void remove_from(docx::Node properties, const char* element,
                 std::initializer_list<std::string_view> attributes)
{
    const docx::Node found = wml::first_child(properties, element);
    // Also reached when an earlier call for "spacing" has already emptied and removed the element.
    if (!found) {
        return;
    }
    wml::remove_attributes(found, attributes);
    if (!found.xml().first_attribute()) {
        wml::remove(found);
    }
}

// A centred or right-aligned paragraph among the body text is placed there
// on purpose: a document number, a signature, a date.
bool is_placed(docx::Node jc)
{
    // A jc without a val equals none of the three, so clear_format removes it.
    const std::optional<std::string> value = wml::attribute(jc, "val");
    return value == "center" || value == "right" || value == "end";
}

// Direct properties win over a style, so each setting written to Normal has to go here. Only that
// setting's attributes do: with space_before alone, a paragraph keeps its own line and after
// values.
void clear_format(docx::Node properties, const ParagraphFormat& format)
{
    if (!properties) {
        return;
    }
    if (format.alignment) {
        if (const docx::Node jc = wml::first_child(properties, "jc"); jc && !is_placed(jc)) {
            wml::remove(jc);
        }
    }
    if (format.first_line_chars) {
        remove_from(properties, "ind", {"firstLine", "firstLineChars", "hanging", "hangingChars"});
    }
    if (format.line_spacing) {
        remove_from(properties, "spacing", {"line", "lineRule"});
    }
    if (format.before) {
        remove_from(properties, "spacing", {"before", "beforeLines", "beforeAutospacing"});
    }
    if (format.after) {
        remove_from(properties, "spacing", {"after", "afterLines", "afterAutospacing"});
    }
}

// The schema fixes the order of a style's children, with pPr ahead of rPr and the table
// properties. A style holding name, qFormat and rPr gets its pPr between the last two; one with
// none of the listed elements gets it at the end.
docx::Node style_paragraph_properties(docx::Node style)
{
    if (docx::Node found = wml::first_child(style, "pPr")) {
        return found;
    }
    for (docx::Node child = style.first(); child; child = child.next()) {
        for (const char* name : {"rPr", "tblPr", "trPr", "tcPr", "tblStylePr"}) {
            if (wml::is(child, name)) {
                return wml::insert_before(child, "pPr");
            }
        }
    }
    return wml::append_child(style, "pPr");
}

}  // namespace

ParagraphFormat read_paragraph_format(const model::Step& step)
{
    ParagraphFormat format;
    if (const model::Json* alignment = step.member("alignment")) {
        // JSON of another type equals no text, so a number ends in the same error as an unknown
        // name.
        const auto found = std::ranges::find_if(
            alignments, [&](const auto& row) { return *alignment == row.first; });
        if (found == alignments.end()) {
            throw Error(std::string(step_name) +
                        "的对齐方式应为 left、center、right、justify 或 distribute: " +
                        alignment->dump());
        }
        format.alignment = std::string(found->second);
    }
    format.first_line_chars = number_member(step, "first_line_chars", 0, 100, step_name);
    format.line_spacing = read_line_spacing(step);
    format.before = read_spacing(step, "space_before");
    format.after = read_spacing(step, "space_after");
    if (const model::Json* pattern = step.member("pattern")) {
        if (!pattern->is_string()) {
            throw Error(std::string(step_name) + "的正则表达式不是文本: " + pattern->dump());
        }
        try {
            // Compiled once here; copies of the format share the result through the pointer.
            format.pattern = std::make_shared<const regex::Regex>(
                regex::Regex::compile(pattern->get_ref<const std::string&>()));
        } catch (const regex::RegexError& e) {
            throw Error(std::string(step_name) + "的正则表达式 '" + pattern->get<std::string>() +
                        "' 有错误: " + e.what());
        }
    }
    format.scope = scope_of(step);
    return format;
}

std::size_t apply_paragraph_format(docx::Document& doc, const ParagraphFormat& format)
{
    // Leaving here keeps a step without settings from adding a styles part or marking anything as
    // changed.
    if (!format.alignment && !format.first_line_chars && !format.line_spacing && !format.before &&
        !format.after) {
        return 0;
    }
    const Units units = units_of(doc);
    BodyText body_text(doc);
    std::size_t formatted = 0;
    if (!format.pattern) {
        std::optional<docx::Style> normal = doc.find_style("Normal");
        // A styles part is added only where the document has none. One that lacks Normal throws
        // below, before anything has been changed.
        if (!normal && !doc.styles_root()) {
            normal = doc.add_styles_part();
        }
        if (!normal) {
            throw Error("文档中没有名为 \"Normal\" 的样式");
        }
        // Normal is changed whatever the scope is; the scope limits only which paragraphs are
        // cleared and counted below.
        set_format(style_paragraph_properties(normal->node()), format, units);
        wml::mark_changed(normal->node());
    }
    for (const ScopedParagraph& scoped : paragraphs_in_scope(doc, format.scope)) {
        docx::Paragraph paragraph = scoped.paragraph;
        if (!body_text(paragraph)) {
            continue;
        }
        if (format.pattern) {
            if (format.pattern->find_all(reading_text(paragraph), regex::Utf8::known_valid)
                    .empty()) {
                continue;
            }
            // pPr has to be a paragraph's first child, so a missing one is prepended. The other
            // route creates none, as clear_format returns when there is nothing to clear.
            set_format(wml::first_child_or_prepend(paragraph.node(), "pPr"), format, units);
        } else {
            clear_format(wml::first_child(paragraph.node(), "pPr"), format);
        }
        // Paragraphs that had no direct properties to clear are marked and counted too, since the
        // new format reaches them through Normal.
        wml::mark_changed(paragraph.node());
        // Mirror paragraphs are formatted like the rest but left out of the count.
        if (!scoped.mirror) {
            ++formatted;
        }
    }
    return formatted;
}

}  // namespace vellumora::processing
