// Opening documents, folders, mail links and web addresses with the shell's default action, and the read-me.
#pragma once

#include <windows.h>

// Opens target ("open", normal window) owned by owner (or by no window). The result is not
// looked at: a missing file gives whatever the shell does.
void shell_open(HWND owner, const char* target);

// Replaces what shell_open does (tests record the targets instead of starting programs);
// nullptr puts back the shell's open action.
using shell_open_function = void (*)(HWND owner, const char* target);
void set_shell_open(shell_open_function open);

// Opens "ReadMe.htm" in the program folder, without owner window; nothing when the whole path
// does not fit in a path buffer.
void open_read_me();
