// Reads the class report's options and files from its command line.
#include "class_report/command_line.h"

namespace {

// Takes the value of an option that needs a file, from "--name=FILE" or from the next argument.
std::string take_value(const std::vector<std::string>& args, size_t* i, const std::string& name, std::string* value)
{
    const std::string& arg = args[*i];
    if (arg.size() > name.size() && arg[name.size()] == '=')
        *value = arg.substr(name.size() + 1);
    else if (*i + 1 < args.size())
        *value = args[++*i];
    else
        value->clear();
    if (value->empty())
        return name + " needs a file name";
    return std::string();
}

bool is_option(const std::string& arg, const std::string& name)
{
    return arg == name || (arg.size() > name.size() && arg.compare(0, name.size() + 1, name + "=") == 0);
}

// One option at args[*i]; moves *i past its value.
std::string take_option(const std::vector<std::string>& args, size_t* i, report_options* out)
{
    const std::string& arg = args[*i];
    if (arg == "--help" || arg == "-h" || arg == "/?") {
        out->help = true;
        return std::string();
    }
    if (arg == "--no-open") {
        out->no_open = true;
        return std::string();
    }
    for (const char* name : {"--html", "--csv"}) {
        if (!is_option(arg, name))
            continue;
        std::string* target = std::string(name) == "--html" ? &out->html : &out->csv;
        if (!target->empty())
            return std::string(name) + " is given twice";
        return take_value(args, i, name, target);
    }
    return "unknown option " + arg;
}

// "-" alone is a file name (an odd one); "/?" is the Windows way of asking for help.
bool looks_like_option(const std::string& arg) { return (arg.size() > 1 && arg[0] == '-') || arg == "/?"; }

} // namespace

std::string parse_command_line(const std::vector<std::string>& args, report_options* out)
{
    *out = report_options();
    bool files_only = false;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& arg = args[i];
        if (files_only || !looks_like_option(arg)) {
            out->files.push_back(arg);
        } else if (arg == "--") {
            files_only = true;
        } else if (std::string problem = take_option(args, &i, out); !problem.empty()) {
            return problem;
        }
    }
    return std::string();
}

namespace {

// "class.csv" with the mark before its extension: "class-learners.csv".
std::string beside_csv_path(const std::string& ranges_csv_path, const char* mark)
{
    size_t folder_end = ranges_csv_path.find_last_of("\\/");
    size_t dot = ranges_csv_path.find_last_of('.');
    if (dot == std::string::npos || (folder_end != std::string::npos && dot < folder_end) ||
        dot == (folder_end == std::string::npos ? 0 : folder_end + 1))
        return ranges_csv_path + mark;
    return ranges_csv_path.substr(0, dot) + mark + ranges_csv_path.substr(dot);
}

} // namespace

std::string learners_csv_path(const std::string& ranges_csv_path) { return beside_csv_path(ranges_csv_path, "-learners"); }

std::string facts_csv_path(const std::string& ranges_csv_path) { return beside_csv_path(ranges_csv_path, "-facts"); }
