#include "platform/error.h"
#include "processing/paragraph_steps.h"

namespace vellumora::processing {

void set_document_font(docx::Document& doc, const std::string& font_name)
{
    std::optional<docx::Style> normal = doc.find_style("Normal");
    if (!normal) {
        throw Error("文档中没有名为 \"Normal\" 的样式");
    }
    normal->set_font(font_name);
    for (docx::Paragraph& paragraph : doc.body_paragraphs()) {
        for (docx::Run& run : paragraph.runs()) {
            run.set_font(font_name);
        }
    }
}

}  // namespace vellumora::processing
