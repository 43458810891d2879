// One libFuzzer binary per target; VELLUMORA_FUZZ_TARGET names its function.
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vellumora::fuzz::VELLUMORA_FUZZ_TARGET(data, size);
    return 0;
}
