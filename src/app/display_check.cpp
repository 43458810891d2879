/*
 * On Linux, turns three empty or unset environment variables into a message for the user; one that
 * is set suffices for an empty result.
 */
#include "app/display_check.h"

#include <QtGlobal>

namespace vellumora::app {

QString missing_display_reason()
{
#if defined(Q_OS_LINUX)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return QStringLiteral("Vellumora 需要图形桌面: 没有可用的显示 (DISPLAY 未设置)");
    }
#endif
    return {};
}

}  // namespace vellumora::app
