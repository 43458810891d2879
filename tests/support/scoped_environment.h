#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vellumora::testing {

// Sets an environment variable to a path (unsets it for nothing) for one
// scope, through the wide-character API on Windows so that Chinese folder
// names arrive intact.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::optional<std::filesystem::path>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::filesystem::path> saved_;
};

}  // namespace vellumora::testing
