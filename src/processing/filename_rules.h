#pragma once

#include "model/step.h"
#include "processing/batch.h"
#include "regex/regex.h"

#include <optional>
#include <string>

namespace vellumora::processing {

// One file-name rule, compiled once for every document of a run. A rule the
// engine rejects is kept with the engine's description and leaves names as
// they are.
class FilenameRule {
public:
    FilenameRule(std::string pattern, std::string replacement);
    // From a record; the remark may be missing, since naming needs the
    // pattern and the replacement alone. Throws for a malformed record.
    static FilenameRule from_record(const model::Json& rule);
    // Logs the rule's lines and returns the new name, or `name` itself when
    // the rule is invalid or the engine fails on it.
    std::string apply_filename_regex_replace(const std::string& name, RunObserver& observer) const;

private:
    std::string pattern_;
    std::string replacement_;
    std::optional<regex::Regex> regex_;
    std::optional<regex::Template> template_;
    std::string error_;
};

}  // namespace vellumora::processing
