#pragma once

#include <string>
#include <vector>

namespace vellumora::cli {

// `vellumora-cli run --steps STEPS.json | --history NAME | --preset NAME --output DIR [options] DOC...`
// `args` are the arguments after "run". Returns the exit status: 0 when every
// document succeeded, 1 when any failed, 2 for a usage error.
int run_command(const std::vector<std::string>& args);

}  // namespace vellumora::cli
