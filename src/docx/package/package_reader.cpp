#include "docx/package/package_reader.h"

#include "platform/error.h"
#include "platform/file_access.h"
#include "platform/phase_times.h"
#include "platform/paths.h"
#include "platform/thread_cache.h"

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <vector>

namespace vellumora::docx {
namespace {

constexpr std::string_view ole_signature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};

const char* const encrypted_message = "文档已加密，无法处理";
const char* const too_large_message = "文档过大，无法处理";

std::string invalid(const std::string& detail) { return "不是有效的 .docx 文件: " + detail; }

std::string zip_error_text(zip_error_t* error)
{
    std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}

// Part names are compared without regard to ASCII case, so a package that
// holds a name twice, in any case, has two parts where one is read: a
// preview would show one and the save would stumble on the other.
void refuse_duplicate_names(const std::vector<std::string>& names)
{
    std::vector<std::pair<std::string, std::size_t>> folded;
    folded.reserve(names.size());
    for (std::size_t index = 0; index < names.size(); ++index) {
        std::string name = names[index];
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
            return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        });
        folded.emplace_back(std::move(name), index);
    }
    std::sort(folded.begin(), folded.end());
    const auto twice = std::adjacent_find(folded.begin(), folded.end(),
                                          [](auto& a, auto& b) { return a.first == b.first; });
    if (twice != folded.end()) {
        throw Error(invalid("部件名称重复: " + names[twice->second]));
    }
}

}  // namespace

struct PackageReader::State {
    // libzip reads straight from this buffer for the archive's whole life.
    std::string bytes;
    zip_t* archive = nullptr;

    ~State()
    {
        if (archive != nullptr) {
            zip_discard(archive);
        }
    }
};

PackageReader::PackageReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
PackageReader::~PackageReader() = default;
PackageReader::PackageReader(PackageReader&&) noexcept = default;
PackageReader& PackageReader::operator=(PackageReader&&) noexcept = default;

PackageReader PackageReader::open(const std::filesystem::path& path)
{
    // An ifstream on a path reaches Chinese file names on Windows as well.
    // A folder opens as a stream too, with a nonsensical size.
    std::error_code ignored;
    std::ifstream in;
    if (std::filesystem::is_regular_file(path, ignored)) {
        in.open(path, std::ios::binary);
    }
    if (!in.is_open()) {
        throw Error("无法打开文件: " + platform::path_to_utf8(path) + ": " +
                    platform::unreadable_reason(path));
    }
    std::string bytes;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.read(bytes.data(), size);
    }
    if (!in) {
        throw Error("无法读取文件: " + platform::path_to_utf8(path));
    }
    return from_bytes(std::move(bytes));
}

PackageReader PackageReader::from_bytes(std::string bytes)
{
    if (std::string_view(bytes).substr(0, ole_signature.size()) == ole_signature) {
        throw Error(encrypted_message);
    }
    // libzip would take an empty file for an empty archive.
    if (bytes.empty()) {
        throw Error(invalid("文件为空"));
    }
    auto state = std::make_unique<State>();
    state->bytes = std::move(bytes);

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(state->bytes.data(), state->bytes.size(), 0, &error);
    if (source == nullptr) {
        throw Error(invalid(zip_error_text(&error)));
    }
    state->archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (state->archive == nullptr) {
        zip_source_free(source);
        throw Error(invalid(zip_error_text(&error)));
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(state->archive, 0);
    std::uint64_t declared = 0;
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        if (zip_stat_index(state->archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0) {
            throw Error(invalid(zip_strerror(state->archive)));
        }
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 &&
            stat.encryption_method != ZIP_EM_NONE) {
            throw Error(encrypted_message);
        }
        // An entry libzip cannot inflate it cannot copy into the output
        // either, even an empty one: refused now, not when saving.
        if ((stat.valid & ZIP_STAT_COMP_METHOD) != 0 &&
            zip_compression_method_supported(stat.comp_method, 0) == 0) {
            throw Error(invalid(std::string((stat.valid & ZIP_STAT_NAME) != 0 ? stat.name : "") +
                                ": 不支持的压缩方式"));
        }
        declared += stat.size;
        names.emplace_back((stat.valid & ZIP_STAT_NAME) != 0 ? stat.name : "");
    }
    if (declared > max_package_size) {
        throw Error(too_large_message);
    }
    refuse_duplicate_names(names);
    return PackageReader(std::move(state));
}

std::uint64_t PackageReader::stored_size() const { return state_->bytes.size(); }

std::size_t PackageReader::entry_count() const
{
    return static_cast<std::size_t>(zip_get_num_entries(state_->archive, 0));
}

std::string PackageReader::entry_name(std::size_t index) const
{
    const char* name = zip_get_name(state_->archive, index, 0);
    if (name == nullptr) {
        throw Error(invalid(zip_strerror(state_->archive)));
    }
    return name;
}

std::optional<std::size_t> PackageReader::find(std::string_view name) const
{
    const std::string wanted(name);
    const zip_int64_t index = zip_name_locate(state_->archive, wanted.c_str(), ZIP_FL_NOCASE);
    if (index < 0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(index);
}

namespace {

std::string part_too_large(const std::string& name, std::uint64_t size)
{
    return "文档部件过大，无法处理: " + name + " (" + std::to_string(size) + " 字节)";
}

// The stored bytes of an entry, as they stand in the archive.
std::string stored_bytes(zip_t* archive, std::size_t index, const std::string& name,
                         std::uint64_t size)
{
    zip_file_t* file = zip_fopen_index(archive, index, ZIP_FL_COMPRESSED);
    if (file == nullptr) {
        throw Error(invalid(name + ": " + zip_strerror(archive)));
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const zip_int64_t got = zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file);
    if (got < 0 || static_cast<std::uint64_t>(got) != size) {
        throw Error(invalid(name + ": " + zip_strerror(archive)));
    }
    return bytes;
}

// Each thread keeps one decompressor.
libdeflate_decompressor& thread_decompressor()
{
    thread_local platform::ThreadCacheSlot slot([](void* decompressor) {
        libdeflate_free_decompressor(static_cast<libdeflate_decompressor*>(decompressor));
    });
    if (slot.get() == nullptr) {
        slot.set(libdeflate_alloc_decompressor());
        if (slot.get() == nullptr) {
            throw Error("内存不足");
        }
    }
    return *static_cast<libdeflate_decompressor*>(slot.get());
}

// A deflated or stored entry inflated and checked against its CRC by
// libdeflate, several times as fast as zlib through libzip; std::nullopt
// for entries libdeflate cannot take (other methods, unknown sizes).
std::optional<std::string> read_with_libdeflate(zip_t* archive, std::size_t index,
                                                const std::string& name, const zip_stat_t& stat)
{
    constexpr zip_uint64_t needed =
        ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
    if ((stat.valid & needed) != needed ||
        (stat.comp_method != ZIP_CM_DEFLATE && stat.comp_method != ZIP_CM_STORE)) {
        return std::nullopt;
    }
    std::string stored = stored_bytes(archive, index, name, stat.comp_size);
    std::string content;
    if (stat.comp_method == ZIP_CM_STORE) {
        if (stat.comp_size != stat.size) {
            throw Error(invalid(name + ": 内容与目录记载的大小不符"));
        }
        content = std::move(stored);
    } else {
        content.resize(static_cast<std::size_t>(stat.size));
        // The declared size is the output's whole room: data that inflates
        // to more, or less, is damaged.
        if (libdeflate_deflate_decompress(&thread_decompressor(), stored.data(), stored.size(),
                                          content.data(), content.size(),
                                          nullptr) != LIBDEFLATE_SUCCESS) {
            throw Error(invalid(name + ": 压缩数据已损坏"));
        }
    }
    if (libdeflate_crc32(0, content.data(), content.size()) != stat.crc) {
        throw Error(invalid(name + ": CRC 校验失败"));
    }
    return content;
}

// Reads an entry through to its end, so that its CRC is checked, and
// returns the number of bytes read; the content goes to `content` unless
// that is null.
std::uint64_t read_entry(zip_t* archive, std::uint64_t package_size, std::size_t index,
                         const std::string& name, std::string* content)
{
    zip_stat_t stat;
    if (zip_stat_index(archive, index, 0, &stat) != 0) {
        throw Error(invalid(name + ": " + zip_strerror(archive)));
    }
    const bool sized = (stat.valid & ZIP_STAT_SIZE) != 0;
    if (sized && stat.size > PackageReader::max_part_size) {
        throw Error(part_too_large(name, stat.size));
    }
    // Sizes in the directory may lie: stored bytes beyond the package, or an
    // inflated size deflate cannot reach from them, mean a damaged entry
    // rather than memory to set aside.
    constexpr std::uint64_t max_deflate_ratio = 1032;
    constexpr zip_uint64_t sizes = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
    if ((stat.valid & sizes) == sizes &&
        (stat.comp_size > package_size ||
         (stat.comp_method == ZIP_CM_DEFLATE &&
          stat.size > stat.comp_size * max_deflate_ratio + 1024))) {
        throw Error(invalid(name + ": 目录记载的大小不可能"));
    }
    // A part only checked is inflated a piece at a time when large, so that
    // a copied video does not take its whole size in memory.
    constexpr std::uint64_t checked_whole = 4ull << 20;
    std::optional<std::string> inflated;
    if (content != nullptr || (sized && stat.size <= checked_whole)) {
        inflated = read_with_libdeflate(archive, index, name, stat);
    }
    if (inflated) {
        const std::uint64_t size = inflated->size();
        if (content != nullptr) {
            *content = std::move(*inflated);
        }
        return size;
    }
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (file == nullptr) {
        throw Error(invalid(name + ": " + zip_strerror(archive)));
    }
    std::uint64_t total = 0;
    if (content != nullptr) {
        content->reserve(static_cast<std::size_t>(stat.size));
    }
    char buffer[1 << 16];
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) {
            std::string detail = zip_error_strerror(zip_file_get_error(file));
            zip_fclose(file);
            throw Error(invalid(name + ": " + detail));
        }
        if (got == 0) {
            break;
        }
        total += static_cast<std::uint64_t>(got);
        if (content != nullptr) {
            content->append(buffer, static_cast<std::size_t>(got));
        }
        if (sized && total > stat.size) {
            zip_fclose(file);
            throw Error(invalid(name + ": 内容比目录记载的大小更长"));
        }
        // Without a declared size, stop inflating past the cap anyway.
        if (total > PackageReader::max_part_size) {
            zip_fclose(file);
            throw Error("文档部件过大，无法处理: " + name);
        }
    }
    if (zip_fclose(file) != 0) {
        throw Error(invalid(name + ": " + zip_strerror(archive)));
    }
    if (sized && total != stat.size) {
        throw Error(invalid(name + ": 内容比目录记载的大小更短"));
    }
    return total;
}

}  // namespace

std::uint64_t PackageReader::size(std::size_t index) const
{
    zip_stat_t stat;
    if (zip_stat_index(state_->archive, index, 0, &stat) != 0 ||
        (stat.valid & ZIP_STAT_SIZE) == 0) {
        throw Error(invalid(entry_name(index) + ": " + zip_strerror(state_->archive)));
    }
    if (stat.size > max_part_size) {
        throw Error(part_too_large(entry_name(index), stat.size));
    }
    return stat.size;
}

std::string PackageReader::read(std::size_t index) const
{
    const platform::PhaseTimer timer(platform::Phase::read);
    std::string content;
    read_entry(state_->archive, stored_size(), index, entry_name(index), &content);
    return content;
}

std::uint64_t PackageReader::verify(std::size_t index) const
{
    return read_entry(state_->archive, stored_size(), index, entry_name(index), nullptr);
}

zip* PackageReader::handle() const { return state_->archive; }

}  // namespace vellumora::docx
