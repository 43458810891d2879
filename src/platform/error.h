#pragma once

#include "platform/utf8.h"

#include <stdexcept>
#include <string>

namespace vellumora {

// Every failure the core reports carries a readable message; callers put it
// into log lines, reports and message boxes as it stands. A message may
// quote an input's own bytes (a part name, an encoding name), so any that
// are not UTF-8 become U+FFFD here, once for every message.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message)
        : std::runtime_error(platform::replace_invalid_utf8(message))
    {
    }
};

}  // namespace vellumora
