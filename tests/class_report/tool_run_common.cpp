// What running the program under test looks the same for on every system.
#include "class_report/tool_run.h"

#include "support/common/test_files.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

// Holds the program path that main sets, plus the helpers that are the same on every system:
// splitting captured standard error into lines, naming a test file the way the report labels it,
// and listing a folder's files in sorted order. Each helper passes paths through native, so the
// system's own path form is used.
std::string tool_program;

std::vector<std::string> tool_result::err_lines() const
{
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        // A Windows child ends its lines with \r\n, so the \r left by getline is dropped. The
        // lines then compare the same on either system.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string source_label(const test_folder& folder, const std::string& name)
{
    std::string dir = native(folder.dir());
    char separator = dir.back();
    dir.pop_back();
    return dir.substr(dir.find_last_of(separator) + 1) + separator + name;
}

std::vector<std::string> file_names(const std::string& folder)
{
    std::vector<std::string> names;
    // If the folder cannot be listed, the error is ignored and the result is an empty list.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(native(folder), ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
