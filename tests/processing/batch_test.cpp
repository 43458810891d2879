/*
 * Runs whole batches over real .docx files in temporary folders and checks the summary, the log
 * lines and the files on disk. BatchJob takes UTF-8 paths, steps and an output folder, optionally
 * with a parallelism and a memory limit, and reports to an observer while it runs. A document that
 * fails is logged and counted without ending the batch, so many tests pair a bad document with a
 * good one. RecordingObserver collects the lines that the tests compare by index or by prefix.
 */
#include "processing/batch_job.h"

#include "docx/document.h"
#include "docx/package/memory_budget.h"
#include "docx/package/package_writer.h"
#include "model/step_types.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "recording_observer.h"
#include "support/docx_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vellumora::processing {
namespace {

namespace fs = std::filesystem;
using testing::RecordingObserver;
using testing::TempDir;
using Lines = std::vector<std::string>;

std::string utf8(const fs::path& path) { return platform::path_to_utf8(path); }

// A paragraph in a heading style, so that heading_to_text has something to change.
const std::string heading_paragraph =
    "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>第一章</w:t></w:r></w:p>";

model::Step step_of(const char* json) { return model::Step(model::Json::parse(json)); }

// Leaves parallelism and memory limit at their defaults; tests that depend on either build the
// BatchJob themselves.
BatchSummary run_batch(const std::vector<std::string>& files, const std::vector<model::Step>& steps,
                       const std::string& output_folder, RunObserver& observer)
{
    return BatchJob(files, steps, output_folder).run(observer);
}

TEST(Batch, LogLinesOfOneDocumentInOrder)
{
    TempDir dir;
    testing::write_docx(dir / "报告.docx", heading_paragraph);
    // Mixes content steps, a step of unknown type and two file-name steps, to show how each kind
    // is logged and which of them take effect.
    const std::vector<model::Step> steps{
        model::Step::heading_to_text(),
        model::Step::remove_automatic_numbering(),
        step_of(R"({"type": "bogus", "name": "?"})"),
        model::Step::with_rules(model::StepType::regex_filename,
                                model::Json::parse(R"([["^报", "总", ""]])")),
        model::Step::with_rules(model::StepType::regex_filename,
                                model::Json::parse(R"([["告", "", ""]])")),
    };
    fs::create_directories(dir / "out");
    RecordingObserver observer;
    const BatchSummary summary =
        run_batch({utf8(dir / "报告.docx")}, steps, utf8(dir / "out"), observer);
    EXPECT_EQ(summary.succeeded, 1);
    EXPECT_EQ(summary.failed, 0);
    // The unknown step 3 is logged with an empty label, not with its own name, and does not fail
    // the document. File names are settled after all steps have run: '^报' turns 报告 into 总告. The
    // second file-name step would remove 告, yet the result keeps it, so the first such step is the
    // one that counts.
    EXPECT_EQ(observer.lines, (Lines{
                                  "开始处理文件: 报告.docx",
                                  "  -> 步骤 1 (标题转正文) 完成: 转为正文 1 段",
                                  "  -> 步骤 2 (移除自动编号) 完成: 编号转为文本 0 个",
                                  "  -> 步骤 3 () 完成",
                                  "  -> 步骤 4 (正则修改文件名) 完成",
                                  "  -> 步骤 5 (正则修改文件名) 完成",
                                  "  -> 应用替换: 原始='报告', 查找='^报', 替换='总'",
                                  "  -> 替换结果: '总告'",
                                  "  -> 文件名已修改为: 总告.docx",
                                  "报告.docx 处理成功",
                              }));
    // One redraw for the document and one for each of the five steps.
    EXPECT_EQ(observer.redraws, 6);
    const std::string saved = testing::read_part(dir / "out/总告.docx", "word/document.xml");
    // The converted paragraph now refers to the Normal style.
    EXPECT_NE(saved.find("Normal"), std::string::npos);
}

TEST(Batch, FailuresStayWithTheirDocument)
{
    TempDir dir;
    // A styles part without a single style, so a step that looks for Normal cannot succeed.
    const std::string no_normal =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:styles "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"/>";
    testing::write_docx(dir / "无样式.docx", "<w:p><w:r><w:t>a</w:t></w:r></w:p>", no_normal);
    testing::write_docx(dir / "good.docx", "<w:p><w:r><w:t>a</w:t></w:r></w:p>");
    testing::write_bytes(dir / "broken.docx", "not a zip");
    // The order matters: the replacement works without any style, so the document lacking Normal
    // finishes step 1 and fails at step 2.
    const std::vector<model::Step> steps{
        model::Step::with_rules(model::StepType::regex_replace,
                                model::Json::parse(R"([["a", "b", ""]])")),
        model::Step::set_font("宋体"),
    };
    RecordingObserver observer;
    // The files fail at three different stages: not found, not a package, and in the middle of the
    // steps. The good one comes last to show that the batch goes on after each failure.
    const BatchSummary summary = run_batch({utf8(dir / "missing.docx"), utf8(dir / "broken.docx"),
                                            utf8(dir / "无样式.docx"), utf8(dir / "good.docx")},
                                           steps, utf8(dir.path()), observer);
    EXPECT_EQ(summary.succeeded, 1);
    EXPECT_EQ(summary.failed, 3);
    // Two lines each for the missing and the broken file, three for the one that fails at its
    // second step and four for the good one: 2 + 2 + 3 + 4 = 11.
    ASSERT_EQ(observer.lines.size(), 11u);
    EXPECT_EQ(observer.lines[0], "开始处理文件: missing.docx");
    EXPECT_EQ(observer.lines[1].rfind("处理文件 missing.docx 时出错: ", 0), 0u);
    EXPECT_EQ(observer.lines[2], "开始处理文件: broken.docx");
    EXPECT_EQ(observer.lines[3].rfind("处理文件 broken.docx 时出错: ", 0), 0u);
    EXPECT_EQ(Lines(observer.lines.begin() + 4, observer.lines.begin() + 7),
              (Lines{"开始处理文件: 无样式.docx", "  -> 步骤 1 (正则查找与替换) 完成: 替换 1 处",
                     "处理文件 无样式.docx 时出错: 文档中没有名为 \"Normal\" 的样式"}));
    EXPECT_EQ(observer.lines.back(), "good.docx 处理成功");
    // One per document and one per finished step.
    EXPECT_EQ(observer.redraws, 4 + 1 + 2);
    // The replacement had already been made in memory, but a document that fails later is not
    // written at all.
    EXPECT_FALSE(fs::exists(dir / "无样式_processed.docx"));
    EXPECT_TRUE(fs::exists(dir / "good_processed.docx"));
}

// A path in a legacy code page (GBK "测试.docx", as Windows passes it to a
// program without the UTF-8 code page) fails its own document only, with a
// line that names it, also with documents processed side by side.
TEST(Batch, PathThatIsNotUtf8FailsItsDocumentOnly)
{
    TempDir dir;
    testing::write_docx(dir / "good.docx", "<w:p><w:r><w:t>a</w:t></w:r></w:p>");
    // Joined as raw bytes, because building a path from this text would already throw.
    const std::string gbk = utf8(dir.path()) + "/\xB2\xE2\xCA\xD4.docx";
    // Run once in sequence and once side by side, as the line that names the file must not depend
    // on how documents are scheduled.
    for (const int parallel : {1, 2}) {
        fs::create_directories(dir / "out");
        RecordingObserver observer;
        const BatchSummary summary =
            BatchJob({gbk, utf8(dir / "good.docx")}, {model::Step::remove_automatic_numbering()},
                     utf8(dir / "out"), parallel)
                .run(observer);
        EXPECT_EQ(summary.failed, 1) << parallel;
        EXPECT_EQ(summary.succeeded, 1) << parallel;
        ASSERT_GE(observer.lines.size(), 2u);
        // The four bytes before the extension each show as one replacement mark, so the line
        // itself stays valid UTF-8.
        EXPECT_EQ(observer.lines[0], "开始处理文件: \uFFFD\uFFFD\uFFFD\uFFFD.docx");
        EXPECT_EQ(observer.lines[1].rfind("处理文件 \uFFFD\uFFFD\uFFFD\uFFFD.docx 时出错: "
                                          "路径不是有效的 UTF-8 文本: ",
                                          0),
                  0u)
            << observer.lines[1];
        EXPECT_TRUE(fs::exists(dir / "out/good_processed.docx"));
        // Cleared so that the next round cannot find the output of this one and pass by mistake.
        fs::remove_all(dir / "out");
    }
}

// A message may quote a document's own bytes (here the name of an encoding
// that is not UTF-8): the document fails alone, and its line and the error
// kept for the report are UTF-8, U+FFFD in the bytes' place.
TEST(Batch, MessagesQuotingUndecodableBytesStayUtf8)
{
    // Also keeps the error text of each finished document, which the log line alone would not show
    // separately.
    struct Observer : RecordingObserver {
        void document_done(const DocumentResult& result) override
        {
            errors.push_back(result.error);
        }
        Lines errors;
    };
    TempDir dir;
    // Built part by part to place a byte that is never valid in UTF-8 inside the encoding name.
    // The literal is split after \xFF because the following f would otherwise be read as a further
    // hexadecimal digit.
    docx::write_package(
        dir / "bad.docx",
        {{"_rels/.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"a\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
          "relationships/officeDocument\" Target=\"d.xml\"/></Relationships>"},
         {"d.xml",
          "<?xml version=\"1.0\" encoding=\"u\xFF"
          "f-8\"?><w:document xmlns:w=\"" +
              std::string(testing::wml_namespace) + "\"/>"}});
    testing::write_docx(dir / "good.docx", "<w:p><w:r><w:t>a</w:t></w:r></w:p>");
    fs::create_directories(dir / "out");
    Observer observer;
    const BatchSummary summary =
        run_batch({utf8(dir / "bad.docx"), utf8(dir / "good.docx")},
                  {model::Step::set_font("宋体")}, utf8(dir / "out"), observer);
    EXPECT_EQ(summary.failed, 1);
    EXPECT_EQ(summary.succeeded, 1);
    const std::string error =
        "不是有效的 .docx 文件: d.xml: XML 格式错误 (不支持的字符编码 u\uFFFD"
        "f-8)";
    // document_done is called for successes too, with an empty error, and in document order.
    EXPECT_EQ(observer.errors, (Lines{error, ""}));
    ASSERT_GE(observer.lines.size(), 2u);
    EXPECT_EQ(observer.lines[1], "处理文件 bad.docx 时出错: " + error);
}

TEST(Batch, InvalidHeadingRuleFailsEveryDocumentAtItsStep)
{
    TempDir dir;
    testing::write_docx(dir / "a.docx", heading_paragraph);
    // The lone "(" is an invalid expression, placed second so that the log shows how far the
    // document got.
    const std::vector<model::Step> steps{
        model::Step::heading_to_text(),
        model::Step::with_rules(model::StepType::regex_heading,
                                model::Json::parse(R"([["(", 1, ""]])")),
    };
    RecordingObserver observer;
    const std::string file = utf8(dir / "a.docx");
    // The same file is given twice to show that the second document meets the error again instead
    // of being skipped.
    EXPECT_EQ(run_batch({file, file}, steps, utf8(dir / "out"), observer).failed, 2);
    // Three lines per document: the start, the finished first step and the error. The rule is
    // therefore reported when its step is reached, not before the run.
    ASSERT_EQ(observer.lines.size(), 6u);
    EXPECT_EQ(observer.lines[2].rfind("处理文件 a.docx 时出错: 标题正则表达式 '(' 有错误: ", 0),
              0u);
    EXPECT_FALSE(fs::exists(dir / "out" / "a_processed.docx"));
}

TEST(Batch, StepLackingItsMemberFailsTheDocument)
{
    TempDir dir;
    testing::write_docx(dir / "a.docx", heading_paragraph);
    // A missing font, missing rules, and rules that are an object rather than an array. Step does
    // not reject these when it is built from JSON, so the run has to.
    for (const char* step : {R"({"type": "set_font", "name": "设置字体为 "})",
                             R"({"type": "regex_replace", "name": "正则查找与替换"})",
                             R"({"type": "regex_string_style", "rules": {}})"}) {
        RecordingObserver observer;
        EXPECT_EQ(
            run_batch({utf8(dir / "a.docx")}, {step_of(step)}, utf8(dir.path()), observer).failed,
            1);
        // The start and the error, with no line for a finished step.
        ASSERT_EQ(observer.lines.size(), 2u) << step;
        EXPECT_EQ(observer.lines[1].rfind("处理文件 a.docx 时出错: ", 0), 0u);
    }
    EXPECT_FALSE(fs::exists(dir / "a_processed.docx"));
}

TEST(Batch, InputIsNeverReplacedByItsOwnOutput)
{
    TempDir dir;
    testing::write_docx(dir / "a.docx", heading_paragraph);
    const std::string before = testing::read_bytes(dir / "a.docx");
    // The file-name rule does not match "a", but its presence replaces the usual "_processed"
    // ending, so the output would be a.docx itself.
    const std::vector<model::Step> steps{
        model::Step::heading_to_text(),
        model::Step::with_rules(model::StepType::regex_filename,
                                model::Json::parse(R"([["x", "y", ""]])")),
    };
    // The second spelling names the same folder with an extra "." and a trailing separator, so
    // comparing the paths as plain text would miss that the files are one.
    for (const fs::path& folder : {dir.path(), dir.path() / "." / ""}) {
        RecordingObserver observer;
        EXPECT_EQ(run_batch({utf8(dir / "a.docx")}, steps, utf8(folder), observer).failed, 1);
        EXPECT_EQ(
            observer.lines.back().rfind("处理文件 a.docx 时出错: 输出文件就是输入文件本身", 0), 0u);
    }
    // The bytes are compared, since an error message alone would not prove that the file was left
    // untouched.
    EXPECT_EQ(testing::read_bytes(dir / "a.docx"), before);
}

TEST(Batch, NoOutputReplacesAnotherInputOfTheRun)
{
    TempDir dir;
    testing::write_docx(dir / "a.docx", heading_paragraph);
    testing::write_docx(dir / "b.docx", "<w:p/>");
    const std::string b_before = testing::read_bytes(dir / "b.docx");
    // '^a$' would write the first document to b.docx, which is still waiting to be read. The
    // second does not match, keeps its name and so runs into itself.
    const std::vector<model::Step> steps{
        model::Step::heading_to_text(),
        model::Step::with_rules(model::StepType::regex_filename,
                                model::Json::parse(R"([["^a$", "b", ""]])")),
    };
    RecordingObserver observer;
    run_batch({utf8(dir / "a.docx"), utf8(dir / "b.docx")}, steps, utf8(dir.path()), observer);
    // Each document logs seven lines: the start, two finished steps, three about the file name and
    // the error. That puts the errors at indexes 6 and 13.
    ASSERT_EQ(observer.lines.size(), 14u);
    EXPECT_EQ(
        observer.lines[6].rfind("处理文件 a.docx 时出错: 输出文件是本次处理的另一个输入文件", 0),
        0u)
        << observer.lines[6];
    EXPECT_EQ(observer.lines[13].rfind("处理文件 b.docx 时出错: 输出文件就是输入文件本身", 0), 0u)
        << observer.lines[13];
    EXPECT_EQ(testing::read_bytes(dir / "b.docx"), b_before);
}

TEST(Batch, OutputNamesThatLeaveTheFolderAreRefused)
{
    TempDir dir;
    fs::create_directories(dir / "in");
    // The input has no extension, so the replaced text is the complete output name; with one, ".."
    // would turn into "...docx" and test something else.
    testing::write_docx(dir / "in/报告", heading_paragraph);
    // A way to the parent, a subfolder with either separator, the parent itself and an empty name.
    for (const char* replacement : {"../evil", "sub/x", "sub\\\\x", "..", ""}) {
        const model::Json rules = model::Json::array({model::Json::array({".+", replacement, ""})});
        RecordingObserver observer;
        EXPECT_EQ(run_batch({utf8(dir / "in/报告")},
                            {model::Step::with_rules(model::StepType::regex_filename, rules)},
                            utf8(dir / "out"), observer)
                      .failed,
                  1)
            << replacement;
        EXPECT_EQ(observer.lines.back().rfind("处理文件 报告 时出错: 输出文件名", 0), 0u)
            << observer.lines.back();
    }
    // "../evil" seen from out would have landed here, beside the output folder.
    EXPECT_FALSE(fs::exists(dir / "evil"));
    EXPECT_FALSE(fs::exists(dir / "out" / "sub"));
    // The input folder still holds just the one document.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "in"), fs::directory_iterator()), 1);
}

TEST(Batch, LogLinesFollowDocumentOrderWhateverTheParallelism)
{
    TempDir dir;
    const int documents = 5;
    struct Case {
        int parallel;
        int failing;
    };
    // Failures at the first, middle and last position, each with one, two and four documents at a
    // time, so that a quick failure beside slower work would show up as lines out of order.
    const Case cases[] = {{1, 0}, {1, 2}, {1, 4}, {2, 0}, {2, 2}, {2, 4}, {4, 0}, {4, 2}, {4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("parallel " + std::to_string(c.parallel) + ", failing document " +
                     std::to_string(c.failing));
        std::vector<std::string> files;
        Lines expected;
        for (int i = 0; i < documents; ++i) {
            const std::string name = "d" + std::to_string(i) + ".docx";
            // Every case has input folders of its own, such as in22 for two in parallel with
            // document 2 failing. The outputs share one folder, where later cases write over
            // earlier ones.
            const fs::path path =
                dir / ("in" + std::to_string(c.parallel) + std::to_string(c.failing)) / name;
            fs::create_directories(path.parent_path());
            expected.push_back("开始处理文件: " + name);
            if (i == c.failing) {
                testing::write_bytes(path, "not a zip");
                // Ends where the error text begins, as the lines are compared by prefix below; the
                // step line likewise stops before its count.
                expected.push_back("处理文件 " + name + " 时出错: ");
            } else {
                testing::write_docx(path, heading_paragraph);
                expected.push_back("  -> 步骤 1 (标题转正文) 完成");
                expected.push_back(name + " 处理成功");
            }
            files.push_back(utf8(path));
        }
        fs::create_directories(dir / "out");
        RecordingObserver observer;
        const BatchSummary summary =
            BatchJob(files, {model::Step::heading_to_text()}, utf8(dir / "out"), c.parallel)
                .run(observer);
        EXPECT_EQ(summary.succeeded, documents - 1);
        EXPECT_EQ(summary.failed, 1);
        // Fatal, because the loop reads as many recorded lines as are expected.
        ASSERT_EQ(observer.lines.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(observer.lines[i].rfind(expected[i], 0), 0u) << observer.lines[i];
        }
    }
}

// File-name rules alone leave the content as it is: such a run copies each
// document without reading its XML, so even a malformed main part passes.
TEST(Batch, RenamingAloneCopiesTheDocument)
{
    TempDir dir;
    // The paragraph is never closed, so any attempt to parse the main part must fail.
    testing::write_docx(dir / "malformed.docx", "<w:p>");
    const auto rename = model::Step::with_rules(model::StepType::regex_filename,
                                                model::Json::parse(R"([["^mal", "", ""]])"));
    RecordingObserver observer;
    EXPECT_EQ(
        run_batch({utf8(dir / "malformed.docx")}, {rename}, utf8(dir.path()), observer).succeeded,
        1);
    // The name malformed loses its first three letters and becomes formed, while the content is
    // carried over unchanged.
    EXPECT_EQ(testing::read_part(dir / "formed.docx", "word/document.xml"),
              testing::read_part(dir / "malformed.docx", "word/document.xml"));
    // One content step is enough to require parsing, and the same document now fails. This shows
    // that the success above came from not reading it.
    EXPECT_EQ(run_batch({utf8(dir / "malformed.docx")}, {model::Step::heading_to_text(), rename},
                        utf8(dir.path()), observer)
                  .failed,
              1);
}

TEST(Batch, DocumentsBeyondTheMemoryLimitFailAlone)
{
    TempDir dir;
    std::string body;
    // 3000 paragraphs of 85 bytes are 255,000 bytes of XML, well below the limit of 1,048,576, so
    // the estimate has to count more than the size of the text.
    for (int i = 0; i < 3000; ++i) {
        body += heading_paragraph;
    }
    testing::write_docx(dir / "big.docx", body);
    testing::write_docx(dir / "small.docx", heading_paragraph);
    RecordingObserver observer;
    // Two documents may run at once here, yet the large one is refused by itself and the small one
    // still gets its share.
    const BatchSummary summary =
        BatchJob({utf8(dir / "big.docx"), utf8(dir / "small.docx")},
                 {model::Step::heading_to_text()}, utf8(dir.path()), 2, 1024 * 1024)
            .run(observer);
    EXPECT_EQ(summary.failed, 1);
    EXPECT_EQ(summary.succeeded, 1);
    EXPECT_EQ(observer.lines[1].rfind("处理文件 big.docx 时出错: 文档过大，无法处理: 约需 ", 0), 0u)
        << observer.lines[1];
}

// The trees grow as steps edit them. An edit beyond what the limit grants
// fails its document, which is not written, rather than the machine.
TEST(Batch, AnEditBeyondTheMemoryLimitFailsItsDocumentUnsaved)
{
    TempDir dir;
    std::string body;
    for (int i = 0; i < 3000; ++i) {
        body += "<w:p><w:r><w:t>abcdef</w:t></w:r></w:p>";
    }
    testing::write_docx(dir / "letters.docx", body);
    // The smallest limit, in steps of 64 KB, at which the document opens.
    std::uint64_t limit = 64 * 1024;
    // Searching for the limit instead of fixing a number keeps the test valid when the size of a
    // tree changes. An Error means the limit was too small, so the loop moves on by one step.
    for (;; limit += 64 * 1024) {
        try {
            docx::MemoryBudget budget(limit);
            docx::Document::open(dir / "letters.docx", budget);
            break;
        } catch (const Error&) {
        }
    }
    // Every letter in a run of its own with seven properties: many times
    // what the paragraphs took.
    const model::Step style(model::Json::parse(
        R"({"type": "regex_string_style",
            "rules": [["[a-z]", "黑体", "14", "红色", true, true, true, "黄色", ""]]})"));
    RecordingObserver observer;
    // The same limit let the document open, so the failure has to come from the edit; a
    // parallelism of 1 leaves no other document to share it with.
    const BatchSummary summary =
        BatchJob({utf8(dir / "letters.docx")}, {style}, utf8(dir / "out"), 1, limit).run(observer);
    EXPECT_EQ(summary.failed, 1);
    ASSERT_GE(observer.lines.size(), 2u);
    EXPECT_NE(observer.lines.back().find("编辑文档所需的内存超过上限"), std::string::npos)
        << observer.lines.back();
    EXPECT_FALSE(fs::exists(dir / "out" / "letters_processed.docx"));
}

// A stop finishes the documents in progress and starts no other; the log
// ends with what was done.
TEST(Batch, StopStartsNoFurtherDocument)
{
    TempDir dir;
    std::vector<std::string> files;
    for (int i = 0; i < 6; ++i) {
        const fs::path path = dir / ("d" + std::to_string(i) + ".docx");
        testing::write_docx(path, heading_paragraph);
        files.push_back(utf8(path));
    }
    // Stops once `after` documents are logged.
    class StoppingObserver : public RecordingObserver {
    public:
        // Holds a reference to the source, which must therefore outlive the observer.
        StoppingObserver(std::stop_source& source, std::size_t after)
            : source_(source), after_(after)
        {
        }
        // Called with the number of documents done so far, starting at 0 before the first; a value
        // of 0 for after thus stops the run before any document starts.
        void progress(std::size_t done, std::size_t, const std::string&) override
        {
            if (done == after_) {
                source_.request_stop();
            }
        }

    private:
        std::stop_source& source_;
        std::size_t after_;
    };
    // One at a time the stop falls between two documents; side by side,
    // stopped before the first document is taken.
    struct Case {
        int parallel;
        std::size_t after;
        bool stop_first;
        int done;
    };
    // Stopping after two leaves 6 - 2 = 4 not started. The sequential case with 0 stops from
    // inside the run, the parallel one before run is called.
    for (const Case& c : {Case{1, 2, false, 2}, Case{1, 0, false, 0}, Case{3, 0, true, 0}}) {
        SCOPED_TRACE("parallel " + std::to_string(c.parallel) + ", stop after " +
                     std::to_string(c.after));
        // A folder per case, so that counting its entries counts the documents of that case alone.
        const fs::path out = dir / ("out" + std::to_string(c.parallel) + std::to_string(c.after));
        fs::create_directories(out);
        std::stop_source source;
        // With several workers a stop from the observer could come after some documents were
        // taken, and the count would vary.
        if (c.stop_first) {
            source.request_stop();
        }
        StoppingObserver observer(source, c.after);
        const BatchSummary summary =
            BatchJob(files, {model::Step::heading_to_text()}, utf8(out), c.parallel)
                .run(observer, source.get_token());
        EXPECT_EQ(summary.succeeded, c.done);
        EXPECT_EQ(summary.not_started, 6 - c.done);
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), c.done);
        // A stopped run adds a closing line with all three counts, and documents that never
        // started are not counted as failures.
        EXPECT_EQ(observer.lines.back(), "处理已停止: 成功 " + std::to_string(c.done) +
                                             " 个, 失败 0 个, 未处理 " +
                                             std::to_string(6 - c.done) + " 个");
    }
}

TEST(Batch, DefaultParallelismStaysWithinTheMemoryLimit)
{
    // 64 MiB leaves room for one document at a time, however many processors there are.
    EXPECT_EQ(default_parallel_documents(64ull * 1024 * 1024), 1);
    // Without an argument the result depends on the machine, so just its range from 1 to 8 can be
    // checked.
    EXPECT_GE(default_parallel_documents(), 1);
    EXPECT_LE(default_parallel_documents(), 8);
}

}  // namespace
}  // namespace vellumora::processing
