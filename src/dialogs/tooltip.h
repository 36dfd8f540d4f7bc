// Tooltips for dialog controls, all kept by the one tooltip window the program creates at start-up.
#pragma once

#include "app/shell.h"

// Attaches text (a string constant; the pointer is handed over, not the characters) to control
// id of dialog through app->tooltip_window. The tool is the control's window, subclassed by the
// tooltip window so that it sees the mouse. Nothing happens without a tooltip window or without
// such a control. A tool already registered for the same control window is replaced, so a
// page shown again, or a window handle the system hands out again, leaves one tool, not two.
void add_tooltip(HWND dialog, const app_record* app, int id, const char* text);
