#pragma once

#include <cstdio>
#include <string>

namespace vellumora::testing {

// Redirects standard output into a temporary file from construction until
// text() is called, which gives back what was written meanwhile.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    std::string text();

private:
    void restore();

    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

}  // namespace vellumora::testing
