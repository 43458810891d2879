#pragma once

namespace vellumora::app {

// Loads Qt's own Chinese texts (standard buttons 确定 / 是 / 否 / 取消, the
// choosers) from a "translations" folder beside the program, falling back to
// Qt's installed translations. Needs a QApplication.
void load_qt_translations();

}  // namespace vellumora::app
