#pragma once

#include <string>
#include <vector>

namespace vellumora::platform {

// The program's arguments after its own name, as UTF-8 on every system. On
// Windows they are read again from the wide command line: `argv` holds them
// in the ANSI code page, which the manifest makes UTF-8 only from Windows 10
// version 1903 on; before that a Chinese path on a Western system arrives as
// "????".
std::vector<std::string> program_arguments(int argc, char** argv);

}  // namespace vellumora::platform
