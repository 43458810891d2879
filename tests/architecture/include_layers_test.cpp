#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace vellumora {
namespace {

namespace fs = std::filesystem;

// The layers from the bottom up; a file may include its own layer and those
// below it. history/ holds both the core's history file and its windows:
// a file of it that includes Qt belongs to the GUI.
constexpr int gui_layer = 5;
const std::map<std::string, int> layer_of_folder = {
    {"platform", 0},   {"json", 1},    {"regex", 1}, {"docx", 1},        {"model", 2},
    {"processing", 3}, {"history", 3}, {"cli", 4},   {"app", gui_layer}, {"dialogs", gui_layer},
};

std::optional<int> layer_of(const std::string& folder, bool includes_qt)
{
    const auto found = layer_of_folder.find(folder);
    if (found == layer_of_folder.end()) {
        return std::nullopt;
    }
    return folder == "history" && includes_qt ? gui_layer : found->second;
}

// "file: #include line" for every include of ours pointing up the layers,
// and for every file in a folder the layers do not know.
std::vector<std::string> upward_includes(const fs::path& src)
{
    static const std::regex include_line(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::vector<std::string> faults;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) {
            continue;
        }
        const std::string relative = fs::relative(entry.path(), src).generic_string();
        const std::string folder = relative.substr(0, relative.find('/'));
        std::ifstream in(entry.path());
        std::vector<std::pair<std::string, std::string>> ours;  // line, folder
        bool includes_qt = false;
        for (std::string line; std::getline(in, line);) {
            std::smatch match;
            if (!std::regex_search(line, match, include_line)) {
                continue;
            }
            const std::string target = match[2];
            if (match[1] == "<") {
                includes_qt = includes_qt || target.starts_with("Q");
            } else if (const auto slash = target.find('/'); slash != std::string::npos) {
                ours.emplace_back(line, target.substr(0, slash));
            }
        }
        const auto own = layer_of(folder, includes_qt);
        if (!own) {
            faults.push_back(relative + ": folder without a layer");
            continue;
        }
        for (const auto& [line, target_folder] : ours) {
            // An included header of history/ is the core's unless it is a window's.
            const bool target_is_gui =
                target_folder == "history" && (line.find("chooser") != std::string::npos ||
                                               line.find("_tab") != std::string::npos);
            const auto target = layer_of(target_folder, target_is_gui);
            if (!target || *target > *own) {
                faults.push_back(relative + ": " + line);
            }
        }
    }
    return faults;
}

TEST(IncludeLayers, NoIncludePointsUpTheLayers)
{
    EXPECT_THAT(upward_includes(fs::path(VELLUMORA_TEST_SOURCE_DIR) / ".." / "src"),
                ::testing::IsEmpty());
}

TEST(IncludeLayers, TheCheckFindsAnUpwardInclude)
{
    testing::TempDir dir;
    const auto write = [&](const std::string& name, const std::string& text) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << text;
    };
    write("platform/a.h", "#include \"platform/b.h\"\n#include <string>\n");
    write("docx/c.cpp", "#include \"platform/a.h\"\n#include \"json/d.h\"\n");
    write("history/tab.cpp", "#include <QWidget>\n#include \"app/x.h\"\n");
    EXPECT_THAT(upward_includes(dir.path()), ::testing::IsEmpty());

    write("model/e.cpp", "#include \"processing/batch.h\"\n");
    write("history/store.cpp", "#include \"history/history_tab.h\"\n");
    write("docx/f.h", "  #  include \"app/styles.h\"\n");
    EXPECT_THAT(
        upward_includes(dir.path()),
        ::testing::UnorderedElementsAre("model/e.cpp: #include \"processing/batch.h\"",
                                        "history/store.cpp: #include \"history/history_tab.h\"",
                                        "docx/f.h:   #  include \"app/styles.h\""));
}

}  // namespace
}  // namespace vellumora
