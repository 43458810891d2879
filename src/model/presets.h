#pragma once

#include "model/rule_library.h"
#include "model/step.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellumora::model {

// A step list shipped with the program, loaded like a history entry but
// never stored in the history unless the user saves it there.
struct Preset {
    std::string name;
    std::string summary;  // one line for the history chooser
    std::vector<Step> steps;
};

// The shipped presets, in the order the history chooser lists them.
std::span<const Preset> shipped_presets();
// nullptr when no shipped preset has that name.
const Preset* find_preset(std::string_view name);
// "公文格式 (GB/T 9704-2012)", ... for a message that lists them.
std::string preset_names();

// The starter rule libraries a user can import from the settings dialog:
// the heading levels (一、/（一）/1./（1）) and the punctuation rules of the
// official-document preset, as full records of their kind. Empty for the
// other kinds.
std::vector<Rule> starter_rules(RuleKind kind);

}  // namespace vellumora::model
