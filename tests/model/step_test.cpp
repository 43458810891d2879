/*
 * Checks the JSON form of a processing step and the Chinese texts derived from it. Steps come from
 * the factory functions or from parsed JSON, and the first tests compare their dumped members as
 * exact text, so member order counts as much as content. The later tests pass steps to
 * describe_step and find_step_type, which go by the step's type string to choose a sentence or a
 * table entry. The tests share no state and can run in any order.
 */
#include "model/step.h"
#include "model/step_types.h"

#include "platform/error.h"

#include <gtest/gtest.h>

namespace vellumora::model {
namespace {

// Comparing dumped text rather than parsed values makes a change of order fail: type comes first,
// then the settings, then name.
TEST(Step, CreatedMembersStandInCreationOrder)
{
    EXPECT_EQ(Step::heading_to_text().members().dump(),
              R"({"type":"heading_to_text","name":"标题转正文"})");
    EXPECT_EQ(Step::remove_automatic_numbering().members().dump(),
              R"({"type":"remove_automatic_numbering","name":"移除自动编号"})");
    EXPECT_EQ(Step::set_font("黑体").members().dump(),
              R"({"type":"set_font","font":"黑体","name":"设置字体为 黑体"})");
    EXPECT_EQ(Step::set_font("仿宋", "Times New Roman").members().dump(),
              R"({"type":"set_font","font":"仿宋","latin_font":"Times New Roman",)"
              R"("name":"设置字体为 仿宋 / Times New Roman"})");
    // An empty Latin font leaves out both the latin_font member and the " / " part of the name,
    // while the size still follows after a full-width comma.
    EXPECT_EQ(Step::set_font("仿宋", "", "10.5").members().dump(),
              R"({"type":"set_font","font":"仿宋","size":"10.5","name":"设置字体为 仿宋，10.5"})");
    // The rules are stored as given, empty third element included, and the name comes from the
    // type.
    EXPECT_EQ(Step::with_rules(StepType::regex_heading, Json::parse(R"([["^第", "2", ""]])"))
                  .members()
                  .dump(),
              R"({"type":"regex_heading","rules":[["^第","2",""]],"name":"正则匹配标题"})");
    // with_rules refuses a type that takes no rules as well as a rules value that is not an array.
    EXPECT_THROW(Step::with_rules(StepType::set_font, Json::array()), Error);
    EXPECT_THROW(Step::with_rules(StepType::regex_heading, Json::object()), Error);
    // These types need a font or rules, so of_type refuses to build them from the type alone.
    EXPECT_THROW(Step::of_type(StepType::set_font), Error);
    EXPECT_THROW(Step::of_type(StepType::regex_filename), Error);
    EXPECT_THROW(Step{Json::array()}, Error);
}

TEST(Step, WholeDocumentScopeComesLast)
{
    // The scope is appended after the name that with_rules has already written, which is why it
    // ends up last.
    const Step step = Step::with_rules(StepType::regex_replace, Json::parse(R"([["a","b",""]])"))
                          .with_whole_document_scope();
    EXPECT_EQ(step.members().dump(),
              R"({"type":"regex_replace","rules":[["a","b",""]],"name":"正则查找与替换","scope":"all"})");
    EXPECT_TRUE(step.reaches_whole_document());
    EXPECT_FALSE(Step::set_font("黑体").reaches_whole_document());
    // The value is matched with its case, so "ALL" does not widen the step.
    EXPECT_FALSE(Step(Json::parse(R"({"type":"set_font","scope":"ALL"})")).reaches_whole_document());
}

TEST(Step, MembersOfItsOwnSurvive)
{
    // Here name precedes type, and extra is a member no factory above writes. Both must come back
    // unchanged and in place, so a step that is parsed and dumped loses nothing.
    const auto text = R"({"name":"自定义","extra":{"k":[1,2.5]},"type":"heading_to_text"})";
    const Step step(Json::parse(text));
    EXPECT_EQ(step.members().dump(), text);
    EXPECT_EQ(step.type(), "heading_to_text");
    // An absent member is reported as a null pointer, so callers have to test it before reading.
    EXPECT_EQ(step.member("missing"), nullptr);
    // A type that is not a string reads as empty text instead of throwing.
    EXPECT_EQ(Step(Json::parse(R"({"type": 3})")).type(), "");
}

TEST(StepTypes, DescriptionsOfBothRefreshes)
{
    // One step as JSON with the description expected from each of the two forms.
    struct Case {
        const char* step;
        const char* full;
        const char* renumbered;
    };
    // The two forms differ for regex_heading and regex_replace: three rules give "(3 条规则)" in the
    // full form but a fixed sentence in the renumbered one. The other types read the same in both.
    // The rows with {count} inside a font name or a pattern make sure that a user's own text is
    // never filled in as a placeholder. Values the code does not know, such as the alignment
    // "start" or the spacing "6pt", are shown as they stand, and an unknown type gets a general
    // text.
    const Case cases[] = {
        {R"({"type":"heading_to_text"})", "将所有标题转换为正文格式", "将所有标题转换为正文格式"},
        {R"({"type":"remove_automatic_numbering"})", "移除自动编号但保留编号内容",
         "移除自动编号但保留编号内容"},
        {R"({"type":"set_font","font":"黑体"})", "设置文档字体为 黑体", "设置文档字体为 黑体"},
        {R"({"type":"set_font"})", "设置文档字体为 未知字体", "设置文档字体为 未知字体"},
        {R"({"type":"set_font","font":"仿宋","latin_font":"Times New Roman"})",
         "设置文档字体为 仿宋 / Times New Roman", "设置文档字体为 仿宋 / Times New Roman"},
        {R"({"type":"set_font","font":"仿宋","latin_font":"Times New Roman","size":"三号"})",
         "设置文档字体为 仿宋 / Times New Roman，三号", "设置文档字体为 仿宋 / Times New Roman，三号"},
        {R"({"type":"set_font","font":"{count}"})", "设置文档字体为 {count}",
         "设置文档字体为 {count}"},
        {R"({"type":"regex_heading","rules":[[],[],[]]})", "正则匹配标题 (3 条规则)",
         "根据正则表达式规则设置标题级别"},
        {R"({"type":"regex_replace"})", "正则查找与替换 (0 条规则)",
         "根据正则表达式规则进行查找与替换"},
        {R"({"type":"regex_filename","rules":[[]]})", "正则修改文件名 (1 条规则)",
         "正则修改文件名 (1 条规则)"},
        {R"({"type":"regex_string_style","rules":[]})", "正则匹配字符串样式 (0 条规则)",
         "正则匹配字符串样式 (0 条规则)"},
        {R"({"type":"regex_replace","rules":[[]],"scope":"all"})",
         "正则查找与替换 (1 条规则) (含表格等)", "根据正则表达式规则进行查找与替换 (含表格等)"},
        {R"({"type":"set_font","font":"黑体","scope":"all"})", "设置文档字体为 黑体 (含表格等)",
         "设置文档字体为 黑体 (含表格等)"},
        // Heading levels stay with the body, and only "all" reaches further.
        {R"({"type":"regex_heading","rules":[],"scope":"all"})", "正则匹配标题 (0 条规则)",
         "根据正则表达式规则设置标题级别"},
        {R"({"type":"regex_string_style","rules":[],"scope":"body"})",
         "正则匹配字符串样式 (0 条规则)", "正则匹配字符串样式 (0 条规则)"},
        {R"({"type":"paragraph_format"})", "设置正文段落格式", "设置正文段落格式"},
        {R"({"type":"paragraph_format","alignment":"justify","first_line_chars":2,)"
         R"("line_spacing":{"rule":"exactly","value":28},"space_before":{"unit":"lines","value":0.5},)"
         R"("space_after":{"unit":"points","value":"6"},"pattern":"^{count}注","scope":"all"})",
         "设置正文段落格式 (两端对齐, 首行缩进 2 字符, 行距固定值 28 磅, 段前 0.5 行, 段后 6 磅, "
         "只改匹配 ^{count}注 的段落) (含表格等)",
         "设置正文段落格式 (两端对齐, 首行缩进 2 字符, 行距固定值 28 磅, 段前 0.5 行, 段后 6 磅, "
         "只改匹配 ^{count}注 的段落) (含表格等)"},
        {R"({"type":"paragraph_format","line_spacing":{"rule":"multiple","value":1.25}})",
         "设置正文段落格式 (1.25 倍行距)", "设置正文段落格式 (1.25 倍行距)"},
        {R"({"type":"paragraph_format","alignment":"start","line_spacing":{"rule":"one_and_half"},)"
         R"("space_after":"6pt"})",
         R"(设置正文段落格式 (start, 1.5 倍行距, 段后 "6pt"))",
         R"(设置正文段落格式 (start, 1.5 倍行距, 段后 "6pt"))"},
        {R"({"type":"page_setup"})", "设置纸张与页边距", "设置纸张与页边距"},
        {R"({"type":"page_setup","paper":"A4","orientation":"portrait","top_mm":37,"bottom_mm":35,)"
         R"("left_mm":28,"right_mm":26.5,"footer_mm":10})",
         "设置纸张与页边距 (A4, 纵向, 上 37 下 35 左 28 右 26.5 毫米, 页脚 10 毫米)",
         "设置纸张与页边距 (A4, 纵向, 上 37 下 35 左 28 右 26.5 毫米, 页脚 10 毫米)"},
        {R"({"type":"page_setup","paper":"184×260","orientation":"landscape"})",
         "设置纸张与页边距 (184×260 毫米, 横向)", "设置纸张与页边距 (184×260 毫米, 横向)"},
        {R"({"type":"made_up"})", "未知步骤描述", "未知步骤描述"},
        {R"({"name":"无类型"})", "未知步骤描述", "未知步骤描述"},
    };
    for (const Case& c : cases) {
        const Step step(Json::parse(c.step));
        // The streamed JSON names the failing row, since the loop gives all rows the same source
        // line.
        EXPECT_EQ(describe_step(step, DescriptionForm::full_refresh), c.full) << c.step;
        EXPECT_EQ(describe_step(step, DescriptionForm::renumbered), c.renumbered) << c.step;
    }
}

TEST(StepTypes, NamesAndLabelsInDialogOrder)
{
    // The order is part of the expectation: each code is compared with the table entry at the same
    // index.
    const char* codes[] = {"heading_to_text",   "remove_automatic_numbering",
                           "set_font",          "regex_heading",
                           "regex_replace",     "regex_filename",
                           "regex_string_style", "paragraph_format",
                           "page_setup",        "accept_revisions",
                           "reject_revisions"};
    // A fatal check, because the loop indexes the table by the length of this list.
    ASSERT_EQ(step_types().size(), std::size(codes));
    for (std::size_t i = 0; i < std::size(codes); ++i) {
        const StepTypeInfo& info = step_types()[i];
        EXPECT_EQ(info.code, codes[i]);
        // Comparing addresses demands that the lookup returns the table's own entry, not an equal
        // copy.
        EXPECT_EQ(&info, find_step_type(Step(Json{{"type", codes[i]}})));
        // For the other types the dialog name, the stored name and the log label are one text.
        // set_font is left out, as its stored name carries the chosen font, and is checked below.
        if (info.id != StepType::set_font) {
            EXPECT_EQ(info.display_name, info.stored_name) << codes[i];
            EXPECT_EQ(info.display_name, info.log_label) << codes[i];
        }
    }
    const StepTypeInfo& font = step_type_info(StepType::set_font);
    EXPECT_EQ(font.display_name, "设置字体");
    EXPECT_EQ(font.log_label, "设置字体");
    // An unknown type, a type that is no string and a missing type all give a null pointer, so
    // callers need no separate check for malformed steps.
    for (const char* step : {R"({"type":"unknown"})", R"({"type":3})", R"({"name":"n"})"}) {
        EXPECT_EQ(find_step_type(Step(Json::parse(step))), nullptr) << step;
    }

    // Copied into a vector of views so that contents and order are compared in one go.
    const std::vector<std::string_view> fonts(font_names().begin(), font_names().end());
    EXPECT_EQ(fonts, (std::vector<std::string_view>{"宋体", "黑体", "楷体", "仿宋", "微软雅黑",
                                                    "Arial", "Times New Roman", "Courier New"}));
}

}  // namespace
}  // namespace vellumora::model
