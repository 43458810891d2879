// vellumora-bare-docx: the yardstick for the document engine. It does what any
// program that edits a .docx through a whole-part DOM must do at the least:
// parse document.xml and styles.xml with libxml2, serialise them again, and
// copy every other entry of the package as its stored, compressed bytes.
// No step runs. Usage: vellumora-bare-docx OUTPUT_DIR FILE...
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool is_rewritten(std::string_view name)
{
    // The whole entry name must match, case included, so a header, a footer or a
    // "customXml/styles.xml" is copied as stored and never parsed.
    return name == "word/document.xml" || name == "word/styles.xml";
}

std::vector<char> read_entry(zip_t* archive, zip_uint64_t index)
{
    zip_stat_t stat;
    zip_stat_index(archive, index, 0, &stat);
    // The buffer has the entry's uncompressed size, so a single read has to fill it exactly.
    std::vector<char> bytes(stat.size);
    // The deleter closes the entry on the throw below as well as on the normal return.
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive, index, 0),
                                                            zip_fclose);
    // Both sides are compared as signed numbers, so the -1 that zip_fread gives on an error counts
    // as a failed read just as a short count does.
    if (!file || zip_fread(file.get(), bytes.data(), bytes.size()) !=
                     static_cast<zip_int64_t>(bytes.size())) {
        throw std::runtime_error("cannot read an entry");
    }
    return bytes;
}

// The serialised text comes from libxml2's own allocator, so it must go back through xmlFree and
// not through delete.
struct XmlFree {
    void operator()(xmlChar* buffer) const { xmlFree(buffer); }
};
using XmlBuffer = std::unique_ptr<xmlChar, XmlFree>;

// Parses and serialises one part.
std::pair<XmlBuffer, int> round_trip(const std::vector<char>& bytes)
{
    // With no encoding passed, the parser takes it from the XML itself, and XML_PARSE_NONET keeps
    // it from fetching anything over the network.
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_COMPACT);
    if (doc == nullptr) {
        throw std::runtime_error("malformed XML");
    }
    xmlChar* out = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc, &out, &size, "UTF-8");
    // The dump is a separate allocation, so the tree can go before the text is used, and only one
    // of the two stays in memory per part.
    xmlFreeDoc(doc);
    return {XmlBuffer(out), size};
}

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

void copy_package(const fs::path& input, const fs::path& output)
{
    int error = 0;
    Archive source(zip_open(input.c_str(), ZIP_RDONLY, &error), zip_discard);
    if (!source) {
        throw std::runtime_error("cannot open the package");
    }
    // Until the archive is closed nothing is final: when an exception leaves this function, the
    // deleter discards the pending changes instead of writing them.
    Archive target(zip_open(output.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error), zip_discard);
    if (!target) {
        throw std::runtime_error("cannot create the output");
    }
    std::vector<XmlBuffer> buffers;  // libzip reads them only when it closes
    const zip_int64_t count = zip_get_num_entries(source.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const std::string name = zip_get_name(source.get(), index, 0);
        zip_source_t* data = nullptr;
        if (is_rewritten(name)) {
            auto [xml, size] = round_trip(read_entry(source.get(), index));
            // The last argument, 0, leaves ownership with the XmlBuffer, so libzip will not free
            // the memory itself.
            data = zip_source_buffer(target.get(), xml.get(), static_cast<zip_uint64_t>(size), 0);
            // Moving the pointer does not move the text, so the address given to libzip stays
            // valid even when the vector grows.
            buffers.push_back(std::move(xml));
        } else {
            // ZIP_FL_COMPRESSED passes the raw deflated bytes through with no inflating or
            // deflating; 0 and -1 select the entry from its start to its end.
            data = zip_source_zip(target.get(), source.get(), index, ZIP_FL_COMPRESSED, 0, -1);
        }
        const zip_int64_t added = zip_file_add(target.get(), name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (added < 0) {
            // A successful zip_file_add takes over the source, so it is freed here only when
            // adding fails.
            zip_source_free(data);
            throw std::runtime_error("cannot add an entry");
        }
        if (is_rewritten(name)) {
            zip_set_file_compression(target.get(), static_cast<zip_uint64_t>(added), ZIP_CM_DEFLATE,
                                     6);
        }
    }
    // The entries are read, deflated and written during this call, so the source archive and the
    // buffers must still be alive here.
    if (zip_close(target.get()) != 0) {
        throw std::runtime_error("cannot write the output");
    }
    // A successful zip_close has already freed the handle; without the release the deleter would
    // free it a second time.
    target.release();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: vellumora-bare-docx OUTPUT_DIR FILE...\n", stderr);
        return 2;
    }
    const fs::path output = argv[1];
    fs::create_directories(output);
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        const fs::path input = argv[i];
        try {
            // Only the file name is kept, so a/x.docx and b/x.docx would both go to
            // OUTPUT_DIR/x.docx; inputs need distinct names.
            copy_package(input, output / input.filename());
        } catch (const std::exception& e) {
            // One failed file is reported and the rest still run; the failure shows in the exit
            // code, 1.
            std::fprintf(stderr, "%s: %s\n", argv[i], e.what());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
