/*
 * Runs one pattern, text and optional template through compiling, matching and substituting, and
 * gathers the outcomes in a JSON object. The input members are read first, so a malformed case
 * throws before anything is compiled. After a successful compile each operation has its own error
 * handling, so one that fails leaves the others' results in place. Byte offsets from the matcher
 * are converted to character offsets before they are reported.
 */
#include "regex/rule_check.h"

#include "regex/regex.h"

#include <algorithm>

namespace vellumora::regex {

namespace {

std::string member(const json::Json& input, const char* name)
{
    const auto found = input.find(name);
    if (found == input.end() || !found->is_string()) {
        throw Error(std::string("a check case needs the text member \"") + name + "\"");
    }
    return found->get<std::string>();
}

json::Json error_report(const std::string& message)
{
    return json::Json{{"error", message}, {"pos", nullptr}};
}

// Byte offsets to character offsets; the text is valid UTF-8 here.
class CharacterOffsets {
public:
    explicit CharacterOffsets(const std::string& text)
    {
        // The table has one entry per byte plus one for the end, so a span's exclusive end can be
        // looked up too. "aé" is three bytes and gives 0, 1, 2, 2, which turns the byte span {1,
        // 3} into [1, 2].
        std::size_t characters = 0;
        for (std::size_t i = 0; i <= text.size(); ++i) {
            offsets_.push_back(characters);
            if (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
                ++characters;
            }
        }
    }
    // The number of characters before byte `offset`.
    std::size_t at(std::size_t offset) const { return offsets_[offset]; }
    json::Json span(const Span& span) const
    {
        return json::Json::array({at(span.start), at(span.end)});
    }

private:
    std::vector<std::size_t> offsets_;
};

bool has_astral(const std::string& text)
{
    // Bytes of the form 11110xxx start four-byte sequences, the ones used for characters above
    // U+FFFF.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return (static_cast<unsigned char>(c) & 0xF8) == 0xF0; });
}

}  // namespace

json::Json check_rule_case(const json::Json& input)
{
    json::Json result;
    result["id"] = input.contains("id") ? input["id"] : json::Json();
    const std::string pattern = member(input, "pattern");
    const std::string text = member(input, "text");
    // Presence alone decides: an empty template still substitutes, deleting the matches, while
    // without the member neither "sub" nor "sub_count" is reported.
    const bool substitutes = input.contains("template");
    const std::string replacement = substitutes ? member(input, "template") : std::string();

    std::optional<Regex> regex;
    try {
        regex = Regex::compile(pattern);
    } catch (const RegexError& error) {
        // Nothing else can run without a compiled pattern, so the group and match members are left
        // out of this report.
        result["compile"] = error_report(error.what());
        result["text_has_astral"] = has_astral(text);
        return result;
    }
    result["compile"] = "ok";
    result["groups"] = regex->group_count();
    // Names in the order of their groups, as the pattern has them.
    std::vector<std::pair<int, std::string>> names;
    for (const auto& [name, group] : regex->group_names()) {
        names.emplace_back(group, name);
    }
    // The map yields names alphabetically; sorting the pairs orders them by group number, so b=1,
    // a=2 is inserted as b, then a.
    std::sort(names.begin(), names.end());
    result["group_names"] = json::Json::object();
    for (const auto& [group, name] : names) {
        result["group_names"][name] = group;
    }

    const CharacterOffsets offsets(text);
    try {
        const auto start = regex->match_at_start(text);
        result["match_start"] = start ? offsets.span(*start) : json::Json();
    } catch (const RegexError& error) {
        result["match_start"] = error_report(error.what());
    }
    try {
        // The list is built apart and stored only when complete, so an error replaces it as a
        // whole.
        json::Json spans = json::Json::array();
        for (const Span& span : regex->find_all(text)) {
            spans.push_back(offsets.span(span));
        }
        result["finditer"] = std::move(spans);
    } catch (const RegexError& error) {
        result["finditer"] = error_report(error.what());
    }
    if (substitutes) {
        try {
            // Faults of the template and of the matching both end up in "sub"; "sub_count" is set
            // only after a successful substitution.
            const Template parsed = Template::parse(replacement, *regex);
            std::size_t count = 0;
            result["sub"] = regex->substitute(text, parsed, &count);
            result["sub_count"] = count;
        } catch (const RegexError& error) {
            result["sub"] = error_report(error.what());
        }
    }
    result["text_has_astral"] = has_astral(text);
    return result;
}

}  // namespace vellumora::regex
