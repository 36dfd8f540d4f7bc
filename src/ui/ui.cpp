// What the dialogs and the shell share: the start-up record, the resources, control texts, topmost windows and the exit's close of every dialog.
#include "ui/ui.h"

#include <atomic>
#include <cstring>

namespace {
// Set by the Results dialog on the quiz worker and read on the thread that closes for exit, hence
// atomic.
std::atomic<HWND> results_window;

BOOL CALLBACK close_if_dialog(HWND window, LPARAM)
{
    char name[16];
    // "#32770" is the system dialog class; a longer class name is cut to 15 characters and never
    // matches.
    if (GetClassNameA(window, name, sizeof name) && std::strcmp(name, "#32770") == 0)
        PostMessageA(window, close_for_exit_message, 0, 0);
    // TRUE keeps the enumeration going over every window.
    return TRUE;
}
} // namespace

void close_dialogs_for_exit()
{
    // EnumThreadWindows sees only this thread's top-level windows, so the Results dialog is posted
    // to separately.
    EnumThreadWindows(GetCurrentThreadId(), close_if_dialog, 0);
    if (HWND results = results_window.load())
        PostMessageA(results, close_for_exit_message, 0, 0);
}

void set_results_window(HWND dialog) { results_window.store(dialog); }

HINSTANCE resource_module() { return GetModuleHandleA(nullptr); }

void keep_app_record(HWND dialog, LPARAM creation_parameter)
{
    SetWindowLongPtrA(dialog, GWLP_USERDATA, creation_parameter);
}

app_record* app_record_of(HWND dialog)
{
    return reinterpret_cast<app_record*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

void control_text(HWND dialog, int id, char* buffer, size_t cap)
{
    // Cleared first so that the buffer reads empty when there is no such control; cap must be at
    // least 1.
    buffer[0] = 0;
    GetDlgItemTextA(dialog, id, buffer, static_cast<int>(cap));
}

void set_topmost(HWND window, uint32_t flag)
{
    SetWindowPos(window, flag == 1 ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
