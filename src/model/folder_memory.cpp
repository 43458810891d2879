/*
 * Loads and saves the two remembered folders, handing file errors back as text. A load starts from
 * the Desktop path, takes over what the file holds and finally checks that both folders exist.
 */
#include "model/folder_memory.h"

#include "json/json_io.h"
#include "platform/desktop.h"
#include "platform/error.h"
#include "platform/paths.h"

#include <exception>
#include <system_error>

namespace vellumora::model {
namespace {

using platform::path_from_utf8;
using platform::path_to_utf8;

bool folder_exists(const std::string& folder)
{
    // A failed lookup, such as one for lack of access, sets the code instead of throwing and
    // counts as not existing.
    std::error_code ec;
    return !folder.empty() && std::filesystem::exists(path_from_utf8(folder), ec);
}

}  // namespace

FolderMemoryRead load_folder_config(const std::filesystem::path& file)
{
    const std::string desktop = platform::get_desktop_path();
    FolderMemoryRead read{{desktop, desktop}, std::nullopt};
    FolderMemory& folders = read.folders;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        try {
            const json::Json stored = json::read_file(file);
            if (!stored.is_object()) {
                throw Error(path_to_utf8(file) + ": the top-level value is not an object");
            }
            const auto member = [&](const char* name) {
                // A missing member or one that is not a string falls back alone and sets no error;
                // the other keeps its stored value.
                const auto found = stored.find(name);
                return found != stored.end() && found->is_string() ? found->get<std::string>()
                                                                   : desktop;
            };
            // Both members are read before the assignment, so an exception on the way leaves the
            // Desktop paths in place.
            folders = FolderMemory{member("last_open_folder"), member("last_output_folder")};
        } catch (const std::exception& error) {
            read.error = error.what();
        }
    }
    // Runs after a failed read too. A vanished folder is replaced only in the result; the file
    // keeps its old text.
    for (std::string* folder : {&folders.last_open_folder, &folders.last_output_folder}) {
        if (!folder_exists(*folder)) {
            *folder = desktop;
        }
    }
    return read;
}

std::optional<std::string> save_folder_config(const std::filesystem::path& file,
                                              const FolderMemory& folders)
{
    json::Json stored = json::Json::object();
    stored["last_open_folder"] = folders.last_open_folder;
    stored["last_output_folder"] = folders.last_output_folder;
    try {
        json::write_file(file, stored, 2);
    } catch (const std::exception& error) {
        return error.what();
    }
    return std::nullopt;
}

}  // namespace vellumora::model
