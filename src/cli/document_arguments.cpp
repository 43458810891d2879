/*
 * Turns command-line arguments or a text list into document paths held as UTF-8 strings.
 * read_document_list() checks only the text of each line, while expand_documents() looks at the
 * file system and replaces folders by the documents in them. An unreadable folder or a regular
 * file of another type ends the expansion with an Error. Arguments that cannot be converted or do
 * not exist are passed on unchanged.
 */
#include "cli/document_arguments.h"

#include "platform/error.h"
#include "platform/paths.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace vellumora::cli {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool is_document_name(const std::filesystem::path& path)
{
    std::string extension = platform::path_to_utf8(path.extension());
    // Makes "REPORT.DOCX" match too. The unsigned char parameter matters because tolower() is
    // undefined for negative values, which bytes of non-ASCII text can be.
    std::ranges::transform(extension, extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".docx" || extension == ".docm";
}

// Word keeps such a file beside a document it has open. It carries the document's extension, so
// is_document_name() alone would let it through.
bool is_lock_file(const std::filesystem::path& path)
{
    return platform::path_to_utf8(path.filename()).starts_with("~$");
}

template <typename Iterator>
std::vector<std::filesystem::path> documents_under(Iterator entries)
{
    std::vector<std::filesystem::path> found;
    for (const std::filesystem::directory_entry& entry : entries) {
        std::error_code error;
        // An entry whose type cannot be read counts as not regular and is skipped.
        if (entry.is_regular_file(error) && is_document_name(entry.path()) &&
            !is_lock_file(entry.path())) {
            found.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::ranges::sort(found);
    return found;
}

std::vector<std::filesystem::path> documents_in(const std::filesystem::path& folder,
                                                bool recursive, const std::string& shown)
{
    // Covers the whole walk, since advancing the iterator can throw as well as opening the folder.
    // The message names the folder as the user gave it.
    try {
        if (recursive) {
            // Subfolders the user may not open are left out of the recursive walk instead of
            // ending it.
            return documents_under(std::filesystem::recursive_directory_iterator(
                folder, std::filesystem::directory_options::skip_permission_denied));
        }
        return documents_under(std::filesystem::directory_iterator(folder));
    } catch (const std::filesystem::filesystem_error& e) {
        throw Error("无法读取文件夹 " + shown + ": " + e.code().message());
    }
}

}  // namespace

std::vector<std::string> read_document_list(std::istream& list)
{
    std::vector<std::string> paths;
    std::string line;
    // Skipped blank lines are counted too, so the number in the error message matches the line in
    // the file.
    for (int number = 1; std::getline(list, line); ++number) {
        // Left in place, the mark would become part of the first path.
        if (number == 1 && line.starts_with(byte_order_mark)) {
            line.erase(0, byte_order_mark.size());
        }
        // A list with Windows line ends can leave a carriage return, which would otherwise belong
        // to the path.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        if (platform::find_invalid_utf8(line)) {
            throw Error("文档列表第 " + std::to_string(number) + " 行不是有效的 UTF-8");
        }
        paths.push_back(line);
    }
    // getline() stops both at the end and on a read failure; only bad() tells that the list may be
    // cut short.
    if (list.bad()) {
        throw Error("读取文档列表时出错");
    }
    return paths;
}

std::vector<std::string> expand_documents(const std::vector<std::string>& arguments,
                                          bool recursive)
{
    std::vector<std::string> documents;
    for (const std::string& argument : arguments) {
        std::filesystem::path path;
        try {
            path = platform::path_from_utf8(argument);
        } catch (const Error&) {
            documents.push_back(argument);  // fails its own document
            continue;
        }
        std::error_code error;
        // With an error code, a missing path gives a status instead of an exception and reaches
        // the last branch, which keeps the argument.
        const std::filesystem::file_status status = std::filesystem::status(path, error);
        if (status.type() == std::filesystem::file_type::directory) {
            for (const std::filesystem::path& found : documents_in(path, recursive, argument)) {
                documents.push_back(platform::path_to_utf8(found));
            }
        } else if (status.type() == std::filesystem::file_type::regular &&
                   !is_document_name(path)) {
            // One such file rejects the whole call, whereas files of other types inside a folder
            // are silently left out.
            throw Error("不是 .docx 文件: " + argument);
        } else {
            documents.push_back(argument);
        }
    }
    return documents;
}

}  // namespace vellumora::cli
