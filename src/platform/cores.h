#pragma once

namespace vellumora::platform {

// The cores this process may run on: on Linux those of its affinity mask
// (taskset, a container's CPU set), elsewhere every core; at least one.
unsigned usable_cores();

}  // namespace vellumora::platform
