/*
 * Checks a saved package in two ways: its XML parts must parse with libxml2, and its entry names
 * must not clash when unpacked. Parts whose content equals the input's are passed over, so only
 * new or changed ones reach the parser. Parser errors arrive through a callback that fills a
 * Check, and the first one that counts becomes the returned message. Exceptions from opening or
 * reading the output are left to the caller.
 */
#include "well_formed.h"

#include "docx/package/package_reader.h"
#include "platform/error.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <mutex>
#include <vector>

namespace vellumora::fuzz {
namespace {

struct Check {
    bool broken = false;
    std::string detail;
};

void record_error(void* context, xmlErrorPtr error)
{
    auto* check = static_cast<Check*>(context);
    // Every namespace error counts (a QName that does not parse, a prefix
    // bound to nothing, an attribute twice); a namespace name that is no
    // URI, which libxml2 reports as an error too, is only a warning's worth.
    const bool fatal = error->level == XML_ERR_FATAL ||
                       (error->domain == XML_FROM_NAMESPACE && error->level >= XML_ERR_ERROR &&
                        error->code != XML_WAR_NS_URI && error->code != XML_WAR_NS_URI_RELATIVE);
    // Only the first error is kept, as later ones are often just its consequences.
    if (fatal && !check->broken) {
        check->broken = true;
        check->detail = "line " + std::to_string(error->line) + ": " +
                        (error->message != nullptr ? error->message : "");
    }
}

bool is_xml_part(std::string_view name)
{
    return name.ends_with(".xml") || name.ends_with(".rels");
}

}  // namespace

std::optional<std::string> xml_fault(std::string_view xml)
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
    if (xml.size() > static_cast<std::size_t>(INT_MAX)) {
        return "too large for libxml2";
    }
    // A handler without callbacks: the parser checks everything, keeps nothing.
    xmlSAXHandler handler{};
    // libxml2 calls serror only when the handler carries this SAX2 mark.
    handler.initialized = XML_SAX2_MAGIC;
    handler.serror = record_error;
    xmlParserCtxtPtr parser = xmlCreateMemoryParserCtxt(xml.data(), static_cast<int>(xml.size()));
    if (parser == nullptr) {
        return "libxml2 could not start";
    }
    Check check;
    *parser->sax = handler;
    // userData is what record_error receives as its context, so it must be set before parsing
    // starts, and check must outlive the parse.
    parser->userData = &check;
    xmlCtxtUseOptions(parser, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlParseDocument(parser);
    // Covers a parse that failed without a recorded error. The reverse also occurs: a namespace
    // error can leave wellFormed set, which is why broken decides the result.
    if (parser->wellFormed == 0 && !check.broken) {
        check.broken = true;
        check.detail = "not well-formed";
    }
    xmlFreeParserCtxt(parser);
    if (check.broken) {
        return check.detail;
    }
    return std::nullopt;
}

std::optional<std::string> rewritten_part_fault(const std::filesystem::path& input,
                                                const std::filesystem::path& output)
{
    const docx::PackageReader before = docx::PackageReader::open(input);
    const docx::PackageReader after = docx::PackageReader::open(output);
    for (std::size_t index = 0; index < after.entry_count(); ++index) {
        const std::string name = after.entry_name(index);
        if (!is_xml_part(name)) {
            continue;
        }
        const std::string written = after.read(index);
        // Compares unpacked content, so a part that was merely compressed anew still counts as
        // unchanged. A part the input lacks goes straight to the parser.
        if (const auto original = before.find(name)) {
            // A damaged part of the input may be copied as stored; it is
            // the input's business, not a part we wrote.
            try {
                if (before.read(*original) == written) {
                    continue;
                }
            } catch (const Error&) {
                continue;
            }
        }
        if (auto fault = xml_fault(written)) {
            return name + ": " + *fault;
        }
    }
    return std::nullopt;
}

std::optional<std::string> entry_name_fault(const std::filesystem::path& output)
{
    const docx::PackageReader package = docx::PackageReader::open(output);
    std::vector<std::string> names;
    for (std::size_t index = 0; index < package.entry_count(); ++index) {
        std::string name = package.entry_name(index);
        // Names are compared in lower case, as on file systems that ignore case, so "Word" clashes
        // with "word/document.xml"; the message shows the lowered names.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string folder = name + "/";
        // Finds a name used both as a file and as a folder. Names below the folder sort together
        // from this point, so looking at one is enough. The next neighbour would not do: "word-a"
        // sorts between "word" and "word/document.xml", because "-" comes before "/".
        const auto inside = std::lower_bound(names.begin(), names.end(), folder);
        if (inside != names.end() && inside->starts_with(folder)) {
            return name + " and " + *inside;
        }
    }
    return std::nullopt;
}

}  // namespace vellumora::fuzz
