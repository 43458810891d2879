#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vellumora {
namespace {

namespace fs = std::filesystem;

// The layers from the bottom up, by a file's first folder under src/; a file
// may include its own layer and those below it. The folder alone decides:
// the history's windows live in dialogs/history/, its file in history/.
const std::map<std::string, int> layer_of_folder = {
    {"platform", 0},   {"json", 1},    {"regex", 1}, {"docx", 1},    {"model", 2},
    {"processing", 3}, {"history", 3}, {"cli", 4},   {"dialogs", 5}, {"app", 6},
};

// docx/ is layered inside, from the bottom up, by a file's folder: XML trees,
// the zip package and its parts, the document itself, the text of its
// paragraphs, numbering. A folder of docx/ not named here has no layer.
const std::map<std::string, int> layer_in_docx = {
    {"docx/xml", 0}, {"docx/package", 1}, {"docx", 2}, {"docx/text", 3}, {"docx/numbering", 4},
};

struct Include {
    std::string line;
    std::string target;  // relative to src/
};

struct SourceFile {
    std::string path;               // relative to src/
    std::vector<Include> includes;  // ours only: "folder/…/name.h"
};

std::string first_folder(const std::string& path) { return path.substr(0, path.find('/')); }

std::string folder_of(const std::string& path)
{
    return fs::path(path).parent_path().generic_string();
}

// Every .h and .cpp file under `src` with its includes of our own headers.
std::vector<SourceFile> source_files(const fs::path& src)
{
    static const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+/[^"]+)")re");
    std::vector<SourceFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) {
            continue;
        }
        SourceFile file{fs::relative(entry.path(), src).generic_string(), {}};
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            std::smatch match;
            if (std::regex_search(line, match, include_line)) {
                file.includes.push_back({line, match[1]});
            }
        }
        files.push_back(std::move(file));
    }
    return files;
}

// The layer of a file relative to src/, and within docx/ its layer there;
// nothing for a file in a folder the layers do not know.
std::optional<std::pair<int, int>> layer_of(const std::string& path)
{
    const auto outer = layer_of_folder.find(first_folder(path));
    if (outer == layer_of_folder.end()) {
        return std::nullopt;
    }
    if (outer->first != "docx") {
        return std::pair{outer->second, 0};
    }
    const auto inner = layer_in_docx.find(folder_of(path));
    if (inner == layer_in_docx.end()) {
        return std::nullopt;
    }
    return std::pair{outer->second, inner->second};
}

// "file: #include line" for every include pointing up the layers, and for
// every file in a folder the layers do not know.
std::vector<std::string> upward_includes(const fs::path& src)
{
    std::vector<std::string> faults;
    for (const SourceFile& file : source_files(src)) {
        const auto own = layer_of(file.path);
        if (!own) {
            faults.push_back(file.path + ": folder without a layer");
            continue;
        }
        for (const Include& include : file.includes) {
            const auto target = layer_of(include.target);
            if (!target || *target > *own) {
                faults.push_back(file.path + ": " + include.line);
            }
        }
    }
    return faults;
}

// The cycles among the folders of `src` (a folder includes another when one
// of its files includes one of the other's), each as "a -> b -> a"; a
// hierarchy has none. Within one layer only this keeps the folders in order.
std::vector<std::string> folder_cycles(const fs::path& src)
{
    std::map<std::string, std::set<std::string>> includes;
    for (const SourceFile& file : source_files(src)) {
        const std::string from = folder_of(file.path);
        includes[from];
        for (const Include& include : file.includes) {
            if (const std::string to = folder_of(include.target); to != from) {
                includes[from].insert(to);
            }
        }
    }
    std::vector<std::string> cycles;
    std::set<std::string> done;
    std::vector<std::string> path;  // the folders being visited, outermost first
    const auto visit = [&](const auto& self, const std::string& folder) -> void {
        if (const auto on_path = std::ranges::find(path, folder); on_path != path.end()) {
            std::string cycle;
            for (auto step = on_path; step != path.end(); ++step) {
                cycle += *step + " -> ";
            }
            cycles.push_back(cycle + folder);
            return;
        }
        if (done.contains(folder)) {
            return;
        }
        path.push_back(folder);
        if (const auto targets = includes.find(folder); targets != includes.end()) {
            for (const std::string& next : targets->second) {
                self(self, next);
            }
        }
        path.pop_back();
        done.insert(folder);
    };
    for (const auto& [folder, targets] : includes) {
        visit(visit, folder);
    }
    return cycles;
}

const fs::path source_dir = fs::path(VELLUMORA_TEST_SOURCE_DIR) / ".." / "src";

class SourceTree {
public:
    void write(const std::string& name, const std::string& text)
    {
        fs::create_directories((dir_ / name).parent_path());
        std::ofstream(dir_ / name) << text;
    }
    const fs::path& path() const { return dir_.path(); }

private:
    testing::TempDir dir_;
};

TEST(IncludeLayers, NoIncludePointsUpTheLayers)
{
    EXPECT_THAT(upward_includes(source_dir), ::testing::IsEmpty());
}

TEST(IncludeLayers, TheCheckFindsAnUpwardInclude)
{
    SourceTree tree;
    tree.write("platform/a.h", "#include \"platform/b.h\"\n#include <string>\n");
    tree.write("docx/c.cpp", "#include \"platform/a.h\"\n#include \"json/d.h\"\n");
    tree.write("dialogs/history/tab.cpp",
               "#include <QWidget>\n#include \"history/history_store.h\"\n"
               "#include \"dialogs/styles.h\"\n");
    tree.write("app/main.cpp", "#include \"dialogs/history/history_tab.h\"\n");
    tree.write("docx/text/h.cpp", "#include \"docx/c.h\"\n#include \"docx/xml/i.h\"\n");
    tree.write("processing/j.cpp", "#include \"docx/numbering/k.h\"\n");
    EXPECT_THAT(upward_includes(tree.path()), ::testing::IsEmpty());

    tree.write("model/e.cpp", "#include \"processing/batch.h\"\n");
    tree.write("history/store.cpp", "#include \"dialogs/history/history_tab.h\"\n");
    tree.write("dialogs/step/panel.cpp", "#include \"app/vellumora_app.h\"\n");
    tree.write("docx/f.h", "  #  include \"app/styles.h\"\n");
    tree.write("widgets/g.h", "#include \"model/step.h\"\n");
    tree.write("docx/xml/l.cpp", "#include \"docx/package/m.h\"\n");
    tree.write("docx/n.cpp", "#include \"docx/text/o.h\"\n");
    tree.write("docx/zip/p.h", "#include \"docx/xml/i.h\"\n");
    EXPECT_THAT(
        upward_includes(tree.path()),
        ::testing::UnorderedElementsAre(
            "model/e.cpp: #include \"processing/batch.h\"",
            "history/store.cpp: #include \"dialogs/history/history_tab.h\"",
            "dialogs/step/panel.cpp: #include \"app/vellumora_app.h\"",
            "docx/f.h:   #  include \"app/styles.h\"", "widgets/g.h: folder without a layer",
            "docx/xml/l.cpp: #include \"docx/package/m.h\"",
            "docx/n.cpp: #include \"docx/text/o.h\"", "docx/zip/p.h: folder without a layer"));
}

TEST(IncludeLayers, TheFoldersFormAHierarchy)
{
    EXPECT_THAT(folder_cycles(source_dir), ::testing::IsEmpty());
}

TEST(IncludeLayers, TheCheckFindsACycleOfFolders)
{
    SourceTree tree;
    // Two ways down to one folder are no cycle.
    tree.write("dialogs/step/a.cpp", "#include \"dialogs/rules/b.h\"\n#include \"dialogs/c.h\"\n");
    tree.write("dialogs/rules/b.cpp", "#include \"dialogs/rules/b.h\"\n#include \"dialogs/c.h\"\n");
    tree.write("dialogs/c.h", "#include \"model/d.h\"\n");
    EXPECT_THAT(folder_cycles(tree.path()), ::testing::IsEmpty());

    tree.write("dialogs/rules/e.h", "#include \"dialogs/step/a.h\"\n");
    tree.write("json/f.cpp", "#include \"regex/g.h\"\n");
    tree.write("regex/g.cpp", "#include \"json/f.h\"\n");
    EXPECT_THAT(folder_cycles(tree.path()),
                ::testing::UnorderedElementsAre("dialogs/rules -> dialogs/step -> dialogs/rules",
                                                "json -> regex -> json"));
}

}  // namespace
}  // namespace vellumora
