#include "processing/output_guard.h"

#include "platform/error.h"
#include "platform/paths.h"

namespace vellumora::processing {

namespace {

std::filesystem::path canonical_form(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? std::filesystem::absolute(path, error).lexically_normal() : canonical;
}

}  // namespace

OutputGuard::OutputGuard(const std::vector<std::string>& inputs)
{
    for (const std::string& input : inputs) {
        try {
            inputs_.insert(canonical_form(platform::path_from_utf8(input)));
        } catch (const Error&) {
            // A path that does not convert names no document this run can
            // open or write; it fails on its own, leaving the others to run.
        }
    }
}

void OutputGuard::check(const std::filesystem::path& input,
                        const std::filesystem::path& output) const
{
    std::error_code error;
    if (std::filesystem::equivalent(input, output, error)) {
        throw Error("输出文件就是输入文件本身，为保护原文件未保存: " +
                    platform::path_to_utf8(output));
    }
    if (inputs_.contains(canonical_form(output))) {
        throw Error("输出文件是本次处理的另一个输入文件，为保护原文件未保存: " +
                    platform::path_to_utf8(output));
    }
}

}  // namespace vellumora::processing
