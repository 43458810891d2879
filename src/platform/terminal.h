#pragma once

#include <cstdio>

namespace vellumora::platform {

// Whether `stream` writes to a terminal, where a line may be redrawn in place.
bool is_terminal(std::FILE* stream);

}  // namespace vellumora::platform
