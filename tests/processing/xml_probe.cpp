/*
 * Answers XPath questions about an XML text by way of libxml2. An XmlProbe parses the text once
 * and owns the document until it is destroyed; each query then builds a fresh context, wraps the
 * expression in string(), number() or boolean(), and copies the plain value out. render_runs
 * builds on these queries to turn one paragraph into a short string that tests can compare.
 */
#include "xml_probe.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>
#include <stdexcept>

namespace vellumora::testing {

namespace {

constexpr const char* wml = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

xmlDocPtr parse(std::string_view xml)
{
    // The flags forbid network access and keep libxml2 from printing its own messages; failure
    // shows only as a null document.
    return xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "part.xml", nullptr,
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

}  // namespace

XmlProbe::XmlProbe(std::string_view xml) : doc_(parse(xml))
{
    // A throwing constructor never reaches the destructor, but nothing is leaked because there is
    // no document to free.
    if (doc_ == nullptr) {
        throw std::runtime_error("not well-formed XML");
    }
}

XmlProbe::~XmlProbe() { xmlFreeDoc(static_cast<xmlDocPtr>(doc_)); }

namespace {

struct ContextDeleter {
    void operator()(xmlXPathContextPtr context) const { xmlXPathFreeContext(context); }
};
struct ObjectDeleter {
    void operator()(xmlXPathObjectPtr object) const { xmlXPathFreeObject(object); }
};

std::unique_ptr<xmlXPathObject, ObjectDeleter> evaluate(void* doc, const std::string& xpath)
{
    // The context is freed on return, while the result passes to the caller through its own
    // deleter.
    std::unique_ptr<xmlXPathContext, ContextDeleter> context(
        xmlXPathNewContext(static_cast<xmlDocPtr>(doc)));
    xmlXPathRegisterNs(context.get(), BAD_CAST "w", BAD_CAST wml);
    std::unique_ptr<xmlXPathObject, ObjectDeleter> result(
        xmlXPathEvalExpression(BAD_CAST xpath.c_str(), context.get()));
    if (!result) {
        throw std::runtime_error("bad XPath: " + xpath);
    }
    return result;
}

}  // namespace

std::string XmlProbe::text(const std::string& xpath) const
{
    // A path that selects nothing gives "", just like an empty value; exists() tells the two
    // apart.
    auto result = evaluate(doc_, "string(" + xpath + ")");
    return result->stringval ? reinterpret_cast<const char*>(result->stringval) : "";
}

double XmlProbe::number(const std::string& xpath) const
{
    // A missing node gives NaN, which equals nothing, whereas count(...) gives 0.
    return evaluate(doc_, "number(" + xpath + ")")->floatval;
}

bool XmlProbe::exists(const std::string& xpath) const
{
    return evaluate(doc_, "boolean(" + xpath + ")")->boolval != 0;
}

bool is_well_formed_xml(std::string_view xml)
{
    xmlDocPtr doc = parse(xml);
    xmlFreeDoc(doc);
    return doc != nullptr;
}

std::string render_runs(const XmlProbe& document, int index)
{
    const std::string paragraph = "/w:document/w:body/w:p[" + std::to_string(index) + "]";
    // Only direct child runs are counted, so runs nested in elements such as w:ins are left out.
    const int count = static_cast<int>(document.number("count(" + paragraph + "/w:r)"));
    std::string rendered;
    for (int i = 1; i <= count; ++i) {
        const std::string run = paragraph + "/w:r[" + std::to_string(i) + "]";
        const std::string text = document.text(run);
        const std::string color = document.text(run + "/w:rPr/w:color/@w:val");
        if (!color.empty()) {
            rendered += color + "(" + text + ")";
        } else if (document.exists(run + "/w:rPr")) {
            rendered += "*(" + text + ")";
        } else {
            rendered += text;
        }
    }
    return rendered;
}

}  // namespace vellumora::testing
