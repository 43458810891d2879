#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// libzip's archive type, without pulling its headers into every user.
struct zip;

namespace vellumora::docx {

// A zip package read whole into memory. Opening refuses what cannot be a
// usable .docx: OLE compound files (how Word stores encrypted documents),
// broken archives and encrypted entries.
class PackageReader {
public:
    // Inflated parts larger than this are refused, so a zip bomb is an error
    // rather than an exhausted machine.
    static constexpr std::uint64_t max_part_size = 512ull * 1024 * 1024;
    // The same for all parts together, against bombs made of many parts.
    static constexpr std::uint64_t max_package_size = 2048ull * 1024 * 1024;

    // Throws vellumora::Error with a readable message.
    static PackageReader open(const std::filesystem::path& path);
    static PackageReader from_bytes(std::string bytes);

    ~PackageReader();
    PackageReader(PackageReader&&) noexcept;
    PackageReader& operator=(PackageReader&&) noexcept;

    // The package's own bytes, held while it is open.
    std::uint64_t stored_size() const;
    std::size_t entry_count() const;
    std::string entry_name(std::size_t index) const;
    // Part names are case-insensitive in a package.
    std::optional<std::size_t> find(std::string_view name) const;
    // The inflated size the directory declares; throws for parts above
    // max_part_size. Reading a part that turns out larger fails, so
    // estimates made from it hold.
    std::uint64_t size(std::size_t index) const;
    // The inflated content; throws for parts above max_part_size.
    std::string read(std::size_t index) const;
    // Inflates the part without keeping it and returns its size: throws for
    // damaged data (CRC mismatch) and for parts above max_part_size.
    std::uint64_t verify(std::size_t index) const;

    zip* handle() const;

private:
    struct State;
    explicit PackageReader(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace vellumora::docx
