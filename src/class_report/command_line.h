// The class report's command line: SumtrailReport [--html FILE] [--csv FILE] [--no-open] [FILE ...] and --help.
#pragma once

#include <string>
#include <vector>

struct report_options {
    bool help = false;
    bool no_open = false;
    std::string html;               // where to write the page; empty when not given
    std::string csv;                // where to write the table of ranges; empty when not given
    std::vector<std::string> files; // the learners' files named
};

// Reads the arguments after the program's name. Options may come in any order among the files,
// written "--html FILE" or "--html=FILE"; "--" makes every later argument a file. Returns an empty
// text when the line is good, otherwise one line saying what is wrong with it.
std::string parse_command_line(const std::vector<std::string>& args, report_options* out);

// The file the table of learners goes to, beside the table of ranges: "-learners" is put before
// the extension ("class.csv" gives "class-learners.csv").
std::string learners_csv_path(const std::string& ranges_csv_path);
// And the table of facts, the same way with "-facts" ("class-facts.csv").
std::string facts_csv_path(const std::string& ranges_csv_path);
