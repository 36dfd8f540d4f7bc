// Opening documents, folders, mail links and web addresses with the shell's default action, and the read-me.
#include "ui/shell_open.h"

#include "settings/data_folder.h"

#include <shellapi.h>

namespace {
void open_with_shell(HWND owner, const char* target)
{
    ShellExecuteA(owner, "open", target, nullptr, nullptr, SW_SHOWNORMAL);
}

shell_open_function current_open = open_with_shell;
} // namespace

void shell_open(HWND owner, const char* target) { current_open(owner, target); }

void set_shell_open(shell_open_function open) { current_open = open ? open : open_with_shell; }

void open_read_me()
{
    // A path cut short would name some other file; one that does not fit opens nothing.
    char path[path_capacity];
    if (join_path(path, program_folder, "ReadMe.htm"))
        shell_open(nullptr, path);
}
