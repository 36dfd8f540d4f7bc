// What running the program under test looks the same for on every system.
#include "class_report/tool_run.h"

#include <sstream>

std::string tool_program;

std::vector<std::string> tool_result::err_lines() const
{
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}
