#pragma once

namespace vellumora::platform {

// While it lives, the console shows what the program writes as UTF-8, so
// that Chinese log lines read right in a Windows console of any code page;
// the console's former code page comes back when it ends. Nothing elsewhere,
// where terminals take UTF-8 already.
class Utf8Console {
public:
    Utf8Console();
    ~Utf8Console();
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    [[maybe_unused]] unsigned int former_code_page_ = 0;
};

}  // namespace vellumora::platform
