#include "platform/console.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vellumora::platform {

#ifdef _WIN32
Utf8Console::Utf8Console()
{
    // Zero without a console (the window started from the Start menu).
    former_code_page_ = GetConsoleOutputCP();
    if (former_code_page_ != 0 && former_code_page_ != CP_UTF8) {
        SetConsoleOutputCP(CP_UTF8);
    }
}

Utf8Console::~Utf8Console()
{
    if (former_code_page_ != 0 && former_code_page_ != CP_UTF8) {
        SetConsoleOutputCP(former_code_page_);
    }
}
#else
Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;
#endif

}  // namespace vellumora::platform
