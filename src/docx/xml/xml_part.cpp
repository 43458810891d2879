#include "docx/xml/xml_part.h"

#include "docx/xml/xml_chars.h"
#include "docx/xml/xml_encoding.h"
#include "docx/xml/xml_input.h"
#include "docx/xml/xml_writer.h"
#include "platform/error.h"
#include "platform/phase_times.h"

#include <algorithm>
#include <functional>
#include <cstring>

namespace vellumora::docx {
namespace {

std::string invalid(const std::string& part, const std::string& detail)
{
    return "不是有效的 .docx 文件: " + part + ": " + detail;
}

// pugixml's node and attribute records on a 64-bit machine, and the share
// its 32 KB pages add: what a page leaves unused at its end, and the 4 KB
// page of memory its header adds to each; a test holds the bound to every
// part of the corpus.
constexpr std::uint64_t node_bytes = 64;
constexpr std::uint64_t attribute_bytes = 40;
constexpr std::uint64_t page_overhead_percent = 14;

std::string_view prefix_of(const char* name)
{
    const char* colon = std::strchr(name, ':');
    return colon == nullptr ? std::string_view() : std::string_view(name, colon - name);
}

// "xmlns" declares the default namespace, "xmlns:p" the prefix p.
bool declares(const char* attribute, std::string_view prefix)
{
    if (std::strncmp(attribute, "xmlns", 5) != 0) {
        return false;
    }
    if (prefix.empty()) {
        return attribute[5] == '\0';
    }
    return attribute[5] == ':' && std::string_view(attribute + 6) == prefix;
}

bool is_declaration(const char* attribute)
{
    return std::strncmp(attribute, "xmlns", 5) == 0 &&
           (attribute[5] == '\0' || attribute[5] == ':');
}

// Points a node's name or value at `text`, which the part keeps for as long
// as its tree, rather than copying it there: pugixml takes text it did not
// allocate for text of the parsed bytes, and the shared mark keeps it from
// ever writing later text over it. The field must hold nothing pugixml
// allocated.
template <typename Internal>
void share(Internal* node, char* Internal::*field, const char* text)
{
    node->*field = const_cast<char*>(text);
    node->header |= pugi::impl::xml_memory_page_contents_shared_mask;
}

// Values the part keeps to share: the steps write a few short values (fonts,
// sizes, colours, flags) into many nodes. Longer ones, and any beyond the
// count, are copied into each node.
constexpr std::size_t shared_value_bytes = 64;
constexpr std::size_t shared_value_count = 4096;

constexpr const char* xml_namespace = "http://www.w3.org/XML/1998/namespace";

// At least the number of "<" and of "=" in `text`, in one pass eight bytes
// at a time: a byte of `word ^ pattern` is zero where the pattern's byte
// stands, and each zero byte is flagged (a byte after one may be as well,
// which only makes a count larger).
struct MarkupCounts {
    std::uint64_t opens = 0;
    std::uint64_t equals = 0;
};

MarkupCounts count_markup(std::string_view text)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    constexpr std::uint64_t opens = ones * '<';
    constexpr std::uint64_t equals = ones * '=';
    // The flags are one bit a byte; the multiplication adds them up.
    const auto flagged = [](std::uint64_t x) {
        return ((((x - ones) & ~x & highs) >> 7) * ones) >> 56;
    };
    MarkupCounts counts;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        counts.opens += flagged(word ^ opens);
        counts.equals += flagged(word ^ equals);
    }
    for (; at < text.size(); ++at) {
        counts.opens += text[at] == '<' ? 1 : 0;
        counts.equals += text[at] == '=' ? 1 : 0;
    }
    return counts;
}

}  // namespace

XmlPart::MemoryBound XmlPart::memory_bound(std::string_view bytes)
{
    // Every node but text begins with "<", and every text node ends before
    // one or at the end.
    const MarkupCounts counts = count_markup(bytes);
    const std::uint64_t nodes = 2 * counts.opens + 2;
    const std::uint64_t attributes = counts.equals;
    const std::uint64_t tree =
        (nodes * node_bytes + attributes * attribute_bytes) * (100 + page_overhead_percent) / 100;
    // A part in another encoding is converted, so both forms are held for a while.
    return {bytes.size() + xml_input::conversion_bytes(bytes), tree};
}

XmlPart::XmlPart(std::string name, std::string bytes)
    : name_(std::move(name)), bytes_(std::move(bytes))
{
}

XmlPart::~XmlPart() = default;

std::unique_ptr<XmlPart> XmlPart::parse(std::string name, std::string bytes)
{
    const platform::PhaseTimer timer(platform::Phase::parse);
    std::unique_ptr<XmlPart> part;
    try {
        part.reset(new XmlPart(name, xml_input::to_checked_utf8(std::move(bytes))));
    } catch (const Error& error) {
        throw Error(invalid(name, error.what()));
    }
    std::string& text = part->bytes_;
    // pugixml overwrites a buffer's last byte with its end mark, which would
    // cut a fragment's trailing text short; the string's own terminating
    // zero is given to it as that byte.
    const pugi::xml_parse_result result = part->document_.load_buffer_inplace(
        text.data(), text.size() + 1, xml_input::parse_options, pugi::encoding_utf8);
    if (result.status == pugi::status_out_of_memory) {
        throw Error("文档部件过大，无法处理: " + name);
    }
    if (!result) {
        throw Error(invalid(name, "XML 格式错误 (第 " +
                                      std::to_string(xml_input::line_at(
                                          text, static_cast<std::size_t>(result.offset))) +
                                      " 行: " + result.description() + ")"));
    }
    xml_input::Declarations declarations;
    try {
        declarations = xml_input::check(part->document_);
    } catch (const Error& error) {
        throw Error(invalid(name, error.what()));
    }
    if (const pugi::xml_node declaration = part->document_.first_child();
        declaration.type() == pugi::node_declaration) {
        part->version_ = declaration.attribute("version").value();
        if (const pugi::xml_attribute standalone = declaration.attribute("standalone")) {
            part->standalone_ = std::string_view(standalone.value()) == "yes" ? 1 : 0;
        }
    }
    part->index_declarations(declarations.root, declarations.inner);
    return part;
}

void XmlPart::index_declarations(
    const std::vector<std::pair<std::string_view, std::string_view>>& root,
    const std::vector<std::pair<std::string_view, std::string_view>>& inner)
{
    element_prefix_ = prefix_of(document_.document_element().name());
    element_names_.set_prefix(element_prefix_);
    if (const char* uri = resolve(document_.document_element(), element_prefix_)) {
        ns_uri_ = uri;
    }
    for (const auto& [prefix, uri] : root) {
        if (uri == ns_uri_ && !ns_uri_.empty()) {
            part_prefixes_.emplace_back(prefix);
            if (!has_attribute_prefix_ && !prefix.empty()) {
                attribute_prefix_ = prefix;
                has_attribute_prefix_ = true;
            }
        }
    }
    if (!element_prefix_.empty() && !ns_uri_.empty()) {
        attribute_prefix_ = element_prefix_;
        has_attribute_prefix_ = true;
    }
    attribute_names_.set_prefix(attribute_prefix_);
    has_inner_declarations_ = !inner.empty();
    for (const auto& [prefix, uri] : inner) {
        inner_prefixes_.emplace(prefix);
        const bool part_prefix =
            std::find(part_prefixes_.begin(), part_prefixes_.end(), prefix) != part_prefixes_.end();
        if (part_prefix != (uri == ns_uri_)) {
            varying_prefixes_.emplace(prefix);
        }
    }
    choose_fast_prefix();
}

const char* XmlPart::resolve(pugi::xml_node element, std::string_view prefix) const
{
    if (prefix == "xml") {
        return xml_namespace;
    }
    const pugi::xml_node top = document_.document_element();
    if (has_inner_declarations_) {
        for (pugi::xml_node at = element; at && at != top; at = at.parent()) {
            for (pugi::xml_attribute attribute : at.attributes()) {
                if (declares(attribute.name(), prefix)) {
                    return attribute.value();
                }
            }
        }
    }
    for (pugi::xml_attribute attribute : top.attributes()) {
        if (declares(attribute.name(), prefix)) {
            return attribute.value();
        }
    }
    return nullptr;
}

bool XmlPart::prefix_in_namespace(pugi::xml_node element, std::string_view prefix) const
{
    if (!varying_prefixes_.empty() && varying_prefixes_.find(prefix) != varying_prefixes_.end()) {
        const char* uri = resolve(element, prefix);
        return uri != nullptr && !ns_uri_.empty() && ns_uri_ == uri;
    }
    for (const std::string& part_prefix : part_prefixes_) {
        if (part_prefix == prefix) {
            return true;
        }
    }
    return false;
}

bool XmlPart::mentions(std::string_view word) const
{
    return std::search(bytes_.begin(), bytes_.end(),
                       std::boyer_moore_horspool_searcher(word.begin(), word.end())) != bytes_.end();
}

const char* XmlPart::local_name_slowly(pugi::xml_node element) const
{
    if (element.type() != pugi::node_element) {
        return nullptr;
    }
    const char* name = element.name();
    const char* colon = std::strchr(name, ':');
    const std::string_view prefix =
        colon == nullptr ? std::string_view() : std::string_view(name, colon - name);
    if (!prefix_in_namespace(element, prefix)) {
        return nullptr;
    }
    return colon == nullptr ? name : colon + 1;
}

const char* XmlPart::local_name_slowly(pugi::xml_node element, pugi::xml_attribute attribute) const
{
    const char* name = attribute.name();
    const char* colon = std::strchr(name, ':');
    // An attribute without a prefix is in no namespace.
    if (colon == nullptr || !prefix_in_namespace(element, std::string_view(name, colon - name))) {
        return nullptr;
    }
    return colon + 1;
}

void XmlPart::choose_fast_prefix()
{
    fast_prefix_.clear();
    if (part_prefixes_.size() == 1 && !part_prefixes_[0].empty() && varying_prefixes_.empty()) {
        fast_prefix_ = part_prefixes_[0] + ":";
    }
}

void XmlPart::declare(pugi::xml_node element, const std::string& prefix, const std::string& uri)
{
    const std::string name = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
    element.append_attribute(name.c_str()).set_value(uri.c_str());
    if (element != document_.document_element()) {
        has_inner_declarations_ = true;
        inner_prefixes_.insert(prefix);
        varying_prefixes_.insert(prefix);
    }
    choose_fast_prefix();
}

void XmlPart::set_value(pugi::xml_attribute attribute, std::string_view value)
{
    const char* const* kept = value.size() <= shared_value_bytes ? values_.find(value) : nullptr;
    if (kept == nullptr && value.size() <= shared_value_bytes && values_.size() < shared_value_count) {
        std::string repaired;
        const std::string& text = value_texts_.emplace_back(xml_safe(value, repaired));
        values_.insert(value, text.c_str());
        kept = values_.find(value);
    }
    if (kept == nullptr) {
        std::string repaired;
        const std::string_view text = xml_safe(value, repaired);
        attribute.set_value(text.data(), text.size());
        return;
    }
    // An empty value frees what pugixml allocated for the one before.
    attribute.set_value("");
    share(attribute.internal_object(), &pugi::xml_attribute_struct::value, *kept);
}

const char* XmlPart::Names::qualified(std::string_view local)
{
    if (const char* const* found = names_.find(local)) {
        return *found;
    }
    std::string& name = qualified_.emplace_back(prefix_);
    if (!name.empty()) {
        name += ':';
    }
    name += local;
    names_.insert(local, name.c_str());
    return name.c_str();
}

void XmlPart::Names::set_prefix(std::string_view prefix)
{
    prefix_ = prefix;
    names_.clear();
    qualified_.clear();
}

void XmlPart::name_element(pugi::xml_node element, std::string_view local)
{
    share(element.internal_object(), &pugi::xml_node_struct::name, element_names_.qualified(local));
    if (!varying_prefixes_.empty() &&
        varying_prefixes_.find(element_prefix_) != varying_prefixes_.end() &&
        !prefix_in_namespace(element, element_prefix_)) {
        declare(element, element_prefix_, ns_uri_);
    }
}

pugi::xml_attribute XmlPart::append_attribute(pugi::xml_node element, std::string_view local)
{
    if (!has_attribute_prefix_) {
        // A part whose root uses a default namespace gets a prefix for its
        // attributes, which never take a default namespace.
        std::string prefix = "w";
        for (int suffix = 0; resolve(document_.document_element(), prefix) != nullptr ||
                             inner_prefixes_.find(prefix) != inner_prefixes_.end();
             ++suffix) {
            prefix = "w" + std::to_string(suffix);
        }
        part_prefixes_.push_back(prefix);
        declare(document_.document_element(), prefix, ns_uri_);
        attribute_prefix_ = prefix;
        has_attribute_prefix_ = true;
        attribute_names_.set_prefix(attribute_prefix_);
    }
    if (!varying_prefixes_.empty() &&
        varying_prefixes_.find(attribute_prefix_) != varying_prefixes_.end() &&
        !prefix_in_namespace(element, attribute_prefix_)) {
        declare(element, attribute_prefix_, ns_uri_);
    }
    const pugi::xml_attribute attribute = element.append_attribute("");
    share(attribute.internal_object(), &pugi::xml_attribute_struct::name,
          attribute_names_.qualified(local));
    return attribute;
}

XmlPart::Declarations XmlPart::inner_declarations(pugi::xml_node node) const
{
    Declarations found;
    if (!has_inner_declarations_) {
        return found;
    }
    const pugi::xml_node top = document_.document_element();
    for (pugi::xml_node at = node; at && at != top; at = at.parent()) {
        for (pugi::xml_attribute attribute : at.attributes()) {
            if (!is_declaration(attribute.name())) {
                continue;
            }
            const char* name = attribute.name();
            const std::string prefix = name[5] == ':' ? name + 6 : "";
            const bool shadowed = std::any_of(found.begin(), found.end(), [&](const auto& binding) {
                return binding.first == prefix;
            });
            if (!shadowed) {
                found.emplace_back(prefix, attribute.value());
            }
        }
    }
    return found;
}

void XmlPart::keep_declarations(pugi::xml_node moved, const Declarations& before)
{
    if (moved.type() != pugi::node_element) {
        return;
    }
    for (const auto& [prefix, uri] : before) {
        const char* now = resolve(moved, prefix);
        if (now == nullptr || uri != now) {
            declare(moved, prefix, uri);
        }
    }
}

void XmlPart::write(XmlSink& out) const { write_xml(document_, version_, standalone_, out); }

std::string XmlPart::serialise() const
{
    struct Text final : XmlSink {
        std::string text;
        void write(std::string_view piece) override { text += piece; }
    } out;
    // Rewritten parts keep about their size; one allocation holds most.
    out.text.reserve(bytes_.size() + bytes_.size() / 16 + 256);
    write(out);
    return std::move(out.text);
}

}  // namespace vellumora::docx
