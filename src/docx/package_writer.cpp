#include "docx/package_writer.h"

#include "docx/deflated_entry.h"
#include "docx/package_reader.h"
#include "platform/atomic_file.h"
#include "platform/error.h"

#include <zip.h>

#include <deque>

namespace vellumora::docx {
namespace {

// 1980-01-01 00:00, the earliest DOS time stamp, as Word itself writes it.
constexpr zip_uint16_t fixed_dos_time = 0;
constexpr zip_uint16_t fixed_dos_date = (1 << 5) | 1;

std::string failure(const std::string& detail) { return "保存文档失败: " + detail; }

}  // namespace

struct PackageWriter::State {
    zip_source_t* buffer = nullptr;
    zip_t* archive = nullptr;
    // libzip reads the added contents only when the archive is closed.
    std::deque<DeflatedEntry> contents;

    ~State()
    {
        if (archive != nullptr) {
            zip_discard(archive);
        }
        if (buffer != nullptr) {
            zip_source_free(buffer);
        }
    }

    void check(bool ok)
    {
        if (!ok) {
            throw Error(failure(zip_strerror(archive)));
        }
    }
};

PackageWriter::PackageWriter() : state_(std::make_unique<State>())
{
    zip_error_t error;
    zip_error_init(&error);
    state_->buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (state_->buffer != nullptr) {
        // Kept beyond zip_close, which is when it receives the finished archive.
        zip_source_keep(state_->buffer);
        state_->archive = zip_open_from_source(state_->buffer, ZIP_TRUNCATE, &error);
    }
    if (state_->archive == nullptr) {
        std::string detail = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw Error(failure(detail));
    }
    zip_error_fini(&error);
}

PackageWriter::~PackageWriter() = default;

void PackageWriter::add(std::string_view name, std::string_view content)
{
    State& state = *state_;
    zip_source_t* source = state.contents.emplace_back(content).source(state.archive);
    state.check(source != nullptr);
    const zip_int64_t index =
        zip_file_add(state.archive, std::string(name).c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        state.check(false);
    }
    const auto entry = static_cast<zip_uint64_t>(index);
    state.check(zip_set_file_compression(state.archive, entry, ZIP_CM_DEFLATE, 0) == 0);
    state.check(zip_file_set_dostime(state.archive, entry, fixed_dos_time, fixed_dos_date, 0) == 0);
}

void PackageWriter::add_copy(const PackageReader& source, std::size_t index)
{
    State& state = *state_;
    zip_stat_t stat;
    if (zip_stat_index(source.handle(), index, 0, &stat) != 0) {
        throw Error(failure(zip_strerror(source.handle())));
    }
    zip_source_t* data =
        zip_source_zip(state.archive, source.handle(), index, ZIP_FL_COMPRESSED, 0, -1);
    state.check(data != nullptr);
    const zip_int64_t added = zip_file_add(state.archive, stat.name, data, 0);
    if (added < 0) {
        zip_source_free(data);
        state.check(false);
    }
    const auto entry = static_cast<zip_uint64_t>(added);
    // Naming the entry's own method keeps libzip from recompressing it (it
    // would deflate a stored entry otherwise).
    state.check(zip_set_file_compression(state.archive, entry,
                                         static_cast<zip_int32_t>(stat.comp_method), 0) == 0);
    // libzip stamps an empty entry, such as a folder, with the current time;
    // the input's time keeps the output the same on every run.
    if ((stat.valid & ZIP_STAT_MTIME) != 0) {
        state.check(zip_file_set_mtime(state.archive, entry, stat.mtime, 0) == 0);
    }
}

void PackageWriter::write(const std::filesystem::path& target)
{
    State& state = *state_;
    state.check(zip_close(state.archive) == 0);
    state.archive = nullptr;

    zip_source_t* buffer = state.buffer;
    zip_stat_t stat;
    if (zip_source_stat(buffer, &stat) != 0 || zip_source_open(buffer) != 0) {
        throw Error(failure(zip_error_strerror(zip_source_error(buffer))));
    }
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t got = zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) {
        throw Error(failure(zip_error_strerror(zip_source_error(buffer))));
    }
    // An output is made again from its input should a power failure damage
    // it; the rename alone keeps a failed write from replacing the old file.
    platform::write_file_atomically(target, bytes, platform::Sync::skip);
}

void write_package(const std::filesystem::path& target,
                   const std::vector<std::pair<std::string, std::string>>& entries)
{
    PackageWriter writer;
    for (const auto& [name, content] : entries) {
        writer.add(name, content);
    }
    writer.write(target);
}

}  // namespace vellumora::docx
