/*
 * Changes an environment variable for the lifetime of an object, then restores the earlier value,
 * or unsets the variable if it had none.
 */
#include "support/scoped_environment.h"

#include "platform/environment.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace vellumora::testing {
namespace {

void set_environment(const std::string& name, const std::optional<std::filesystem::path>& value)
{
#ifdef _WIN32
    // Widens char by char, which suits ASCII names only.
    const std::wstring wide_name(name.begin(), name.end());
    SetEnvironmentVariableW(wide_name.c_str(), value ? value->c_str() : nullptr);
#else
    value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
#endif
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(const char* name,
                                     const std::optional<std::filesystem::path>& value)
    : name_(name), saved_(platform::environment_path(name))
{
    // The initialiser list has already saved the old value; setting first would lose it.
    set_environment(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() { set_environment(name_, saved_); }

}  // namespace vellumora::testing
