// The shell's records: the start-up record, the main window and the routines that create it.
#pragma once

#include <windows.h>

// The start-up record, allocated zero-filled at the very start and kept for the whole run.
struct app_record {
    HINSTANCE instance;
    HWND tooltip_window;
    HICON small_icon;
    HICON large_icon;
    HANDLE instance_mutex;
};

// Shell globals, one instance each for the whole run.
struct shell_globals {
    app_record* app;
    HINSTANCE instance; // the instance value used by the exits and as the resource module
    HWND main_window;
    UINT client_width, client_height;
    HBITMAP view_bitmap;
};

extern shell_globals shell;

constexpr char main_class_name[] = "SUTRDLG";
constexpr char main_window_title[] = "Sumtrail 1.9";
constexpr DWORD main_window_style = 0xCE0000; // caption, system menu, sizing frame, minimize box
constexpr int main_window_width = 620;
constexpr int main_window_height = 555;

LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Registers the "SUTRDLG" class with the given icon; false when registration fails.
bool register_main_class(HINSTANCE instance, HICON large_icon, HICON small_icon);

// Creates the main window centred on the screen at its full size; 0 on failure.
HWND create_main_window(HINSTANCE instance);

// Runs the message loop until the quit message arrives.
void run_message_loop();
