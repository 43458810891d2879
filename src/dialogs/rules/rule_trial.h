#pragma once

#include "dialogs/rules/rule_kind_ui.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vellumora::dialogs {

// One match in a sample, as offsets into the sample's QString (`end`
// exclusive; equal for an empty match).
struct TrialMatch {
    int line = 0;
    int start = 0;
    int end = 0;
    // Group 1 onwards: the text it took, or nothing when it took no part.
    std::vector<std::optional<QString>> groups;
};

// What one rule does to a sample text. Each line stands for a paragraph (a
// file name's stem for file-name rules), so that ^ and $ hold where a run
// would see them.
struct RuleTrial {
    // The pattern's or the template's fault as the dialect words it, with
    // the panel's prefix, or a string style's size the step refuses;
    // nothing else is filled then.
    QString error;
    std::vector<TrialMatch> matches;
    // By group number from 1: the group's name, or empty.
    QStringList group_names;
    // One per line. Find and replace and file names: the line after
    // replacement. Headings: the level a matching line takes, or empty.
    QStringList results;
};

// Tries the rule whose fields the form shows (`cells`, as
// RuleForm::shown_cells gives them) on `sample`. An empty pattern finds
// nothing and is no error.
RuleTrial try_rule(const RuleKindUi& kind, const QStringList& cells, const QString& sample);

}  // namespace vellumora::dialogs
