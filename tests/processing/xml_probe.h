#pragma once

#include <string>
#include <string_view>

namespace vellumora::testing {

// XPath questions about one XML text, with the prefix w bound to the
// transitional WordprocessingML namespace.
class XmlProbe {
public:
    // Throws std::runtime_error when the text is not well-formed XML.
    explicit XmlProbe(std::string_view xml);
    ~XmlProbe();
    XmlProbe(const XmlProbe&) = delete;
    XmlProbe& operator=(const XmlProbe&) = delete;

    // The XPath expression's value converted with string().
    std::string text(const std::string& xpath) const;
    double number(const std::string& xpath) const;
    bool exists(const std::string& xpath) const;

private:
    void* doc_;
};

bool is_well_formed_xml(std::string_view xml);

// The runs of body paragraph `index` (1-based) rendered compactly: plain runs
// as their text, runs with a colour as "{RGB}(text)", runs with run
// properties but no colour as "*(text)".
std::string render_runs(const XmlProbe& document, int index);

}  // namespace vellumora::testing
