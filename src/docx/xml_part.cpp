/*
 * Holds one XML part as a libxml2 tree and converts between bytes and nodes. parse() builds the
 * tree, refuses a DOCTYPE or malformed input, and hands the document to the constructor, which
 * links it back to the object so that of() can get from a node to its part. check_well_formed()
 * runs a separate parse that builds no tree and judges written bytes by the errors its handler
 * records. Both initialise libxml2 first and report failure by throwing Error.
 */
#include "docx/xml_part.h"

#include "docx/xml_writer.h"
#include "platform/error.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <climits>
#include <mutex>

namespace vellumora::docx {
namespace {

std::string invalid(const std::string& part, const std::string& detail)
{
    return "不是有效的 .docx 文件: " + part + ": " + detail;
}

void initialise_libxml()
{
    // xmlInitParser is not safe to race; documents open on several threads.
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// Travels in the parser context's _private field during parse(). The user data slot is not free
// for it, since libxml2's tree-building callbacks expect the parser context itself there.
struct ParseState {
    bool saw_doctype = false;
};

void refuse_doctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    static_cast<ParseState*>(parser->_private)->saw_doctype = true;
    // Stopping here keeps the declarations inside the DOCTYPE from being processed; parse() learns
    // the reason from the flag.
    xmlStopParser(parser);
}

// Errors are read from the parser context; nothing goes to stderr.
void ignore_error(void*, xmlErrorPtr) {}

// libxml2 ends its messages with a newline, which would split the error text: "bad\n" becomes
// "bad". A null message gives an empty string.
std::string trimmed(const char* message)
{
    std::string text = message != nullptr ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

// Takes ownership of the document. The back pointer stays valid because the class can be neither
// copied nor moved; ns_ points into the tree and lives as long as it does. A root without a
// namespace leaves ns_ null and ns_uri_ empty.
XmlPart::XmlPart(std::string name, xmlDoc* document) : name_(std::move(name)), document_(document)
{
    document_->_private = this;
    xmlNode* top = xmlDocGetRootElement(document_);
    if (top != nullptr && top->ns != nullptr) {
        ns_ = top->ns;
        ns_uri_ = reinterpret_cast<const char*>(top->ns->href);
    }
}

XmlPart::~XmlPart() { xmlFreeDoc(document_); }

std::unique_ptr<XmlPart> XmlPart::parse(std::string name, std::string_view bytes)
{
    initialise_libxml();
    // The parser takes its length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        throw Error("文档部件过大，无法处理: " + name);
    }
    xmlParserCtxtPtr parser =
        xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
    if (parser == nullptr) {
        throw Error(invalid(name, "无法解析 XML"));
    }
    // Documents of tens of megabytes parse within libxml2's default limits;
    // XML_PARSE_HUGE stays off so its guards against hostile input hold.
    xmlCtxtUseOptions(
        parser, XML_PARSE_NONET | XML_PARSE_COMPACT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    ParseState state;
    parser->_private = &state;
    parser->sax->internalSubset = refuse_doctype;
    parser->sax->externalSubset = refuse_doctype;
    parser->sax->serror = ignore_error;

    xmlParseDocument(parser);
    xmlDocPtr document = parser->myDoc;
    // Freeing the parser context does not free the tree, so from here on parse() owns it and must
    // free it before throwing. Malformed input can leave a partial tree behind.
    parser->myDoc = nullptr;
    const bool well_formed = parser->wellFormed != 0;
    std::string detail;
    // The flag is tested first because a stopped parse may have no syntax error to describe. The
    // text is copied into detail before the context, which owns lastError, is freed.
    if (state.saw_doctype) {
        detail = "含有 DOCTYPE 声明";
    } else if (!well_formed || document == nullptr) {
        detail = "XML 格式错误 (第 " + std::to_string(parser->lastError.line) +
                 " 行: " + trimmed(parser->lastError.message) + ")";
    }
    xmlFreeParserCtxt(parser);
    if (!detail.empty()) {
        if (document != nullptr) {
            xmlFreeDoc(document);
        }
        throw Error(invalid(name, detail));
    }
    if (xmlDocGetRootElement(document) == nullptr) {
        xmlFreeDoc(document);
        throw Error(invalid(name, "没有根元素"));
    }
    return std::unique_ptr<XmlPart>(new XmlPart(std::move(name), document));
}

xmlNode* XmlPart::root() const { return xmlDocGetRootElement(document_); }

std::string XmlPart::serialise() const { return write_xml(document_); }

// The result is cached. A root namespace that already has a prefix serves as it is; for a default
// one, a prefixed declaration of the same URI on the root is reused before a new one is added.
xmlNs* XmlPart::attribute_ns()
{
    if (attribute_ns_ != nullptr) {
        return attribute_ns_;
    }
    if (ns_ == nullptr || ns_->prefix != nullptr) {
        return attribute_ns_ = ns_;
    }
    xmlNode* top = root();
    for (xmlNs* declared = top->nsDef; declared != nullptr; declared = declared->next) {
        if (declared->prefix != nullptr && xmlStrEqual(declared->href, ns_->href)) {
            return attribute_ns_ = declared;
        }
    }
    // Takes the first prefix not bound at the root: "w", then "w0", "w1" and so on. xmlNewNs
    // refuses a prefix that the element already declares.
    std::string prefix = "w";
    for (int suffix = 0;
         xmlSearchNs(document_, top, reinterpret_cast<const xmlChar*>(prefix.c_str())) != nullptr;
         ++suffix) {
        prefix = "w" + std::to_string(suffix);
    }
    return attribute_ns_ =
               xmlNewNs(top, ns_->href, reinterpret_cast<const xmlChar*>(prefix.c_str()));
}

namespace {

// What makes a written part unusable beyond plain well-formedness: names in
// no namespace, or an attribute twice. Other namespace complaints (a URI
// libxml2 finds odd) stand in many real documents and are accepted on input.
struct WrittenPartCheck {
    bool broken = false;
    std::string detail;
};

void record_error(void* context, xmlErrorPtr error)
{
    auto* check = static_cast<WrittenPartCheck*>(context);
    // The two namespace codes are listed because libxml2 reports them below fatal level and leaves
    // wellFormed set. The first failure is the one kept.
    const bool fatal = error->level == XML_ERR_FATAL ||
                       error->code == XML_NS_ERR_UNDEFINED_NAMESPACE ||
                       error->code == XML_NS_ERR_ATTRIBUTE_REDEFINED;
    if (fatal && !check->broken) {
        check->broken = true;
        check->detail = "第 " + std::to_string(error->line) + " 行: " + trimmed(error->message);
    }
}

}  // namespace

void XmlPart::check_well_formed(const std::string& name, std::string_view bytes)
{
    initialise_libxml();
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        throw Error("文档部件过大，无法处理: " + name);
    }
    // A handler without callbacks: the parser checks everything, keeps nothing.
    xmlSAXHandler handler{};
    // libxml2 consults serror only in a handler that carries this magic number.
    handler.initialized = XML_SAX2_MAGIC;
    handler.serror = record_error;
    xmlParserCtxtPtr parser =
        xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
    if (parser == nullptr) {
        throw Error(std::string(unparsable_output_message) + name + " 无法解析");
    }
    WrittenPartCheck check;
    *parser->sax = handler;
    // Reaches record_error as its context argument. With no tree-building callbacks installed, the
    // user data slot is free here, unlike in parse().
    parser->userData = &check;
    xmlCtxtUseOptions(parser, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlParseDocument(parser);
    // Covers a failed parse for which record_error noted nothing.
    if (parser->wellFormed == 0 && !check.broken) {
        check.broken = true;
        check.detail = trimmed(parser->lastError.message);
    }
    xmlFreeParserCtxt(parser);
    if (check.broken) {
        throw Error(std::string(unparsable_output_message) + name + " 不是格式正确的 XML (" +
                    check.detail + ")");
    }
}

// The node must belong to the document of a living XmlPart: both pointers are followed without a
// check.
XmlPart& XmlPart::of(const xmlNode* node) { return *static_cast<XmlPart*>(node->doc->_private); }

}  // namespace vellumora::docx
