// Finding a process's visible top-level windows by class and title.
#include "support/win32/top_windows.h"

#include <string>

namespace {

struct window_search {
    DWORD pid;
    const char* window_class;
    const char* title;
    HWND found;
};

BOOL CALLBACK match_window(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<window_search*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // Windows of other processes and hidden windows are passed over before their text is read;
    // returning TRUE lets EnumWindows go on.
    if (pid != search->pid || !IsWindowVisible(window))
        return TRUE;
    char text[256] = "", cls[256] = "";
    GetWindowTextA(window, text, sizeof text);
    GetClassNameA(window, cls, sizeof cls);
    // A null title or class matches anything; otherwise only exact, case-sensitive equality
    // counts.
    if (search->title && std::string(text) != search->title)
        return TRUE;
    if (search->window_class && std::string(cls) != search->window_class)
        return TRUE;
    search->found = window;
    // Returning FALSE stops EnumWindows at the first match, so found stays null when nothing
    // matched.
    return FALSE;
}

} // namespace

HWND find_top_window(DWORD pid, const char* window_class, const char* title)
{
    window_search search = {pid, window_class, title, nullptr};
    EnumWindows(match_window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
