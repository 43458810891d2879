#include "docx/document.h"

#include "docx/package/content_types.h"
#include "docx/package/deflated_entry.h"
#include "docx/package/memory_budget.h"
#include "docx/package/package_reader.h"
#include "docx/package/package_writer.h"
#include "docx/package/relationships.h"
#include "docx/package/tree_memory.h"
#include "docx/style_names.h"
#include "docx/xml/wml.h"
#include "docx/xml/xml_part.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <unordered_map>
#include <vector>

namespace vellumora::docx {
namespace {

std::string invalid(const std::string& detail) { return "不是有效的 .docx 文件: " + detail; }

constexpr std::string_view styles_content_type =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml";

// A styles part whose one style is "Normal", the default paragraph style.
std::string styles_xml(std::string_view ns_uri)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:styles xmlns:w=\"" +
           std::string(ns_uri) +
           "\"><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
           "<w:name w:val=\"Normal\"/><w:qFormat/></w:style></w:styles>";
}

bool is_wordprocessing_namespace(std::string_view uri)
{
    return uri == wml::transitional_namespace || uri == wml::strict_namespace;
}

bool ascii_iequal(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return (x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x) ==
               (y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y);
    });
}

// Whether one of two part names is a folder of the other ("word/media"
// beside "word/media/image1.png"): no file system can unpack both.
bool folder_clash(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    return a.size() != b.size() && (a.size() > b.size() ? a[common] : b[common]) == '/' &&
           ascii_iequal(a.substr(0, common), b.substr(0, common));
}

bool clashes_with_a_part(const PackageReader& package, std::string_view name)
{
    for (std::size_t index = 0; index < package.entry_count(); ++index) {
        if (folder_clash(package.entry_name(index), name)) {
            return true;
        }
    }
    return false;
}

// The parts `source` relates to by any of `kinds`; its relationships part
// is read once.
std::vector<RelatedPart> related_parts(const PackageReader& package, const std::string& source,
                                       std::initializer_list<std::string_view> kinds)
{
    std::string rels_name = relationships_part_of(source);
    const auto rels = package.find(rels_name);
    if (!rels) {
        return {};
    }
    std::vector<RelatedPart> parts =
        find_related_parts(std::move(rels_name), package.read(*rels), source, kinds);
    // A target that is the folder of other parts leads to no part.
    std::erase_if(parts,
                  [&](const RelatedPart& part) { return clashes_with_a_part(package, part.name); });
    return parts;
}

// The relationship kinds of the main part that lead to the other stories,
// after "styles" and "numbering", with their places and root elements.
struct StoryKind {
    std::string_view relationship;
    Place place;
    const char* root;
    std::string_view what;
};
constexpr std::array<StoryKind, 5> story_kinds{{
    {"header", Place::header_footer, "hdr", "页眉"},
    {"footer", Place::header_footer, "ftr", "页脚"},
    {"footnotes", Place::note, "footnotes", "脚注"},
    {"endnotes", Place::note, "endnotes", "尾注"},
    {"comments", Place::comment, "comments", "批注"},
}};
constexpr std::size_t first_story_kind = 2;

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
    // Declared before the trees, so that it outlives them.
    std::unique_ptr<TreeMemory> tree_memory;
    std::uint64_t numbering_tree_bound = 0;
    PackageReader reader;
    std::size_t main_index = 0;
    std::unique_ptr<XmlPart> main;
    std::optional<std::string> styles_name;
    std::optional<std::size_t> styles_index;
    std::unique_ptr<XmlPart> styles;

    struct StyleEntry {
        std::string name;
        bool paragraph = false;
        Node node;
    };
    std::unordered_map<std::string, StyleEntry> styles_by_id;
    std::unordered_map<std::string, StyleEntry> styles_by_name;
    std::string default_paragraph_style;
    std::optional<std::string> main_name;
    std::optional<std::string> numbering_name;
    std::optional<std::size_t> numbering_index;
    // Read, and paid for, on opening; parsed on first use.
    std::string numbering_bytes;
    bool numbering_read = false;
    std::unique_ptr<XmlPart> numbering;
    IndexSlot index;

    // A header, footer, notes or comments part: read on first use, or left
    // unread with the reason when it cannot be.
    struct Story {
        std::size_t index;
        const StoryKind* kind;
        std::unique_ptr<XmlPart> part;
        std::string error;
    };
    std::vector<Story> stories;
    bool stories_read = false;
    // The next id new_annotation_id() gives, found on first use.
    std::optional<std::uint64_t> next_annotation_id;
    // Whether the main part may hold a text box, settled on opening.
    bool main_holds_text_box = true;

    // Parts rewritten when a styles part is added: the content types and the
    // main part's relationships, with their entry, or without one when the
    // package lacked the part; those are written after the package's entries.
    struct EditedEntry {
        std::optional<std::size_t> index;
        std::unique_ptr<XmlPart> part;
    };
    std::vector<EditedEntry> edited_entries;

    explicit Package(PackageReader package) : reader(std::move(package)) {}

    // The bytes of the main, styles and numbering parts, read once the
    // memory they and their trees need is reserved: first their declared
    // size, then, from the bytes, a bound on the trees (XmlPart::memory_bound)
    // and room for writing the main and styles parts out again. From then
    // on the trees are charged as pugixml allocates them.
    std::array<std::string, 3> reserve_and_read(MemoryBudget& budget)
    {
        const std::array<std::optional<std::size_t>, 3> indices{main_index, styles_index,
                                                                numbering_index};
        const auto read_all = [&] {
            std::array<std::string, 3> bytes;
            for (std::size_t at = 0; at < indices.size(); ++at) {
                if (indices[at]) {
                    bytes[at] = reader.read(*indices[at]);
                }
            }
            return bytes;
        };
        std::uint64_t declared = 0;
        for (const auto& index : indices) {
            declared += index ? reader.size(*index) : 0;
        }
        memory = budget.reserve(declared);
        std::array<std::string, 3> bytes = read_all();
        std::uint64_t fixed = reader.stored_size();
        std::uint64_t trees = 0;
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            const XmlPart::MemoryBound bound = XmlPart::memory_bound(bytes[at]);
            // A rewritten part is deflated as it is written; the paragraph
            // index and the steps' lists of paragraphs and runs take an
            // eighth of the tree at most.
            fixed += bound.text + (at < 2 ? deflated_entry_memory_bound(bytes[at].size()) : 0) +
                     bound.tree / 8;
            trees += bound.tree;
            if (at == 2) {
                numbering_tree_bound = bound.tree;
            }
        }
        if (!budget.try_grow(memory, fixed + trees)) {
            // Waiting while holding memory could leave documents waiting on
            // each other; this one lets go of all it holds first.
            bytes = {};
            memory = {};
            memory = budget.reserve(fixed + trees);
            bytes = read_all();
        }
        tree_memory = std::make_unique<TreeMemory>(budget, memory, fixed);
        return bytes;
    }

    // A part parsed after opening, with its text and room to write it out
    // again charged to the document; the tree is charged as pugixml builds it.
    std::unique_ptr<XmlPart> parse_held(std::string name, std::string bytes)
    {
        tree_memory->hold(XmlPart::memory_bound(bytes).text +
                          deflated_entry_memory_bound(bytes.size()));
        return XmlPart::parse(std::move(name), std::move(bytes));
    }

    void read_stories()
    {
        stories_read = true;
        for (Story& story : stories) {
            try {
                auto part = parse_held(reader.entry_name(story.index), reader.read(story.index));
                if (!is_wordprocessing_namespace(part->ns_uri()) ||
                    !wml::is(part->root(), story.kind->root)) {
                    throw Error(
                        invalid(part->name() + " 不是" + std::string(story.kind->what) + "部件"));
                }
                story.part = std::move(part);
            } catch (const TreeMemory::Exceeded&) {
                throw;
            } catch (const std::exception& e) {
                story.error = e.what();
            }
        }
    }

    // The entry `name` parsed for editing, read once; `missing` is what
    // stands for it when the package lacks it, or null when it must not.
    XmlPart& edited_entry(const std::string& name, const char* missing)
    {
        for (EditedEntry& entry : edited_entries) {
            if (entry.part->name() == name) {
                return *entry.part;
            }
        }
        const std::optional<std::size_t> index = reader.find(name);
        if (!index && missing == nullptr) {
            throw Error(invalid("找不到 " + name));
        }
        auto part = index ? parse_held(reader.entry_name(*index), reader.read(*index))
                          : parse_held(name, missing);
        if (!index) {
            part->mark_changed();
        }
        return *edited_entries.emplace_back(EditedEntry{index, std::move(part)}).part;
    }

    // Empty when there is none, or when the main part was not parsed.
    Node body() const { return main ? wml::first_child(main->root(), "body") : Node(); }

    void index_styles()
    {
        for (Node style = wml::first_child(styles->root(), "style"); style;
             style = wml::next_sibling(style, "style")) {
            const std::string id = wml::attribute(style, "styleId").value_or("");
            std::string stored = id;
            if (const Node name = wml::first_child(style, "name")) {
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
// The index, like every paragraph view, refers to the document where it
// stood: a moved document finds its paragraphs again.
Document::Document(Document&& other) noexcept : package_(std::move(other.package_))
{
    if (package_) {
        package_->index.reset();
    }
}

Document& Document::operator=(Document&& other) noexcept
{
    package_ = std::move(other.package_);
    if (package_) {
        package_->index.reset();
    }
    return *this;
}

Document Document::open(const std::filesystem::path& path, MemoryBudget& budget, Contents contents)
{
    auto package = std::make_unique<Package>(PackageReader::open(path));
    const PackageReader& reader = package->reader;

    const auto main_name = first_related(related_parts(reader, "", {"officeDocument"}), 0);
    const auto main_index = main_name ? reader.find(*main_name) : std::nullopt;
    if (!main_index) {
        throw Error(invalid("找不到主文档部件"));
    }
    package->main_index = *main_index;
    package->main_name = main_name;
    const auto related =
        related_parts(reader, *main_name,
                      {"styles", "numbering", story_kinds[0].relationship,
                       story_kinds[1].relationship, story_kinds[2].relationship,
                       story_kinds[3].relationship, story_kinds[4].relationship});
    const std::optional<std::string> styles_name = first_related(related, 0);
    package->styles_name = styles_name;
    package->styles_index = styles_name ? reader.find(*styles_name) : std::nullopt;
    package->numbering_name = first_related(related, 1);
    package->numbering_index =
        package->numbering_name ? reader.find(*package->numbering_name) : std::nullopt;
    for (const RelatedPart& part : related) {
        const auto index = part.kind >= first_story_kind ? reader.find(part.name) : std::nullopt;
        // Sections may share a header; each part is one story.
        if (index && std::ranges::find(package->stories, *index, &Package::Story::index) ==
                         package->stories.end()) {
            package->stories.push_back({*index, &story_kinds[part.kind - first_story_kind], {}, {}});
        }
    }

    std::uint64_t inflated = 0;
    if (contents == Contents::stored) {
        verify_stored_entries(reader, {}, inflated);
        return Document(std::move(package));
    }

    std::array<std::string, 3> bytes = package->reserve_and_read(budget);
    for (const std::string& part : bytes) {
        inflated += part.size();
    }
    package->main = XmlPart::parse(*main_name, std::move(bytes[0]));
    if (!is_wordprocessing_namespace(package->main->ns_uri()) ||
        !wml::is(package->main->root(), "document")) {
        throw Error(invalid(*main_name + " 不是 Word 文档的正文部件"));
    }
    package->main_holds_text_box = package->main->mentions("txbxContent");

    package->numbering_bytes = std::move(bytes[2]);
    if (package->styles_index) {
        package->styles = XmlPart::parse(*styles_name, std::move(bytes[1]));
        if (!is_wordprocessing_namespace(package->styles->ns_uri()) ||
            !wml::is(package->styles->root(), "styles")) {
            throw Error(invalid(*styles_name + " 不是样式部件"));
        }
        package->index_styles();
    }
    // The numbering part is parsed later, within what was set aside for it.
    package->tree_memory->fit_reservation(package->numbering_tree_bound);
    verify_stored_entries(reader, {*main_index, package->styles_index, package->numbering_index},
                          inflated);
    return Document(std::move(package));
}

Document::IndexSlot& Document::index_slot() { return package_->index; }

Node Document::body() const { return package_->body(); }

bool Document::main_holds_text_box() const { return package_->main_holds_text_box; }

std::vector<Document::StoryRoot> Document::other_stories()
{
    if (!package_->stories_read) {
        package_->read_stories();
    }
    std::vector<StoryRoot> roots;
    for (const Package::Story& story : package_->stories) {
        roots.push_back(
            {story.part ? story.part->root() : Node(), story.kind->place, &story.error});
    }
    return roots;
}

Node Document::styles_root() const { return package_->styles ? package_->styles->root() : Node(); }

Style Document::add_styles_part()
{
    Package& package = *package_;
    const std::string& main_name = *package.main_name;
    const std::string folder = main_name.substr(0, main_name.rfind('/') + 1);
    XmlPart& types = package.edited_entry(std::string(content_types_part_name), nullptr);
    if (types.ns_uri() != content_types_namespace || !wml::is(types.root(), "Types")) {
        throw Error(invalid(std::string(content_types_part_name) + " 不是内容类型部件"));
    }
    // A relationship may name a styles part the package lacks: the part
    // takes that name.
    std::string name = package.styles_name.value_or("");
    if (name.empty()) {
        for (int number = 1;
             name.empty() || package.reader.find(name) || clashes_with_a_part(package.reader, name);
             ++number) {
            name = folder + (number == 1 ? "styles" : "styles" + std::to_string(number)) + ".xml";
        }
        const std::string rels_name = relationships_part_of(main_name);
        const std::string empty_rels = empty_relationships_xml();
        XmlPart& rels = package.edited_entry(rels_name, empty_rels.c_str());
        add_relationship(
            rels, relationship_type("styles", package.main->ns_uri() == wml::strict_namespace),
            name.substr(folder.size()));
        declare_content_type(types, rels_name, relationships_content_type);
    }
    declare_content_type(types, name, styles_content_type);
    package.styles = package.parse_held(name, styles_xml(package.main->ns_uri()));
    package.styles->mark_changed();
    package.index_styles();
    return *find_style("Normal");
}

Node Document::numbering_root()
{
    Package& package = *package_;
    if (!package.numbering_read) {
        package.numbering_read = true;
        try {
            if (package.numbering_index) {
                auto part =
                    XmlPart::parse(*package.numbering_name, std::move(package.numbering_bytes));
                if (is_wordprocessing_namespace(part->ns_uri()) &&
                    wml::is(part->root(), "numbering")) {
                    package.numbering = std::move(part);
                }
            }
        } catch (const TreeMemory::Exceeded&) {
            throw;
        } catch (const std::exception&) {
            // A damaged numbering part means a document without numbering.
        }
    }
    return package.numbering ? package.numbering->root() : Node();
}

std::vector<Node> Document::part_roots()
{
    std::vector<Node> roots;
    if (package_->main) {
        roots.push_back(package_->main->root());
    }
    for (const Node root : {styles_root(), numbering_root()}) {
        if (root) {
            roots.push_back(root);
        }
    }
    for (const StoryRoot& story : other_stories()) {
        if (!story.root) {
            throw Error(*story.error);
        }
        roots.push_back(story.root);
    }
    return roots;
}

std::string Document::new_annotation_id()
{
    Package& package = *package_;
    if (!package.next_annotation_id) {
        std::uint64_t highest = 0;
        for (const Node root : part_roots()) {
            for (pugi::xml_node node = root.xml(); node;) {
                if (const auto id = wml::attribute(Node(node, &root.part()), "id")) {
                    std::uint64_t value = 0;
                    const char* end = id->data() + id->size();
                    if (std::from_chars(id->data(), end, value).ptr == end) {
                        highest = std::max(highest, value);
                    }
                }
                if (node.first_child()) {
                    node = node.first_child();
                    continue;
                }
                while (node && node != root.xml() && !node.next_sibling()) {
                    node = node.parent();
                }
                node = node == root.xml() ? pugi::xml_node() : node.next_sibling();
            }
        }
        package.next_annotation_id = highest + 1;
    }
    return std::to_string((*package.next_annotation_id)++);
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
        } else if (package.numbering_index && index == *package.numbering_index) {
            part = package.numbering.get();
        } else if (const auto story = std::ranges::find(package.stories, index,
                                                        &Package::Story::index);
                   story != package.stories.end()) {
            part = story->part.get();
        } else if (const auto edited = std::ranges::find(package.edited_entries, index,
                                                         &Package::EditedEntry::index);
                   edited != package.edited_entries.end()) {
            part = edited->part.get();
        }
        if (part != nullptr && part->changed()) {
            writer.add(package.reader.entry_name(index), *part);
        } else {
            writer.add_copy(package.reader, index);
        }
    }
    for (const Package::EditedEntry& added : package.edited_entries) {
        if (!added.index) {
            writer.add(added.part->name(), *added.part);
        }
    }
    if (package.styles && !package.styles_index) {
        writer.add(package.styles->name(), *package.styles);
    }
    writer.write(path);
}

}  // namespace vellumora::docx
