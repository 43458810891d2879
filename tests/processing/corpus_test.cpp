#include "docx/package/memory_budget.h"
#include "docx/package/package_reader.h"
#include "docx/package/relationships.h"
#include "platform/paths.h"
#include "processing/batch.h"
#include "processing/output_guard.h"
#include "processing/prepared_steps.h"
#include "recording_observer.h"
#include "support/temp_dir.h"
#include "xml_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace vellumora::processing {
namespace {

namespace fs = std::filesystem;

const char* const all_steps = R"json([
  {"type": "heading_to_text", "name": "标题转正文"},
  {"type": "remove_automatic_numbering", "name": "移除自动编号"},
  {"type": "set_font", "font": "宋体", "name": "设置字体为 宋体"},
  {"type": "regex_heading", "rules": [["^第.章", 1, ""], ["^[0-9]+\\.", "2", ""]], "name": "正则匹配标题"},
  {"type": "regex_replace", "rules": [["(\\d+)年", "\\1 年", ""], ["the", "THE", ""]], "name": "正则查找与替换"},
  {"type": "regex_filename", "rules": [["$", "_out", ""]], "name": "正则修改文件名"},
  {"type": "regex_string_style", "rules": [["[A-Z]{2,}", "黑体", "14", "红色", true, false, true, "黄色", ""], ["(?=THE)", "", "", "", false, true, false, "无", ""]], "name": "正则匹配字符串样式"}
])json";

bool is_xml_part(const std::string& name)
{
    return name.ends_with(".xml") || name.ends_with(".rels");
}

// The main part, named by the package relationships.
std::string main_part_name(const docx::PackageReader& package)
{
    const auto rels = package.find("_rels/.rels");
    if (!rels) {
        return {};
    }
    const testing::XmlProbe probe(package.read(*rels));
    std::string target = probe.text(
        "//*[local-name()='Relationship']"
        "[substring(@Type, string-length(@Type) - 14) = '/officeDocument'][1]/@Target");
    target.erase(0, target.find_first_not_of('/'));
    return target;
}

// Checks an output against its input: the same entries, every XML part
// well-formed, and every part the steps do not edit unchanged. A document
// without a styles part gains one from the font step, with the main part's
// relationships where it had none, and the two parts that point at it change.
void check_output(const fs::path& input, const fs::path& output)
{
    const docx::PackageReader before = docx::PackageReader::open(input);
    const docx::PackageReader after = docx::PackageReader::open(output);
    const std::string main_part = main_part_name(before);
    const std::string main_relationships = docx::relationships_part_of(main_part);
    std::vector<std::string> added;
    for (std::size_t i = 0; i < after.entry_count(); ++i) {
        if (!before.find(after.entry_name(i))) {
            added.push_back(after.entry_name(i));
        }
    }
    const bool styles_added = !added.empty();
    if (styles_added) {
        EXPECT_TRUE(added.back().ends_with("styles.xml")) << added.back();
        EXPECT_TRUE(added.size() == 1 || (added.size() == 2 && added[0] == main_relationships))
            << added[0];
    }
    ASSERT_EQ(after.entry_count(), before.entry_count() + added.size());
    for (std::size_t i = 0; i < after.entry_count(); ++i) {
        const std::string name = after.entry_name(i);
        const std::string content = after.read(i);
        if (is_xml_part(name)) {
            EXPECT_TRUE(testing::is_well_formed_xml(content)) << name;
        }
        const bool edited =
            name == main_part || name.ends_with("styles.xml") ||
            (styles_added && (name == main_relationships || name == "[Content_Types].xml"));
        if (!edited) {
            const auto original = before.find(name);
            ASSERT_TRUE(original) << name;
            EXPECT_TRUE(content == before.read(*original))
                << name << " changed (main part " << main_part << ")";
        }
    }
}

TEST(ProcessingCorpus, EveryPublicDocumentWithEveryStep)
{
    const fs::path shared = testing::shared_dir();
    const fs::path corpus = shared / "corpus" / "public";
    if (shared.empty() || !fs::is_directory(corpus)) {
        GTEST_SKIP() << "the shared corpus is not present (looked for " << corpus << ")";
    }
    std::vector<fs::path> documents;
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus)) {
        if (entry.path().extension() == ".docx") {
            documents.push_back(entry.path());
        }
    }
    std::sort(documents.begin(), documents.end());
    std::vector<model::Step> step_list;
    for (const model::Json& step : model::Json::parse(all_steps)) {
        step_list.emplace_back(step);
    }
    const PreparedSteps steps(step_list);

    int failed = 0;
    for (const fs::path& document : documents) {
        SCOPED_TRACE(document.filename().string());
        testing::TempDir out;
        testing::RecordingObserver observer;
        const std::string file = platform::path_to_utf8(document.filename());
        const std::string input = platform::path_to_utf8(document);
        docx::MemoryBudget memory;
        if (!run_document(input, steps, platform::path_to_utf8(out.path()), OutputGuard({input}),
                          memory, observer)
                 .succeeded) {
            // A document may be refused, but only with its own clear line and
            // without leaving anything behind.
            ++failed;
            const std::string prefix = "处理文件 " + file + " 时出错: ";
            EXPECT_EQ(observer.lines.back().rfind(prefix, 0), 0u) << observer.lines.back();
            EXPECT_GT(observer.lines.back().size(), prefix.size());
            EXPECT_TRUE(fs::is_empty(out.path()));
            std::cout << observer.lines.back() << "\n";
            continue;
        }
        EXPECT_EQ(observer.lines.back(), file + " 处理成功");
        const fs::path output = out / (document.stem().string() + "_out.docx");
        ASSERT_TRUE(fs::exists(output));
        check_output(document, output);
    }
    std::cout << documents.size() - failed << " of " << documents.size()
              << " corpus documents processed\n";
}

}  // namespace
}  // namespace vellumora::processing
