/*
 * Returns the text of the VELLUMORA_VERSION macro as a string view.
 */
#include "platform/version.h"

namespace vellumora::platform {

std::string_view program_version() { return VELLUMORA_VERSION; }

}  // namespace vellumora::platform
