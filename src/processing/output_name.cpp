/*
 * Splits a file name into stem and extension, and rejects names that could not stand as a single
 * file in a folder.
 */
#include "processing/output_name.h"

#include "platform/error.h"

namespace vellumora::processing {

FileNameParts split_file_name(std::string_view file_name)
{
    const std::size_t first_non_dot = file_name.find_first_not_of('.');
    const std::size_t last_dot = file_name.rfind('.');
    // "a.tar.gz" splits into "a.tar" and ".gz". In "..a" the last dot, at 1, lies before the first
    // other character, at 2, so the whole name is the stem.
    if (first_non_dot == std::string_view::npos || last_dot == std::string_view::npos ||
        last_dot < first_non_dot) {
        return {std::string(file_name), {}};
    }
    return {std::string(file_name.substr(0, last_dot)), std::string(file_name.substr(last_dot))};
}

void check_output_name(const std::string& output_name)
{
    if (output_name.empty() || output_name == "." || output_name == "..") {
        throw Error("输出文件名无效: '" + output_name + "'");
    }
#ifdef _WIN32
    // The explicit length keeps the NUL in the set; built from the literal alone, the view would
    // end before it.
    constexpr std::string_view forbidden("/\\:\0", 4);
#else
    constexpr std::string_view forbidden("/\\\0", 3);
#endif
    if (output_name.find_first_of(forbidden) != std::string::npos) {
        throw Error("输出文件名含有路径分隔符，已拒绝写到输出文件夹之外: '" + output_name + "'");
    }
}

}  // namespace vellumora::processing
