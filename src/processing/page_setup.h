#pragma once

#include "docx/document.h"
#include "model/step.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vellumora::processing {

// What a page step sets, in twips; a setting left unset stays as each
// section has it.
struct PageSetup {
    // The paper, upright; both or neither.
    std::optional<int> width;
    std::optional<int> height;
    std::optional<bool> landscape;
    std::optional<int> top;
    std::optional<int> bottom;
    std::optional<int> left;
    std::optional<int> right;
    std::optional<int> header;
    std::optional<int> footer;
};

// The width and height in millimetres of "A4", "A3", "B5" (JIS) or
// "Letter"; nothing for another name.
std::optional<std::pair<double, double>> named_paper(std::string_view name);
// A paper written as width × height in millimetres ("210×297", also with
// "x", "X" or "*"), each from 10 to Word's 558.8; nothing for another text.
std::optional<std::pair<double, double>> paper_size(const std::string& text);

// The settings of a page step: "paper" ("A4", "A3", "B5", "Letter" or
// "210×297" in millimetres), "orientation" ("portrait" or "landscape"), and
// "top_mm", "bottom_mm", "left_mm", "right_mm", "header_mm", "footer_mm".
// Throws vellumora::Error naming the member it cannot use.
PageSetup read_page_setup(const model::Step& step);

// Every section of the document gets the settings; returns how many
// sections there are.
std::size_t apply_page_setup(docx::Document& doc, const PageSetup& setup);

}  // namespace vellumora::processing
