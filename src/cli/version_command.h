#pragma once

namespace vellumora::cli {

// `vellumora-cli --version`: the version and the configuration folder this
// copy uses, the one the window uses too. Returns the exit status, 0.
int version_command();

}  // namespace vellumora::cli
