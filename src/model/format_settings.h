#pragma once

#include "model/step.h"

#include <span>
#include <string>
#include <string_view>

namespace vellumora::model {

// A setting's value as a step stores it and as the program names it.
struct SettingChoice {
    std::string_view caption;  // "两端对齐"
    std::string_view code;     // "justify"
};

// The paragraph format step's alignments (w:jc as Word's paragraph dialog
// names them), line spacing rules and units of the spacing before and after.
std::span<const SettingChoice> alignment_choices();
std::span<const SettingChoice> line_spacing_choices();
std::span<const SettingChoice> spacing_units();
// The page step's orientations.
std::span<const SettingChoice> orientation_choices();

// What a step that sets formats sets, in words, for the main step list:
// "两端对齐, 首行缩进 2 字符, 行距 固定值 28 磅" or "A4, 纵向, 上 37 下 35
// 毫米"; empty when it sets nothing it names. A value the step does not
// know is shown as written.
std::string describe_settings(const Step& step);

}  // namespace vellumora::model
