#include "docx/document.h"

#include "docx/memory_budget.h"
#include "docx/package_reader.h"
#include "docx/package_writer.h"
#include "docx/relationships.h"
#include "docx/style_names.h"
#include "docx/wml.h"
#include "docx/xml_part.h"

#include <libxml/tree.h>

#include <algorithm>
#include <initializer_list>
#include <unordered_map>
#include <vector>

namespace vellumora::docx {
namespace {

std::string invalid(const std::string& detail) { return "不是有效的 .docx 文件: " + detail; }

bool is_wordprocessing_namespace(std::string_view uri)
{
    return uri == wml::transitional_namespace || uri == wml::strict_namespace;
}

// The parts `source` relates to by each of `kinds`, in that order; its
// relationships part is read once.
std::vector<std::optional<std::string>> related_parts(const PackageReader& package,
                                                      const std::string& source,
                                                      std::initializer_list<std::string_view> kinds)
{
    std::vector<std::optional<std::string>> parts(kinds.size());
    const std::string rels_name = relationships_part_of(source);
    if (const auto rels = package.find(rels_name)) {
        const std::string rels_xml = package.read(*rels);
        std::size_t at = 0;
        for (std::string_view kind : kinds) {
            parts[at++] = find_related_part(rels_name, rels_xml, source, kind);
        }
    }
    return parts;
}

// Parts are copied on save as stored; a damaged one is refused now rather
// than carried into the output. Declared sizes may lie, so the inflated total
// (`inflated`, which counts the parsed parts too) is capped as well.
void verify_stored_entries(const PackageReader& reader,
                           std::initializer_list<std::optional<std::size_t>> parsed,
                           std::uint64_t& inflated)
{
    for (std::size_t index = 0; index < reader.entry_count(); ++index) {
        if (std::find(parsed.begin(), parsed.end(), index) == parsed.end()) {
            inflated += reader.verify(index);
        }
        if (inflated > PackageReader::max_package_size) {
            throw Error("文档过大，无法处理");
        }
    }
}

}  // namespace

struct Document::Package {
    MemoryBudget::Reservation memory;
    PackageReader reader;
    std::size_t main_index = 0;
    std::unique_ptr<XmlPart> main;
    std::optional<std::size_t> styles_index;
    std::unique_ptr<XmlPart> styles;

    struct StyleEntry {
        std::string name;
        bool paragraph = false;
        xmlNode* node = nullptr;
    };
    std::unordered_map<std::string, StyleEntry> styles_by_id;
    std::unordered_map<std::string, StyleEntry> styles_by_name;
    std::string default_paragraph_style;
    std::optional<std::string> main_name;
    std::optional<std::string> numbering_name;
    std::optional<std::size_t> numbering_index;
    bool numbering_read = false;
    std::unique_ptr<XmlPart> numbering;

    explicit Package(PackageReader package) : reader(std::move(package)) {}

    // Null when there is none, or when the main part was not parsed.
    xmlNode* body() const { return main ? wml::first_child(main->root(), "body") : nullptr; }

    void index_styles()
    {
        for (xmlNode* style = wml::first_child(styles->root(), "style"); style != nullptr;
             style = wml::next_sibling(style, "style")) {
            const std::string id = wml::attribute(style, "styleId").value_or("");
            std::string stored = id;
            if (const xmlNode* name = wml::first_child(style, "name")) {
                stored = wml::attribute(name, "val").value_or(id);
            }
            const bool paragraph =
                wml::attribute(style, "type").value_or("paragraph") == "paragraph";
            const StyleEntry entry{displayed_style_name(stored), paragraph, style};
            styles_by_id.try_emplace(id, entry);
            // A paragraph style wins over a style of another kind of the same name.
            auto [existing, added] = styles_by_name.try_emplace(entry.name, entry);
            if (!added && paragraph && !existing->second.paragraph) {
                existing->second = entry;
            }
            if (paragraph && default_paragraph_style.empty() &&
                wml::is_on(wml::attribute(style, "default").value_or("0"))) {
                default_paragraph_style = entry.name;
            }
        }
    }
};

Document::Document(std::unique_ptr<Package> package) : package_(std::move(package)) {}
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

Document Document::open(const std::filesystem::path& path, MemoryBudget& budget, Contents contents)
{
    auto package = std::make_unique<Package>(PackageReader::open(path));
    const PackageReader& reader = package->reader;

    const auto main_name = related_parts(reader, "", {"officeDocument"})[0];
    const auto main_index = main_name ? reader.find(*main_name) : std::nullopt;
    if (!main_index) {
        throw Error(invalid("找不到主文档部件"));
    }
    package->main_index = *main_index;
    package->main_name = main_name;
    const auto related = related_parts(reader, *main_name, {"styles", "numbering"});
    const std::optional<std::string>& styles_name = related[0];
    package->styles_index = styles_name ? reader.find(*styles_name) : std::nullopt;
    package->numbering_name = related[1];
    package->numbering_index =
        package->numbering_name ? reader.find(*package->numbering_name) : std::nullopt;

    std::uint64_t inflated = 0;
    if (contents == Contents::stored) {
        verify_stored_entries(reader, {}, inflated);
        return Document(std::move(package));
    }

    // The trees are paid for before they are built; the numbering part's
    // now too, since a step may read it later, when waiting for memory
    // while holding some could leave two documents waiting on each other.
    std::uint64_t xml_bytes = reader.size(*main_index);
    for (const auto& index : {package->styles_index, package->numbering_index}) {
        if (index) {
            xml_bytes += reader.size(*index);
        }
    }
    package->memory = budget.reserve(xml_bytes * MemoryBudget::tree_bytes_per_xml_byte);
    {
        const std::string bytes = reader.read(*main_index);
        inflated += bytes.size();
        package->main = XmlPart::parse(*main_name, bytes);
    }
    if (!is_wordprocessing_namespace(package->main->ns_uri()) ||
        !wml::is(package->main->root(), "document")) {
        throw Error(invalid(*main_name + " 不是 Word 文档的正文部件"));
    }

    if (package->styles_index) {
        const std::string bytes = reader.read(*package->styles_index);
        inflated += bytes.size();
        package->styles = XmlPart::parse(*styles_name, bytes);
        if (!is_wordprocessing_namespace(package->styles->ns_uri()) ||
            !wml::is(package->styles->root(), "styles")) {
            throw Error(invalid(*styles_name + " 不是样式部件"));
        }
        package->index_styles();
    }
    verify_stored_entries(reader, {*main_index, package->styles_index}, inflated);
    return Document(std::move(package));
}

std::vector<Paragraph> Document::body_paragraphs()
{
    std::vector<Paragraph> paragraphs;
    const xmlNode* body = package_->body();
    if (body == nullptr) {
        return paragraphs;
    }
    for (xmlNode* paragraph = wml::first_child(body, "p"); paragraph != nullptr;
         paragraph = wml::next_sibling(paragraph, "p")) {
        paragraphs.emplace_back(*this, paragraph);
    }
    return paragraphs;
}

namespace {

// Block-level containers whose paragraphs belong to the story that holds them.
bool holds_story_blocks(const xmlNode* node)
{
    for (const char* name : {"tbl", "tr", "tc", "sdt", "sdtContent", "customXml"}) {
        if (wml::is(node, name)) {
            return true;
        }
    }
    return false;
}

void collect_story_paragraphs(Document& doc, xmlNode* parent, std::vector<Paragraph>& out)
{
    for (xmlNode* child = parent->children; child != nullptr; child = child->next) {
        if (wml::is(child, "p")) {
            out.emplace_back(doc, child);
        } else if (holds_story_blocks(child)) {
            collect_story_paragraphs(doc, child, out);
        }
    }
}

}  // namespace

std::vector<Paragraph> Document::story_paragraphs()
{
    std::vector<Paragraph> paragraphs;
    if (xmlNode* body = package_->body()) {
        collect_story_paragraphs(*this, body, paragraphs);
    }
    return paragraphs;
}

const xmlNode* Document::styles_root() const
{
    return package_->styles ? package_->styles->root() : nullptr;
}

const xmlNode* Document::numbering_root()
{
    Package& package = *package_;
    if (!package.numbering_read) {
        package.numbering_read = true;
        try {
            if (package.numbering_index) {
                auto part = XmlPart::parse(*package.numbering_name,
                                           package.reader.read(*package.numbering_index));
                if (is_wordprocessing_namespace(part->ns_uri()) &&
                    wml::is(part->root(), "numbering")) {
                    package.numbering = std::move(part);
                }
            }
        } catch (const std::exception&) {
            // A damaged numbering part means a document without numbering.
        }
    }
    return package.numbering ? package.numbering->root() : nullptr;
}

std::optional<Style> Document::find_style(std::string_view name)
{
    const auto found = package_->styles_by_name.find(std::string(name));
    if (found == package_->styles_by_name.end()) {
        return std::nullopt;
    }
    return Style(found->second.node);
}

std::string Document::style_name_of(std::string_view style_id) const
{
    const auto found = package_->styles_by_id.find(std::string(style_id));
    return found == package_->styles_by_id.end() ? std::string() : found->second.name;
}

std::string Document::default_paragraph_style_name() const
{
    return package_->default_paragraph_style;
}

void Document::save(const std::filesystem::path& path)
{
    const Package& package = *package_;
    PackageWriter writer;
    for (std::size_t index = 0; index < package.reader.entry_count(); ++index) {
        const XmlPart* part = nullptr;
        if (index == package.main_index) {
            part = package.main.get();
        } else if (package.styles_index && index == *package.styles_index) {
            part = package.styles.get();
        }
        if (part != nullptr && part->changed()) {
            std::string bytes = part->serialise();
            XmlPart::check_well_formed(part->name(), bytes);
            writer.add(package.reader.entry_name(index), bytes);
        } else {
            writer.add_copy(package.reader, index);
        }
    }
    writer.write(path);
}

}  // namespace vellumora::docx
