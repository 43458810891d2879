#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellumora::docx {

class PackageReader;
class XmlPart;

// Collects the entries of a zip package and writes it atomically, straight
// into a file beside the target that then replaces it. Output is
// deterministic: new entries carry a fixed time stamp and are deflated at a
// fixed level, and entries keep the order in which they were added.
class PackageWriter {
public:
    PackageWriter();
    ~PackageWriter();
    PackageWriter(const PackageWriter&) = delete;
    PackageWriter& operator=(const PackageWriter&) = delete;

    // A new entry, deflated at once.
    void add(std::string_view name, std::string_view content);
    // A part written out and deflated at once, piece by piece as it is
    // written: the text of the whole part is never held.
    void add(std::string_view name, const XmlPart& part);
    // An entry of `source` copied as it is stored, without inflating and
    // deflating it again. `source` must outlive write().
    void add_copy(const PackageReader& source, std::size_t index);

    // Finishes the package and replaces `target` with it through a temporary
    // file beside it. Throws vellumora::Error; `target` is untouched then.
    // The writer cannot be used afterwards.
    void write(const std::filesystem::path& target);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A package made of the given (entry name, content) pairs, in this order.
void write_package(const std::filesystem::path& target,
                   const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace vellumora::docx
