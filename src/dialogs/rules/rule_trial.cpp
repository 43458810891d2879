/*
 * Runs one rule over a sample line by line and reports its matches, group texts and per-line
 * results. The pattern is compiled first, then the template or the string style's size is checked,
 * and after that the lines are matched. Matching works on UTF-8 bytes, while callers get offsets
 * into the sample's QString, so every span is converted on the way out. A fault at any stage
 * replaces the trial with one that holds only the error.
 */
#include "dialogs/rules/rule_trial.h"

#include "model/font_size.h"
#include "platform/error.h"
#include "regex/regex.h"

#include <string>

namespace vellumora::dialogs {
namespace {

// The QString offset of a byte offset into `line`'s UTF-8 form.
int utf16_offset(const std::string& line, std::size_t byte)
{
    // Decoding the bytes before the offset and counting the result gives UTF-16 units: in "第1章"
    // byte 4 follows "第1", which makes 2.
    return static_cast<int>(QString::fromUtf8(line.data(), static_cast<qsizetype>(byte)).size());
}

// The span counts bytes, so the cut is made before decoding.
QString cut(const std::string& line, const regex::Span& span)
{
    return QString::fromStdString(line.substr(span.start, span.end - span.start));
}

// `cells` runs parallel to `kind.fields`, so the field's position picks the cell. A kind without
// such a field, or a list too short for it, gives the empty text.
QString cell_of(const RuleKindUi& kind, const QStringList& cells, FieldEditor editor)
{
    for (std::size_t i = 0; i < kind.fields.size(); ++i) {
        if (kind.fields[i].editor == editor && static_cast<qsizetype>(i) < cells.size()) {
            return cells[static_cast<qsizetype>(i)];
        }
    }
    return {};
}

}  // namespace

RuleTrial try_rule(const RuleKindUi& kind, const QStringList& cells, const QString& sample)
{
    RuleTrial trial;
    const std::string pattern = cell_of(kind, cells, FieldEditor::pattern).trimmed().toStdString();
    const bool replaces =
        kind.kind == model::RuleKind::replace || kind.kind == model::RuleKind::filename;
    // Empty parts are kept, so an empty sample still counts as one line and gets one result.
    const QStringList lines = sample.split(u'\n');
    if (pattern.empty()) {
        for (const QString& line : lines) {
            trial.results << (replaces ? line : QString());
        }
        return trial;
    }
    try {
        const regex::Regex compiled = regex::Regex::compile(pattern);
        // Groups count from 1 and the list from 0, so group n is stored at n - 1; unnamed groups
        // keep an empty name.
        trial.group_names = QStringList(compiled.group_count(), QString());
        for (const auto& [name, number] : compiled.group_names()) {
            trial.group_names[number - 1] = QString::fromStdString(name);
        }
        std::optional<regex::Template> replacement;
        if (replaces) {
            // Caught here so that a template's fault gets its own prefix; the outer handler would
            // report it as a pattern's.
            try {
                replacement = regex::Template::parse(
                    cell_of(kind, cells, FieldEditor::text).trimmed().toStdString(), compiled);
            } catch (const regex::RegexError& e) {
                return {QStringLiteral("替换内容无效: ") + QString::fromUtf8(e.what()), {}, {}, {}};
            }
        }
        if (kind.kind == model::RuleKind::string_style) {
            // A size the step refuses fails the document at the first match.
            try {
                model::size_field(
                    model::Json(cell_of(kind, cells, FieldEditor::size).toStdString()));
            } catch (const Error& e) {
                return {QString::fromUtf8(e.what()), {}, {}, {}};
            }
        }
        int line_start = 0;
        for (int number = 0; number < lines.size(); ++number) {
            const std::string line = lines[number].toStdString();
            std::vector<regex::Groups> found;
            if (kind.kind == model::RuleKind::heading) {
                // A heading rule is tried only at the start of the line and gives one match at
                // most.
                if (std::optional<regex::Groups> match = compiled.match_groups_at_start(line)) {
                    found.push_back(std::move(*match));
                }
                trial.results << (found.empty()
                                      ? QString()
                                      : QStringLiteral("标题 ") +
                                            cell_of(kind, cells, FieldEditor::level).trimmed());
            } else {
                found = compiled.find_all_groups(line);
                trial.results << (replacement ? QString::fromStdString(
                                                    compiled.substitute(line, *replacement))
                                              : QString());
            }
            for (const regex::Groups& groups : found) {
                // Group 0 is the whole match. In the sample "ab\n第1章" the second line starts at 3,
                // so a match on "第1", bytes 0 to 4, becomes 3 to 5.
                TrialMatch match{number,
                                 line_start + utf16_offset(line, groups[0]->start),
                                 line_start + utf16_offset(line, groups[0]->end),
                                 {}};
                for (std::size_t group = 1; group < groups.size(); ++group) {
                    match.groups.push_back(groups[group] ? std::optional(cut(line, *groups[group]))
                                                         : std::nullopt);
                }
                trial.matches.push_back(std::move(match));
            }
            // Advances by the QString length, not the byte length, plus one for the newline the
            // split removed.
            line_start += static_cast<int>(lines[number].size()) + 1;
        }
    } catch (const regex::RegexError& e) {
        // Returns a fresh trial, so matches and results gathered before the fault are dropped.
        return {to_qstring(kind.panel.invalid_pattern) + QString::fromUtf8(e.what()), {}, {}, {}};
    }
    return trial;
}

}  // namespace vellumora::dialogs
