// The class report program: from the command line to the files written and the page opened.
#pragma once

#include <string>
#include <vector>

constexpr int exit_report_written = 0;
constexpr int exit_bad_command_line = 1;
constexpr int exit_nothing_readable = 2;
constexpr int exit_not_written = 3;

// Runs the class report with the arguments after the program's name; returns the exit code.
int run_class_report(const std::vector<std::string>& args);
