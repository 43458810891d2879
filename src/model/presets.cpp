#include "model/presets.h"

#include "model/step_types.h"

#include <algorithm>

namespace vellumora::model {
namespace {

// The official-document preset follows GB/T 9704-2012 as far as the step
// types reach: the title (recognised as a line without punctuation ending in
// a document type such as 通知 or 报告), body text and the two upper heading
// levels get their fonts and sizes from the fixed font list, the body its
// paragraph format and the page its margins.
//
// The body size is given by the font step rather than by a string style,
// because it then stands in the Normal style: the paragraph format step
// measures the two-character indent in the Normal style's characters, and
// text a string style leaves unmatched falls back to that style. The font
// step comes before the string styles, which rebuild the runs they match,
// and before the paragraph format, which measures the size it set.
//
// Punctuation is made full-width only where a Chinese character stands
// beside it, so numbers (3.14, 1,000), times (12:30), dates, URLs, e-mail
// addresses, file names and Latin text keep theirs.
constexpr std::string_view shipped = R"json([
  {
    "name": "公文格式 (GB/T 9704-2012)",
    "summary": "标题二号宋体, 正文三号仿宋 (西文 Times New Roman), 一级标题黑体, 二级标题楷体; 行距固定 28 磅, 首行缩进 2 字符; A4, 页边距上 37、下 35、左 28、右 26 毫米; 汉字间的标点改为全角",
    "steps": [
      {
        "type": "regex_replace",
        "rules": [
          [" *\\(([^()\\n]*[\\u3400-\\u4dbf\\u4e00-\\u9fff\\uf900-\\ufaff][^()\\n]*)\\) *", "（\\1）", "括号里有汉字: 全角括号"],
          ["(?<=[\\u3400-\\u4dbf\\u4e00-\\u9fff\\uf900-\\ufaff]) *\\(([^()\\n=+*/<>^]*)\\) *", "（\\1）", "汉字后的括号: 全角括号"],
          [" *(?<![A-Za-z0-9_])\\(([^()\\n=+*/<>^]*)\\) *(?=[\\u3400-\\u4dbf\\u4e00-\\u9fff\\uf900-\\ufaff])", "（\\1）", "汉字前的括号: 全角括号"],
          ["(?<![A-Za-z0-9_])\"([^\"\\n]*[\\u3400-\\u4dbf\\u4e00-\\u9fff\\uf900-\\ufaff][^\"\\n]*)\"(?![A-Za-z0-9_])", "“\\1”", "引号里有汉字: 全角双引号"],
          ["(?<![A-Za-z0-9_])'([^'\\n]*[\\u3400-\\u4dbf\\u4e00-\\u9fff\\uf900-\\ufaff][^'\\n]*)'(?![A-Za-z0-9_])", "‘\\1’", "引号里有汉字: 全角单引号"],
          ["(?<=[\\u3400-\\u4dbf\\u4e00-\\u9fff\\uf900-\\ufaff])(?:\\.{3,}|…(?!…))", "……", "汉字后的省略号"],
          ["(?<=[\\u3400-\\u4dbf\\u4e00-\\u9fff\\uf900-\\ufaff）》」』】]) *, *| *, *(?=[\\u3400-\\u4dbf\\u4e00-\\u9fff\\uf900-\\ufaff])", "，", "汉字旁的逗号"],
          ["(?<=[\\u3400-\\u4dbf\\u4e00-\\u9fff\\uf900-\\ufaff）》」』】]) *; *| *; *(?=[\\u3400-\\u4dbf\\u4e00-\\u9fff\\uf900-\\ufaff])", "；", "汉字旁的分号"],
          ["(?<=[\\u3400-\\u4dbf\\u4e00-\\u9fff\\uf900-\\ufaff）》」』】]) *: *", "：", "汉字后的冒号 (时间 12:30、网址不变)"],
          ["(?<=[\\u3400-\\u4dbf\\u4e00-\\u9fff\\uf900-\\ufaff？！]) *\\? *", "？", "汉字后的问号"],
          ["(?<=[\\u3400-\\u4dbf\\u4e00-\\u9fff\\uf900-\\ufaff？！]) *! *", "！", "汉字后的叹号"],
          ["(?<=[\\u3400-\\u4dbf\\u4e00-\\u9fff\\uf900-\\ufaff）》」』】]) *\\.(?![A-Za-z0-9_.]) *", "。", "汉字后的句点 (小数点、文件名、网址不变)"]
        ],
        "name": "正则查找与替换"
      },
      {
        "type": "regex_heading",
        "rules": [
          ["^[一二三四五六七八九十百]+、", 1, "一级标题: 一、"],
          ["^[（(][一二三四五六七八九十百]+[）)]", 2, "二级标题: （一）"],
          ["^\\d+[.．](?!\\d)", 3, "三级标题: 1."],
          ["^[（(]\\d+[）)]", 4, "四级标题: （1）"]
        ],
        "name": "正则匹配标题"
      },
      {
        "type": "set_font",
        "font": "仿宋",
        "latin_font": "Times New Roman",
        "size": "三号",
        "name": "设置字体为 仿宋 / Times New Roman，三号"
      },
      {
        "type": "regex_string_style",
        "rules": [
          ["^(?![一二三四五六七八九十百]+、|[（(]|\\d+[.．])[^，。；：！？、,.;:!?]{0,60}(?:通知|通报|决定|决议|命令|公报|公告|通告|意见|报告|请示|批复|议案|函|纪要)$", "宋体", "二号", "黑色", false, false, false, "无", "公文标题: 二号宋体"],
          ["^[一二三四五六七八九十百]+、[\\s\\S]*", "黑体", "三号", "黑色", false, false, false, "无", "一级标题: 三号黑体"],
          ["^（[一二三四五六七八九十百]+）[\\s\\S]*", "楷体", "三号", "黑色", false, false, false, "无", "二级标题: 三号楷体"]
        ],
        "name": "正则匹配字符串样式"
      },
      {
        "type": "paragraph_format",
        "alignment": "justify",
        "first_line_chars": 2,
        "line_spacing": {"rule": "exactly", "value": 28},
        "space_before": {"unit": "points", "value": 0},
        "space_after": {"unit": "points", "value": 0},
        "name": "段落格式"
      },
      {
        "type": "paragraph_format",
        "alignment": "center",
        "first_line_chars": 0,
        "pattern": "^(?![一二三四五六七八九十百]+、|[（(]|\\d+[.．])[^，。；：！？、,.;:!?]{0,60}(?:通知|通报|决定|决议|命令|公报|公告|通告|意见|报告|请示|批复|议案|函|纪要)$",
        "name": "段落格式"
      },
      {
        "type": "page_setup",
        "paper": "A4",
        "orientation": "portrait",
        "top_mm": 37,
        "bottom_mm": 35,
        "left_mm": 28,
        "right_mm": 26,
        "name": "页面设置"
      }
    ]
  }
])json";

std::vector<Preset> read_presets()
{
    std::vector<Preset> presets;
    for (const Json& preset : Json::parse(shipped)) {
        Preset read{preset.at("name").get<std::string>(), preset.at("summary").get<std::string>(),
                    {}};
        for (const Json& step : preset.at("steps")) {
            read.steps.emplace_back(step);
        }
        presets.push_back(std::move(read));
    }
    return presets;
}

const Json& rules_of_first(const Preset& preset, StepType type)
{
    const auto found = std::ranges::find_if(preset.steps, [&](const Step& step) {
        return find_step_type(step) == &step_type_info(type);
    });
    return *found->member("rules");
}

}  // namespace

std::span<const Preset> shipped_presets()
{
    static const std::vector<Preset> presets = read_presets();
    return presets;
}

const Preset* find_preset(std::string_view name)
{
    const auto presets = shipped_presets();
    const auto found = std::ranges::find(presets, name, &Preset::name);
    return found == presets.end() ? nullptr : &*found;
}

std::string preset_names()
{
    std::string names;
    for (const Preset& preset : shipped_presets()) {
        names += (names.empty() ? "" : ", ") + preset.name;
    }
    return names;
}

std::vector<Rule> starter_rules(RuleKind kind)
{
    const Preset& official = shipped_presets().front();
    switch (kind) {
    case RuleKind::heading:
        return rules_of_first(official, StepType::regex_heading).get<std::vector<Rule>>();
    case RuleKind::replace:
        return rules_of_first(official, StepType::regex_replace).get<std::vector<Rule>>();
    case RuleKind::filename:
    case RuleKind::string_style:
        break;
    }
    return {};
}

}  // namespace vellumora::model
