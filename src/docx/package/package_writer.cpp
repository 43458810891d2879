#include "docx/package/package_writer.h"

#include "docx/package/deflated_entry.h"
#include "docx/package/package_reader.h"
#include "docx/xml/xml_part.h"
#include "platform/atomic_file.h"
#include "platform/error.h"
#include "platform/phase_times.h"
#include "platform/paths.h"

#include <zip.h>

#include <deque>
#include <vector>

namespace vellumora::docx {
namespace {

// 1980-01-01 00:00, the earliest DOS time stamp, as Word itself writes it.
constexpr zip_uint16_t fixed_dos_time = 0;
constexpr zip_uint16_t fixed_dos_date = (1 << 5) | 1;

std::string failure(const std::string& detail) { return "保存文档失败: " + detail; }

}  // namespace

struct PackageWriter::State {
    // An entry to write: deflated content of ours, or an entry of a source
    // package copied as stored.
    struct Entry {
        std::string name;
        const DeflatedEntry* deflated = nullptr;
        const PackageReader* source = nullptr;
        std::size_t index = 0;
    };
    std::vector<Entry> entries;
    // Stable addresses: libzip reads the contents only when the archive is closed.
    std::deque<DeflatedEntry> contents;
    zip_t* archive = nullptr;

    ~State()
    {
        if (archive != nullptr) {
            zip_discard(archive);
        }
    }

    void check(bool ok)
    {
        if (!ok) {
            throw Error(failure(zip_strerror(archive)));
        }
    }

    void add_deflated(const Entry& entry)
    {
        zip_source_t* source = const_cast<DeflatedEntry*>(entry.deflated)->source(archive);
        check(source != nullptr);
        const zip_int64_t index =
            zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            check(false);
        }
        const auto added = static_cast<zip_uint64_t>(index);
        check(zip_set_file_compression(archive, added, ZIP_CM_DEFLATE, 0) == 0);
        check(zip_file_set_dostime(archive, added, fixed_dos_time, fixed_dos_date, 0) == 0);
    }

    void add_copy(const Entry& entry)
    {
        zip_t* from = entry.source->handle();
        zip_stat_t stat;
        if (zip_stat_index(from, entry.index, 0, &stat) != 0) {
            throw Error(failure(zip_strerror(from)));
        }
        zip_source_t* data = zip_source_zip(archive, from, entry.index, ZIP_FL_COMPRESSED, 0, -1);
        check(data != nullptr);
        const zip_int64_t index = zip_file_add(archive, stat.name, data, 0);
        if (index < 0) {
            zip_source_free(data);
            check(false);
        }
        const auto added = static_cast<zip_uint64_t>(index);
        // Naming the entry's own method keeps libzip from recompressing it (it
        // would deflate a stored entry otherwise).
        check(zip_set_file_compression(archive, added, static_cast<zip_int32_t>(stat.comp_method),
                                       0) == 0);
        // libzip stamps an empty entry, such as a folder, with the current
        // time; the input's time keeps the output the same on every run.
        if ((stat.valid & ZIP_STAT_MTIME) != 0) {
            check(zip_file_set_mtime(archive, added, stat.mtime, 0) == 0);
        }
    }
};

PackageWriter::PackageWriter() : state_(std::make_unique<State>()) {}

PackageWriter::~PackageWriter() = default;

void PackageWriter::add(std::string_view name, std::string_view content)
{
    const platform::PhaseTimer timer(platform::Phase::write);
    State& state = *state_;
    state.entries.push_back({std::string(name), &state.contents.emplace_back(content), nullptr, 0});
}

void PackageWriter::add(std::string_view name, const XmlPart& part)
{
    const platform::PhaseTimer timer(platform::Phase::write);
    State& state = *state_;
    const auto write = [&part](XmlSink& out) { part.write(out); };
    state.entries.push_back({std::string(name), &state.contents.emplace_back(write), nullptr, 0});
}

void PackageWriter::add_copy(const PackageReader& source, std::size_t index)
{
    state_->entries.push_back({{}, nullptr, &source, index});
}

void PackageWriter::write(const std::filesystem::path& target)
{
    const platform::PhaseTimer timer(platform::Phase::write);
    State& state = *state_;
    // libzip writes the archive straight into a new file beside the target,
    // which then replaces it: no copy of the whole archive in memory, and a
    // failed write leaves the target as it was.
    const std::filesystem::path temporary = platform::temporary_path_beside(target);
    int error = 0;
    state.archive =
        zip_open(platform::path_to_utf8(temporary).c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (state.archive == nullptr) {
        zip_error_t detail;
        zip_error_init_with_code(&detail, error);
        std::string text = zip_error_strerror(&detail);
        zip_error_fini(&detail);
        throw Error(failure(text));
    }
    for (const State::Entry& entry : state.entries) {
        if (entry.deflated != nullptr) {
            state.add_deflated(entry);
        } else {
            state.add_copy(entry);
        }
    }
    if (zip_close(state.archive) != 0) {
        const std::string detail = zip_strerror(state.archive);
        zip_discard(state.archive);
        state.archive = nullptr;
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw Error(failure(detail));
    }
    state.archive = nullptr;
    try {
        // An output is made again from its input should a power failure
        // damage it; the rename alone keeps a failed write from replacing
        // the old file.
        platform::replace_file(temporary, target);
    } catch (const Error&) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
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
