#include "app/stdout_line.h"

#include <cstdio>

namespace vellumora::app {

void write_stdout_line(std::string_view line) noexcept
{
    // A program started without a console has no usable standard output;
    // the results are ignored on purpose, since a log line must never fail
    // the operation that writes it.
    if (std::fwrite(line.data(), 1, line.size(), stdout) == line.size()) {
        (void)std::fputc('\n', stdout);
    }
    (void)std::fflush(stdout);
}

}  // namespace vellumora::app
