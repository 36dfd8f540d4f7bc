// Tooltips for dialog controls, kept by the one tooltip window the program creates at start-up, or by a dialog's own.
#pragma once

#include "ui/ui.h"

// A tooltip window on the calling thread for the controls of dialog, owned by the dialog and so
// destroyed with it; nullptr when it cannot be made. A tooltip window watches the mouse over its
// tools by subclassing them, which works only on its own thread: a dialog that runs on another
// thread than the shared tooltip window (the Results dialog, on the quiz worker) needs its own.
HWND create_dialog_tooltip_window(HWND dialog, HINSTANCE instance);

// Attaches text (a string constant; the pointer is handed over, not the characters) to control
// id of dialog through app->tooltip_window. The tool is the control's window, subclassed by the
// tooltip window so that it sees the mouse. Nothing happens without a tooltip window or without
// such a control. A tool already registered for the same control window is replaced, so a
// page shown again, or a window handle the system hands out again, leaves one tool, not two.
void add_tooltip(HWND dialog, const app_record* app, int id, const char* text);
