// Finding a process's visible top-level windows by class and title, for the window and end-to-end tests.
#pragma once

#include <windows.h>

// The first visible top-level window of process pid with that class and title (nullptr for
// either: any), or nullptr when there is none.
HWND find_top_window(DWORD pid, const char* window_class, const char* title);
