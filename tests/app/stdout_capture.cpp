/*
 * Points the descriptor under stdout at a temporary file and keeps a duplicate of the old one;
 * text() puts that back before it reads the file.
 */
#include "stdout_capture.h"

#include <stdexcept>

#ifdef _WIN32
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace vellumora::testing {

StdoutCapture::StdoutCapture() : file_(std::tmpfile())
{
    // Output buffered earlier must leave now, or it would land in the capture.
    std::fflush(stdout);
    saved_ = dup(fileno(stdout));
    if (file_ == nullptr || saved_ < 0 || dup2(fileno(file_), fileno(stdout)) < 0) {
        throw std::runtime_error("cannot redirect standard output");
    }
}

StdoutCapture::~StdoutCapture()
{
    restore();
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void StdoutCapture::restore()
{
    if (saved_ >= 0) {
        std::fflush(stdout);
        dup2(saved_, fileno(stdout));
        close(saved_);
        // Makes a second call do nothing, as when the destructor follows text().
        saved_ = -1;
    }
}

std::string StdoutCapture::text()
{
    restore();
    // The redirected writes moved the offset both descriptors share, so reading starts over.
    std::rewind(file_);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) {
        text.append(buffer, n);
    }
    return text;
}

}  // namespace vellumora::testing
