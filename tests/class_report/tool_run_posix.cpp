// Runs the host's SumtrailReport as a child process, its output going to temporary files.
#include "class_report/tool_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Runs the host's program under test through posix_spawn. Standard input comes from /dev/null, and
// standard output and error go into two fresh files under /tmp. Those files are read back once the
// child ends, then removed. Paths are taken with slashes. The Documents redirect does nothing
// here.
extern char** environ;

namespace {

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string temporary_file()
{
    char name[] = "/tmp/sumtrail-run-XXXXXX";
    // mkstemp creates the file and rewrites the X's in name, so the name is unique. Only the name
    // is kept; the child reopens the file with O_TRUNC.
    int fd = ::mkstemp(name);
    if (fd >= 0)
        ::close(fd);
    return name;
}

} // namespace

std::string native(const std::string& path)
{
    std::string out = path;
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

std::string program_path(const std::string& given) { return given; }

tool_result run_tool(const std::vector<std::string>& args, const std::string& folder, const std::string& program)
{
    tool_result result;
    std::string out_file = temporary_file(), err_file = temporary_file();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_TRUNC, 0);
    // The change of folder is a file action, so it happens in the child only. The test's own
    // current folder stays as it was.
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, native(folder).c_str());
    // The program path is repeated as argv[0], ahead of the given arguments. The list ends with
    // the nullptr that posix_spawn requires.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // exit_code stays -1 when the spawn fails or the child does not end by a normal exit, for
        // example when a signal kills it.
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            result.exit_code = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    // The files are read even after a failed spawn, which then gives empty out and err.
    result.out = slurp(out_file);
    result.err = slurp(err_file);
    std::remove(out_file.c_str());
    std::remove(err_file.c_str());
    return result;
}

// The name is appended directly, so folder must end with a separator.
std::string program_in(const std::string& folder) { return native(folder) + "SumtrailReport"; }

bool copy_program(const std::string& folder)
{
    std::error_code error;
    // Returns false if the copy fails, including when the target file already exists.
    return std::filesystem::copy_file(tool_program, program_in(folder), error);
}

documents_redirect::documents_redirect(const std::string&) {}

documents_redirect::~documents_redirect() {}
