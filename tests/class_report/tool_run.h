// Runs the built SumtrailReport (Windows or host) as a separate process and collects what it says.
#pragma once

#include <string>
#include <vector>

// The program under test, as given on the test program's command line.
extern std::string tool_program;

struct tool_result {
    int exit_code = -1;
    std::string out; // standard output
    std::string err; // standard error
    std::vector<std::string> err_lines() const;
};

// Runs the program with these arguments in folder (empty: the current folder), waiting up to a
// minute for it to end.
tool_result run_tool(const std::vector<std::string>& args, const std::string& folder = "",
                     const std::string& program = tool_program);

// A path as this system's programs take it: the test folders give the Windows form, which the
// host's programs take with slashes.
std::string native(const std::string& path);

// The label the report gives a file in a test folder: the folder's own name and the file's.
std::string source_label(const class test_folder& folder, const std::string& name);

// Copies the program under test into folder, as a user copies it beside a learners' file.
bool copy_program(const std::string& folder);

// The copy's path.
std::string program_in(const std::string& folder);

// The names of the files in folder, sorted.
std::vector<std::string> file_names(const std::string& folder);

// While it lives, the user's Documents folder is the given one (on Windows; the host writes
// into the current folder instead, so there it does nothing).
class documents_redirect {
public:
    explicit documents_redirect(const std::string& folder);
    ~documents_redirect();
    documents_redirect(const documents_redirect&) = delete;
    documents_redirect& operator=(const documents_redirect&) = delete;

private:
    std::string previous_;
    bool had_previous_ = false;
};

#ifdef _WIN32
// While it lives, web pages (.htm) open with the given command instead of the browser.
class page_opener_redirect {
public:
    explicit page_opener_redirect(const std::string& command);
    ~page_opener_redirect();
    page_opener_redirect(const page_opener_redirect&) = delete;
    page_opener_redirect& operator=(const page_opener_redirect&) = delete;

private:
    std::string previous_;
    bool had_previous_ = false;
};
#endif

// The program file as the tests' operating system names it (a Unix path becomes a Z: path
// under Wine).
std::string program_path(const std::string& given);
