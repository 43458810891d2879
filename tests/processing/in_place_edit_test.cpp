/*
 * Runs the replace and string-style steps on small paragraphs and checks that an edit changes only
 * the visible text it should, leaving the structure around it in place. Most tests go through
 * edited(), which writes a temporary document, applies the edit, saves it, and reads the result
 * back twice: through the library for the visible text, and through libxml2 for the outline and
 * the red runs. One table of constructs feeds two parameterized suites, first in the body and then
 * in table cells and headers. The remaining tests cover matches that cross a boundary, edits that
 * are undone, and what counts as a plain paragraph. Warnings and progress lines are collected by a
 * RecordingObserver, so its line count is part of what is checked.
 */
#include "docx/text/paragraph_index.h"
#include "docx/text/visible_text.h"
#include "processing/paragraph_steps.h"
#include "processing/string_style.h"

#include "recording_observer.h"
#include "support/docx_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <tuple>

namespace vellumora::processing {
namespace {

using testing::RecordingObserver;

// Elements whose content the outline shows inside <name>...</name>.
constexpr const char* containers[] = {"hyperlink", "ins", "del",        "moveTo",    "moveFrom",
                                      "smartTag",  "sdt", "sdtContent", "fldSimple", "ruby",
                                      "rubyBase",  "rt",  "customXml"};

// Linear search by exact local name, so "sdt" does not stand for "sdtContent"; both are listed
// because each gets its own pair of marks in the outline.
bool is_container(const char* name)
{
    for (const char* container : containers) {
        if (std::strcmp(name, container) == 0) {
            return true;
        }
    }
    return false;
}

// Concatenates the text of the node and all its descendants. The result is a copy, so it outlives
// the XML tree.
std::string content(const xmlNode* node)
{
    // libxml2 allocates this string and the caller has to free it, hence the copy into a
    // std::string before xmlFree.
    xmlChar* text = xmlNodeGetContent(node);
    std::string result = text ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return result;
}

// The paragraph as a reader of its structure sees it: text where it stands,
// instruction text in braces, deleted text between tildes, every other
// element as [name] or [name:type], wrappers as <name>...</name>. Runs and
// properties do not show, so splitting runs leaves it as it was.
void outline(const xmlNode* parent, std::string& out)
{
    // Appends to `out` in document order, recursing for runs and wrappers, so one string collects
    // the whole paragraph. Only elements count; whitespace or comments between them leave no
    // trace.
    for (const xmlNode* node = parent->children; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) {
            continue;
        }
        // libxml2 keeps the prefix apart from the name, so w:r is compared as "r".
        const char* name = reinterpret_cast<const char*>(node->name);
        const std::string local(name);
        // A run adds no mark of its own: "ab" in one run and "a", "b" in two give the same
        // outline. That is what lets the styling tests compare outlines before and after runs are
        // split.
        if (local == "r") {
            outline(node, out);
        } else if (local == "rPr" || local == "pPr" || local == "sdtPr" || local == "rubyPr") {
            continue;
        } else if (local == "t") {
            out += content(node);
        } else if (local == "instrText") {
            // Braces keep instruction text apart from shown text, so a rule that wrongly reached
            // the "\o" of a field instruction would change the outline where it can be seen.
            out += "{" + content(node) + "}";
        } else if (local == "delText") {
            out += "~" + content(node) + "~";
        } else if (local == "tab") {
            out += "\t";
        } else if (is_container(name)) {
            // This has to come before the last branch, which prints a single mark and does not
            // descend; text inside a hyperlink or an insertion would otherwise be lost from the
            // outline.
            out += "<" + local + ">";
            outline(node, out);
            out += "</" + local + ">";
        } else {
            // xmlGetProp finds the attribute by local name whatever its prefix. A field character
            // gives [fldChar:begin], a page break falls through to "type" and gives [br:page], and
            // a symbol has neither and gives [sym].
            xmlChar* type = xmlGetProp(node, BAD_CAST "fldCharType");
            if (type == nullptr) {
                type = xmlGetProp(node, BAD_CAST "type");
            }
            out +=
                "[" + local + (type ? ":" + std::string(reinterpret_cast<char*>(type)) : "") + "]";
            xmlFree(type);
        }
    }
}

// Checks the node type first, because text and other nodes also sit in the child lists these
// helpers walk.
bool named(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// Looks only at colour set directly on the run, not at colour that comes from a style. The first
// color element found decides; a run without one is not red.
bool is_red(const xmlNode* run)
{
    for (const xmlNode* child = run->children; child != nullptr; child = child->next) {
        if (!named(child, "rPr")) {
            continue;
        }
        for (const xmlNode* property = child->children; property != nullptr;
             property = property->next) {
            if (named(property, "color")) {
                xmlChar* value = xmlGetProp(property, BAD_CAST "val");
                // The comparison is exact and case-sensitive, so a value written as "ff0000" would
                // not count as red.
                const bool red =
                    value && std::strcmp(reinterpret_cast<char*>(value), "FF0000") == 0;
                xmlFree(value);
                return red;
            }
        }
    }
    return false;
}

// The text of the runs coloured red, in document order.
void red_text(const xmlNode* parent, std::string& out)
{
    // A red run adds its direct w:t children and is not searched further. Any other element is
    // descended into, runs that are not red included, which is how the coloured runs inside a
    // ruby, itself held by a run, are found.
    for (const xmlNode* node = parent->children; node != nullptr; node = node->next) {
        if (named(node, "r") && is_red(node)) {
            for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
                if (named(child, "t")) {
                    out += content(child);
                }
            }
        } else if (node->type == XML_ELEMENT_NODE) {
            red_text(node, out);
        }
    }
}

// Depth-first search in document order, which finds the paragraph in a table cell as well as one
// directly in the body. The pointer belongs to the parsed tree and must not be used after
// xmlFreeDoc.
const xmlNode* first_paragraph(const xmlNode* parent)
{
    for (const xmlNode* node = parent->children; node != nullptr; node = node->next) {
        if (named(node, "p")) {
            return node;
        }
        if (const xmlNode* found = first_paragraph(node)) {
            return found;
        }
    }
    return nullptr;
}

// Three views of one saved paragraph: `outline` and `red` come from the raw XML, `visible` from
// the library's own reading of it. An edit that the library reads back correctly but that
// misplaced an element still shows in `outline`.
struct Result {
    std::string outline;
    std::string visible;
    std::string red;
};

// Where the paragraph under test stands.
enum class Story { body, table_cell, header };

// GoogleTest finds this by argument-dependent lookup, so failure messages name the story instead
// of printing the enum's bytes.
void PrintTo(Story story, std::ostream* out)
{
    *out << (story == Story::body ? "body" : story == Story::table_cell ? "table cell" : "header");
}

// The paragraph after `edit`, read back from the saved document.
Result edited(const std::string& paragraph, const std::function<void(docx::Document&)>& edit,
              Story story = Story::body)
{
    // `paragraph` has to be a complete w:p element, since the raw XML is later searched for one.
    // The temporary directory is removed when the function returns, so everything needed is copied
    // into the result.
    testing::TempDir dir;
    std::string part_name = "word/document.xml";
    docx::Place place = docx::Place::body;
    if (story == Story::body) {
        testing::write_docx(dir / "in.docx", paragraph);
    } else if (story == Story::table_cell) {
        testing::write_docx(dir / "in.docx",
                            "<w:tbl><w:tr><w:tc>" + paragraph + "</w:tc></w:tr></w:tbl>");
        place = docx::Place::table;
    } else {
        // The body gets an empty paragraph of its own, and the one under test goes into the header
        // part. `part_name` and `place` move along with it, so both readings below look at the
        // header and not at that empty paragraph.
        testing::write_docx(dir / "in.docx", "<w:p/>", testing::standard_styles_xml(), std::nullopt,
                            {{"header", "header1.xml", testing::story_xml("hdr", paragraph)}});
        part_name = "word/header1.xml";
        place = docx::Place::header_footer;
    }
    docx::Document doc = testing::open_document(dir / "in.docx");
    edit(doc);
    doc.save(dir / "out.docx");
    // Opened again from disk, so the visible text checked is what was saved and not the state the
    // edit left in memory.
    docx::Document saved = testing::open_document(dir / "out.docx");
    Result result;
    // Takes the first paragraph in the wanted place and stops. If there is none, `visible` stays
    // empty and the comparison in the test fails.
    for (const docx::PlacedParagraph& placed :
         saved.paragraphs().all(docx::Document::Unreadable::fail)) {
        if (placed.place == place) {
            result.visible = docx::VisibleText(placed.paragraph).text();
            break;
        }
    }
    const std::string part = testing::read_part(dir / "out.docx", part_name);
    xmlDoc* xml = xmlReadMemory(part.data(), static_cast<int>(part.size()), "part.xml", nullptr,
                                XML_PARSE_NONET);
    // `p` points into `xml`, so both strings must be filled before the tree is freed.
    const xmlNode* p = first_paragraph(xmlDocGetRootElement(xml));
    outline(p, result.outline);
    red_text(p, result.red);
    xmlFreeDoc(xml);
    return result;
}

// Each single o becomes OO, so "too" turns into "tOOOO". The pattern is lowercase, so the inserted
// letters are not matches themselves and a letter replaced twice would be noticed.
const char* const replace_o = R"([["o", "OO", ""]])";
// The same pattern as a styling rule that sets the colour red, which is_red expects to find stored
// as FF0000.
const char* const colour_o = R"([["o", "", "", "红色", false, false, false, "无", ""]])";

// Builds a complex field from five runs: begin, instruction, separate, result, end. Only the
// result is visible text. Both arguments go into the XML unescaped, so they must not contain
// markup characters such as & or <.
std::string field(const std::string& instruction, const std::string& result)
{
    return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText "
           "xml:space=\"preserve\">" +
           instruction +
           "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>" +
           result + "</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

// xml:space="preserve" keeps leading and trailing spaces, which many cases rely on to part words
// that stand in different runs, as in "one " before "two". Text and properties are inserted as raw
// XML.
std::string run(const std::string& text, const std::string& properties = {})
{
    return "<w:r>" + (properties.empty() ? "" : "<w:rPr>" + properties + "</w:rPr>") +
           "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

struct Construct {
    const char* name;
    std::string paragraph;  // the children of w:p
    std::string replaced;   // the outline after o → OO
    std::string visible;    // the visible text after o → OO
    std::string red;        // the text the colouring rule reached
    // Names the case in test lists and failure messages.
    friend void PrintTo(const Construct& c, std::ostream* out) { *out << c.name; }
};

class Constructs : public ::testing::TestWithParam<Construct> {};

// Checks that hidden, deleted and instruction text is left alone while the visible letters around
// it change. No observer line may appear, because a replacement that applies cleanly reports
// nothing.
TEST_P(Constructs, ReplaceEditsOnlyVisibleTextInPlace)
{
    const Construct& c = GetParam();
    RecordingObserver observer;
    const Result result = edited("<w:p>" + c.paragraph + "</w:p>", [&](docx::Document& doc) {
        apply_regex_replace(doc, model::Json::parse(replace_o), observer);
    });
    EXPECT_EQ(result.outline, c.replaced);
    EXPECT_EQ(result.visible, c.visible);
    EXPECT_TRUE(observer.lines.empty()) << observer.lines.front();
}

// Colouring may split runs but must not move, add or drop anything else.
TEST_P(Constructs, StylingMovesNothing)
{
    const Construct& c = GetParam();
    const std::string paragraph = "<w:p>" + c.paragraph + "</w:p>";
    RecordingObserver observer;
    // The baseline goes through the same open and save with an edit that does nothing, so a
    // difference can only come from the styling rule.
    const Result before = edited(paragraph, [](docx::Document&) {});
    const Result result = edited(paragraph, [&](docx::Document& doc) {
        apply_regex_string_style(doc, model::Json::parse(colour_o), observer);
    });
    EXPECT_EQ(result.outline, before.outline);
    EXPECT_EQ(result.visible, before.visible);
    EXPECT_EQ(result.red, c.red);
    // Unlike a replacement, a styling pass that succeeds leaves one line, so one line here also
    // means there was no warning.
    EXPECT_EQ(observer.lines.size(), 1u) << observer.lines.front();
}

// Each `red` value holds one o for every visible o in its row: "photo" and "below" give "ooo". In
// HiddenRunInTheMiddle the hidden "no" keeps its o, and the visible text has two spaces because
// "so " and " cold" then adjoin. In Ruby only the base text is visible, so the "ho" above it stays
// as it was.
const Construct constructs[] = {
    Construct{"Hyperlink",
              run("lazy brown ") + "<w:hyperlink w:anchor=\"a\">" + run("dog") + "</w:hyperlink>" +
                  run("frog."),
              "lazy brOOwn <hyperlink>dOOg</hyperlink>frOOg.", "lazy brOOwn dOOgfrOOg.", "ooo"},
    Construct{"InsertedAndDeleted",
              run("one ") + "<w:ins w:id=\"1\" w:author=\"a\">" + run("two") +
                  "</w:ins><w:del w:id=\"2\" w:author=\"a\"><w:r><w:delText>old</w:delText>"
                  "</w:r></w:del>" +
                  run(" four"),
              "OOne <ins>twOO</ins><del>~old~</del> fOOur", "OOne twOO fOOur", "ooo"},
    Construct{"MovedToAndFrom",
              "<w:moveFrom w:id=\"1\" w:author=\"a\">" + run("gone") +
                  "</w:moveFrom><w:moveTo w:id=\"2\" w:author=\"a\">" + run("gone") + "</w:moveTo>",
              "<moveFrom>gone</moveFrom><moveTo>gOOne</moveTo>", "gOOne", "o"},
    Construct{"InlineContentControl",
              run("a ") + "<w:sdt><w:sdtPr><w:alias w:val=\"x\"/></w:sdtPr><w:sdtContent>" +
                  run("box") + "</w:sdtContent></w:sdt>" + run(" of"),
              "a <sdt><sdtContent>bOOx</sdtContent></sdt> OOf", "a bOOx OOf", "oo"},
    Construct{"SmartTag",
              run("to ") + "<w:smartTag w:uri=\"u\" w:element=\"place\">" + run("Boston") +
                  "</w:smartTag>",
              "tOO <smartTag>BOOstOOn</smartTag>", "tOO BOOstOOn", "ooo"},
    Construct{"SimpleField",
              run("by ") + "<w:fldSimple w:instr=\" AUTHOR \\o \">" + run("Jo") + "</w:fldSimple>",
              "by <fldSimple>JOO</fldSimple>", "by JOO", "o"},
    Construct{"ComplexFieldAtStart", field(" TOC \\o ", "row") + run(" of"),
              "[fldChar:begin]{ TOC \\o }[fldChar:separate]rOOw[fldChar:end] OOf", "rOOw OOf",
              "oo"},
    Construct{"ComplexFieldInTheMiddle",
              run("on ") + field(" DATE \\@ \"yo\" ", "today") + run(" or"),
              "OOn [fldChar:begin]{ DATE \\@ \"yo\" }[fldChar:separate]tOOday[fldChar:end] OOr",
              "OOn tOOday OOr", "ooo"},
    Construct{"ComplexFieldAtTheEnd", run("page of ") + field(" NUMPAGES \\o ", "10"),
              "page OOf [fldChar:begin]{ NUMPAGES \\o }[fldChar:separate]10[fldChar:end]",
              "page OOf 10", "o"},
    Construct{"HiddenRunFirst", run("hidden o", "<w:vanish/>") + run("shown o"),
              "hidden oshOOwn OO", "shOOwn OO", "oo"},
    Construct{"HiddenRunInTheMiddle", run("so ") + run("no", "<w:vanish/>") + run(" cold"),
              "sOO no cOOld", "sOO  cOOld", "oo"},
    Construct{"NonBreakingHyphen", "<w:r><w:t>co</w:t><w:noBreakHyphen/><w:t>op</w:t></w:r>",
              "cOO[noBreakHyphen]OOp", "cOO\u2011OOp", "oo"},
    Construct{"SoftHyphen", "<w:r><w:t>too</w:t><w:softHyphen/><w:t>long</w:t></w:r>",
              "tOOOO[softHyphen]lOOng", "tOOOO\u00ADlOOng", "ooo"},
    Construct{"Symbol",
              "<w:r><w:t>to</w:t><w:sym w:font=\"Wingdings\" w:char=\"F0E0\"/><w:t>go</w:t>"
              "</w:r>",
              "tOO[sym]gOO", "tOOgOO", "oo"},
    Construct{"Drawing", run("photo") + "<w:r><w:drawing/></w:r>" + run("below"),
              "phOOtOO[drawing]belOOw", "phOOtOObelOOw", "ooo"},
    Construct{"FootnoteReference",
              "<w:r><w:t>note</w:t><w:footnoteReference w:id=\"1\"/></w:r>" + run(" on"),
              "nOOte[footnoteReference] OOn", "nOOte OOn", "oo"},
    Construct{"PageBreak", "<w:r><w:t>top</w:t><w:br w:type=\"page\"/><w:t>bottom</w:t></w:r>",
              "tOOp[br:page]bOOttOOm", "tOOpbOOttOOm", "ooo"},
    Construct{"BookmarkAroundAMatch",
              run("a ") + "<w:bookmarkStart w:id=\"0\" w:name=\"b\"/>" + run("word") +
                  "<w:bookmarkEnd w:id=\"0\"/>" + run(" z"),
              "a [bookmarkStart]wOOrd[bookmarkEnd] z", "a wOOrd z", "o"},
    Construct{"CommentRange",
              "<w:commentRangeStart w:id=\"0\"/>" + run("look") +
                  "<w:commentRangeEnd w:id=\"0\"/><w:r><w:commentReference w:id=\"0\"/></w:r>",
              "[commentRangeStart]lOOOOk[commentRangeEnd][commentReference]", "lOOOOk", "oo"},
    Construct{"Ruby",
              "<w:r><w:ruby><w:rubyPr/><w:rt>" + run("ho") + "</w:rt><w:rubyBase>" + run("oto") +
                  "</w:rubyBase></w:ruby></w:r>",
              "<ruby><rt>ho</rt><rubyBase>OOtOO</rubyBase></ruby>", "OOtOO", "oo"},
};

// GoogleTest allows only letters, digits and underscores in these names and needs them unique, so
// every `name` in the table has to follow that.
INSTANTIATE_TEST_SUITE_P(Cases, Constructs, ::testing::ValuesIn(constructs),
                         [](const auto& info) { return std::string(info.param.name); });

// With the whole document in scope, a paragraph in a table cell or a header
// is edited as one in the body is.
class ConstructsInStories : public ::testing::TestWithParam<std::tuple<Construct, Story>> {};

// Uses the rule classes directly, because the scope is chosen when they are constructed. The
// expected values are the same as in the body; only where the paragraph stands changes.
TEST_P(ConstructsInStories, ReplaceAndStylingAsInTheBody)
{
    const auto& [c, story] = GetParam();
    const std::string paragraph = "<w:p>" + c.paragraph + "</w:p>";
    RecordingObserver observer;
    const Result replaced = edited(
        paragraph,
        [&](docx::Document& doc) {
            ReplaceRules(model::Json::parse(replace_o), Scope::whole_document).apply(doc, observer);
        },
        story);
    EXPECT_EQ(replaced.outline, c.replaced);
    EXPECT_EQ(replaced.visible, c.visible);
    // Checked before the styling pass, which shares this observer and would add lines of its own.
    EXPECT_TRUE(observer.lines.empty()) << observer.lines.front();

    // The baseline is taken in the same story, so like is compared with like.
    const Result before = edited(
        paragraph, [](docx::Document&) {}, story);
    const Result styled = edited(
        paragraph,
        [&](docx::Document& doc) {
            StringStyleRules(model::Json::parse(colour_o), Scope::whole_document)
                .apply(doc, observer);
        },
        story);
    EXPECT_EQ(styled.outline, before.outline);
    EXPECT_EQ(styled.visible, before.visible);
    EXPECT_EQ(styled.red, c.red);
}

// Combines each construct with both stories. The suffix keeps the names unique, for instance
// HyperlinkInTableCell and HyperlinkInHeader.
INSTANTIATE_TEST_SUITE_P(Cases, ConstructsInStories,
                         ::testing::Combine(::testing::ValuesIn(constructs),
                                            ::testing::Values(Story::table_cell, Story::header)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Story::table_cell ? "InTableCell"
                                                                                  : "InHeader");
                         });

// The match "bc" covers the end of a bold run and the start of an italic one. The replacement goes
// into the run where the match begins, while styling splits both runs at the edges of the match.
TEST(InPlaceEdit, MatchAcrossRunsOfOneStretchKeepsEachRunsProperties)
{
    // A bookmark makes the paragraph more than plain runs.
    const std::string paragraph = "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"m\"/>" +
                                  run("ab", "<w:b/>") + run("cd", "<w:i/>") +
                                  "<w:bookmarkEnd w:id=\"0\"/></w:p>";
    RecordingObserver observer;
    testing::TempDir dir;
    // Each call writes a fresh input, so the second check does not start from the result of the
    // first. The observer is shared and counts lines over both calls.
    const auto check = [&](const char* rules, bool replace, const std::string& expected) {
        testing::write_docx(dir / "in.docx", paragraph);
        docx::Document doc = testing::open_document(dir / "in.docx");
        if (replace) {
            apply_regex_replace(doc, model::Json::parse(rules), observer);
        } else {
            apply_regex_string_style(doc, model::Json::parse(rules), observer);
        }
        doc.save(dir / "out.docx");
        const std::string part = testing::read_part(dir / "out.docx", "word/document.xml");
        xmlDoc* xml = xmlReadMemory(part.data(), static_cast<int>(part.size()), "document.xml",
                                    nullptr, XML_PARSE_NONET);
        std::string runs;
        // Goes from the root to its first child, the body, and on to the body's first child. This
        // relies on the saved part having no whitespace between those elements and on the
        // paragraph coming first.
        const xmlNode* p = xmlDocGetRootElement(xml)->children->children;
        for (const xmlNode* node = p->children; node != nullptr; node = node->next) {
            if (named(node, "r")) {
                std::string marks;
                for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
                    if (named(child, "rPr")) {
                        for (const xmlNode* property = child->children; property != nullptr;
                             property = property->next) {
                            marks += reinterpret_cast<const char*>(property->name);
                            marks += ' ';
                        }
                    }
                }
                // Lists the names of the run's properties in order, not their values, so an "i"
                // says only that the element is present and not that the text is italic.
                runs += "(" + content(node) + ": " + marks + ")";
            }
        }
        xmlFreeDoc(xml);
        EXPECT_EQ(runs, expected) << rules;
    };
    // "ab" and "cd" become "aX" and "d": X takes the bold of the run holding b, and d keeps its
    // italic.
    check(R"([["bc", "X", ""]])", true, "(aX: b )(d: i )");
    // Four runs result. The outer letters a and d keep just the property they had; b and c receive
    // the rule's settings.
    check(R"([["bc", "", "", "红色", false, false, false, "无", ""]])", false,
          "(a: b )(b: b i color u )(c: b i color u )(d: i )");
    // The one line comes from the styling call; the replacement adds none.
    EXPECT_EQ(observer.lines.size(), 1u);
}

// In the visible text "lazy brown dogfrog", "n d" begins before the hyperlink and ends inside it.
// That rule is left out with a warning, while the next rule in the same list still turns z into Z.
TEST(InPlaceEdit, MatchCrossingAStructureIsNotAppliedAndNamesTheParagraph)
{
    const std::string paragraph = "<w:p>" + run("lazy brown ") + "<w:hyperlink w:anchor=\"a\">" +
                                  run("dog") + "</w:hyperlink>" + run("frog") + "</w:p>";
    RecordingObserver observer;
    const Result replaced = edited(paragraph, [&](docx::Document& doc) {
        apply_regex_replace(doc, model::Json::parse(R"([["n d", "N D", ""], ["z", "Z", ""]])"),
                            observer);
    });
    EXPECT_EQ(replaced.outline, "laZy brown <hyperlink>dog</hyperlink>frog");
    ASSERT_EQ(observer.lines.size(), 1u);
    EXPECT_EQ(observer.lines[0],
              "    -> 警告: 第 1 段「lazy brown dogfrog」中查找正则表达式 'n d' 的匹配跨越域、"
              "内容控件、超链接、修订或图片等对象的边界，此规则未应用于该段");

    observer.lines.clear();
    // One pattern with two matches: "zy" lies within a single run and is coloured, while "gf" runs
    // from the link into the text after it and is only reported. Styling thus skips the single
    // match and not the whole rule.
    const Result styled = edited(paragraph, [&](docx::Document& doc) {
        apply_regex_string_style(
            doc,
            model::Json::parse(R"([["gf|zy", "", "", "红色", false, false, false, "无", ""]])"),
            observer);
    });
    EXPECT_EQ(styled.outline, "lazy brown <hyperlink>dog</hyperlink>frog");
    EXPECT_EQ(styled.red, "zy");
    // Two lines: the warning about "gf" first, then the line a styling pass leaves.
    ASSERT_EQ(observer.lines.size(), 2u);
    EXPECT_EQ(observer.lines[0].rfind("    -> 警告: 第 1 段「lazy brown dogfrog」中正则表达式 "
                                      "'gf|zy' 的匹配 'gf' 跨越",
                                      0),
              0u)
        << observer.lines[0];
}

// Tracked deletions are not part of the visible text, so 总 and 则 adjoin for the pattern although
// an element stands between them. The match is treated like one that crosses a hyperlink.
TEST(InPlaceEdit, MatchAcrossATrackedDeletionIsLeftAlone)
{
    // Replaced, the deleted text would end up after the replacement, and
    // rejecting the revision would read "甲总 则体乙".
    for (const char* change : {"del", "moveFrom"}) {
        const std::string tag = std::string("w:") + change;
        const std::string paragraph = "<w:p>" + run("甲总") + "<" + tag +
                                      " w:id=\"1\" w:author=\"a\"><w:r><w:delText>体</w:delText>"
                                      "</w:r></" +
                                      tag + ">" + run("则乙") + "</w:p>";
        RecordingObserver observer;
        const Result result = edited(paragraph, [&](docx::Document& doc) {
            apply_regex_replace(doc, model::Json::parse(R"([["总则", "总 则", ""]])"), observer);
        });
        EXPECT_EQ(result.outline, "甲总<" + std::string(change) + ">~体~</" + change + ">则乙");
        EXPECT_EQ(result.visible, "甲总则乙");
        // Has to be an ASSERT, since the next check indexes the first line.
        ASSERT_EQ(observer.lines.size(), 1u) << change;
        EXPECT_EQ(observer.lines[0],
                  "    -> 警告: 第 1 段「甲总则乙」中查找正则表达式 '总则' 的匹配跨越域、"
                  "内容控件、超链接、修订或图片等对象的边界，此规则未应用于该段");
    }
}

// The visible text is empty, so "^$" matches and X should appear. With the field still in its
// instruction, X would not be visible, so the text read back differs from the expected one and the
// paragraph is restored.
TEST(InPlaceEdit, EditThatWouldLandOutOfSightIsUndone)
{
    // A field whose instruction runs on into the next paragraph: a new run at
    // the end of this one would stand inside the instruction.
    const std::string paragraph =
        "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
        "<w:r><w:instrText>TOC</w:instrText></w:r></w:p>";
    RecordingObserver observer;
    const Result result = edited(paragraph, [&](docx::Document& doc) {
        apply_regex_replace(doc, model::Json::parse(R"([["^$", "X", ""]])"), observer);
    });
    EXPECT_EQ(result.outline, "[fldChar:begin]{TOC}");
    ASSERT_EQ(observer.lines.size(), 1u);
    EXPECT_EQ(observer.lines[0], "    -> 警告: 第 1 段「」修改后的文本与预期不符，已恢复该段原样");
}

// An empty paragraph and one with only unhidden runs of text, tabs and simple breaks are plain. A
// single hidden run, page break, special hyphen, bookmark or hyperlink is enough to make it not
// plain.
TEST(InPlaceEdit, OnlyPlainRunsMakeAPlainParagraph)
{
    struct Case {
        std::string children;
        bool plain;
    };
    // The vanish pair shows that the value counts and not just the element: with w:val="0" the run
    // is shown and the paragraph stays plain. Likewise a bare w:br is plain but one of type page
    // is not.
    const Case cases[] = {
        {"", true},
        {"<w:pPr><w:jc w:val=\"center\"/></w:pPr>" + run("a", "<w:b/>") +
             "<w:r><w:tab/><w:br/><w:cr/><w:t>b</w:t></w:r>",
         true},
        {run("a", "<w:vanish/>"), false},
        {run("a", "<w:vanish w:val=\"0\"/>"), true},
        {"<w:r><w:br w:type=\"page\"/></w:r>", false},
        {"<w:r><w:noBreakHyphen/></w:r>", false},
        {"<w:bookmarkStart w:id=\"0\" w:name=\"b\"/>", false},
        {"<w:hyperlink>" + run("a") + "</w:hyperlink>", false},
    };
    // Each case gets its own document, so the paragraph under test is the first in the body.
    for (const Case& c : cases) {
        testing::TempDir dir;
        testing::write_docx(dir / "in.docx", "<w:p>" + c.children + "</w:p>");
        docx::Document doc = testing::open_document(dir / "in.docx");
        EXPECT_EQ(docx::VisibleText(doc.paragraphs().body().at(0)).plain(), c.plain) << c.children;
    }
}

}  // namespace
}  // namespace vellumora::processing
