// The shell's records and routines: start-up, the main window, the message loop, keys, commands, menu and painting.
#pragma once

#include "ui/ui.h"
#include "version.h"

#include <windows.h>

#include <cstdint>

// The front end's state, one record for the whole run: owned here, and handed to the dialogs as
// arguments where they need a part of it.
struct shell_globals {
    app_record* app;
    HINSTANCE instance; // the instance value: exit code of every exit and the resource module
    HWND main_window;
    UINT client_width, client_height; // client size at the last WM_SIZE
    HBITMAP view_bitmap;              // the cached off-screen picture of the view, 0 when none
    uint32_t options_open;            // 1 while the Options dialog is open
    uint32_t about_open;              // 1 while the About box is open
    bool user_details_open;           // while the User Details dialog is open
};

extern shell_globals shell;

constexpr char main_class_name[] = "SUTRDLG";
constexpr char main_window_title[] = SUMTRAIL_TITLE;
constexpr char instance_mutex_name[] = "Sumtrail.exe";
constexpr DWORD main_window_style = 0xCE0000; // caption, system menu, sizing frame, minimize box
constexpr int main_window_width = 620;
constexpr int main_window_height = 555;
constexpr DWORD second_instance_wait_ms = 5000;

// Command identifiers (WM_COMMAND, lParam 0); the quiz's own two, 2012 (destroy the window) and
// 2018 (the User Details dialog), are declared with the quiz state.
enum command_id : uint32_t {
    command_help = 2000,
    command_options = 2001,
    command_exit = 2002,
    command_about = 2003,
    command_transparent = 2013,
    command_on_top = 2014,
    command_add_user = 2015,
    command_first_level = 2210,
    command_last_level = 2216,
    command_first_mode = 2220,
    command_last_mode = 2225,
    command_edit_user = 2300,
    command_first_user = 3000,
    command_last_user = 4000,
};

// ---- Start-up and the main window ----

// The whole run: start-up, the message loop, the exit. Never returns.
[[noreturn]] void start_up();

// The exit code of every exit the program makes itself: the instance handle's value.
UINT instance_exit_code();

bool register_main_class(HINSTANCE instance, HICON large_icon, HICON small_icon);
HWND create_main_window(HINSTANCE instance);
LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Clamps a proposed outer rectangle to the largest size; the left and top edges stay.
void clamp_window_size(RECT* proposed);

void make_translucent(HWND window, BYTE alpha);

// Reads the window's placement into the settings block.
void store_window_placement(HWND window);

// Runs the message loop until the quit message arrives; key-downs go to on_key_down only while
// the quiz worker has no request pending.
void run_message_loop();

// One message as the loop handles it.
void handle_message(MSG* msg);

// ---- Keys and commands ----

// The key map, for a diverted key-down (msg is the message, handed on for other keys).
void on_key_down(WPARAM key, const MSG* msg);

void dispatch_command(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// ---- Menu and painting ----

void show_popup_menu(HWND window);

// Builds the popup menu as it would show now (the caller destroys it).
HMENU build_popup_menu();

// WM_PAINT: draws the view into the cached bitmap and copies it to the window.
LRESULT paint_view(HWND window);

// Asks for a repaint of the whole window, background not erased, unless the window already
// shows the frame the view would draw now. On the interface thread only; the quiz worker posts
// repaint_message instead.
void request_repaint(HWND window);
constexpr UINT repaint_message = WM_APP + 2;

// Draws the whole view, width by height pixels, into dc from the quiz state as it is now.
void draw_view(HDC dc, int width, int height);

// ---- The quiz worker's window ----

// Gives the quiz the Win32 view of the main window (repaints, posted commands, Results dialog).
void connect_quiz_view();

