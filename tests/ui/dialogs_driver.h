// Driving the program's modal dialogs from inside their own message loops, and reading what they show.
#pragma once

#include "app/shell.h"

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

// One step of a script: runs on a timer tick inside the modal loop, given the dialog on top
// (the newest one still open, so a prompt opened by the dialog is driven by the next step).
using dialog_step = std::function<void(HWND dialog)>;

struct modal_run {
    int dialogs = 0;        // dialogs initialised while it ran, nested prompts included
    bool left_open = false; // a dialog was still open after the last step and was ended by force
};

// Calls open (which shows a modal dialog and returns once it has ended) and plays the steps one
// per tick. A dialog still open after the last step is ended, and the run says so.
modal_run run_modal(const std::function<void()>& open, std::vector<dialog_step> steps);

// Posts a button's click, or a key press to the focused control, as the user makes them; their
// effects show at the next step.
void click(HWND dialog, int id);
void press_key(HWND dialog, UINT virtual_key);

std::string text_of(HWND dialog, int id);
void set_text(HWND dialog, int id, const std::string& text);
std::vector<std::string> list_entries(HWND dialog, int id);
std::string selected_entry(HWND dialog, int id);
// Selects entry index of a list as a pick with the mouse does: the selection, then its notice.
void pick_entry(HWND dialog, int id, int index);

// The tooltip text registered for a control with the tooltip window; empty when there is none.
// A registered tool must name the control's window and be subclassing it.
std::string tooltip_text(HWND tooltip_window, HWND control);

// The tooltip window on the control's own thread that holds a tool for it, nullptr when there is
// none: a tooltip window sees the mouse over its tools only on its own thread.
HWND tooltip_window_of(HWND control);

// The font a control draws its text in.
LOGFONTA font_of(HWND control);
