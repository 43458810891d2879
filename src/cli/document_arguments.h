#pragma once

#include <istream>
#include <string>
#include <vector>

namespace vellumora::cli {

// The paths of a list, one a line (UTF-8, "\r\n" or "\n", a leading
// byte-order mark as Notepad and PowerShell 5 write it); blank lines are
// skipped. Throws vellumora::Error when the list cannot be read.
std::vector<std::string> read_document_list(std::istream& list);

// The documents the arguments stand for: a folder for the .docx and .docm
// files in it (with `recursive`, in its sub-folders too) in name order, Word's
// lock files "~$…" left out; any other path for itself, so that a missing
// file fails its own document saying why. Throws vellumora::Error for a file
// named outright that is not a .docx or .docm file.
std::vector<std::string> expand_documents(const std::vector<std::string>& arguments,
                                          bool recursive);

}  // namespace vellumora::cli
