#pragma once

#include <string>
#include <string_view>

namespace vellumora::processing {

struct FileNameParts {
    std::string stem;
    std::string extension;  // with its dot, or empty
};

// Splits at the last dot; dots at the very start of the name never begin an
// extension, so ".profile" has none.
FileNameParts split_file_name(std::string_view file_name);

// Refuses an output name that would leave the output folder or name no file
// at all: empty, "." or "..", or holding a path separator. File-name rules
// come from hand-editable files, so their results are never trusted as paths.
// Throws vellumora::Error.
void check_output_name(const std::string& output_name);

}  // namespace vellumora::processing
