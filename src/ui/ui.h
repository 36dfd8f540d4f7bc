// What the dialogs and the shell share: the start-up record, the module of the resources, control texts, topmost windows and closing every dialog at exit.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// The start-up record, allocated zero-filled at the very start and kept for the whole run; every
// dialog gets it as its creation parameter.
struct app_record {
    HINSTANCE instance;
    HWND tooltip_window;
    HICON small_icon; // stays empty: the platform derives the small icon from the class icon
    HICON large_icon;
    HANDLE instance_mutex;
};

// The module whose resources hold the dialog templates and icons: the program itself.
HINSTANCE resource_module();

// Keeps the start-up record handed over as the creation parameter in the dialog's user-data
// slot, and gives it back (nullptr when none was handed over).
void keep_app_record(HWND dialog, LPARAM creation_parameter);
app_record* app_record_of(HWND dialog);

// The text of a control, cut to cap - 1 characters; empty when there is no such control.
void control_text(HWND dialog, int id, char* buffer, size_t cap);

// Keeps window above all others (flag 1) or lets it go back among them.
void set_topmost(HWND window, uint32_t flag);

// Posted to every open dialog of the program when the exit has been confirmed: each closes as
// its Cancel or Esc would, or as its only button would where Esc does nothing.
constexpr UINT close_for_exit_message = WM_APP + 7;

// Posts close_for_exit_message to every dialog of the calling thread and to an open Results
// dialog (which runs on the quiz worker).
void close_dialogs_for_exit();
// The Results dialog tells close_dialogs_for_exit where it is while it is open (nullptr when not).
void set_results_window(HWND dialog);
