#pragma once

#include <stdexcept>
#include <string>

namespace vellumora {

// Every failure the core reports carries a readable message; callers put it
// into log lines and message boxes as it stands.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vellumora
