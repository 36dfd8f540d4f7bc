// The main view as screen readers meet it: the object that answers WM_GETOBJECT, and the events that tell of each change.
#pragma once

#include "quiz/view_texts.h"

#include <windows.h>

// WM_GETOBJECT: for OBJID_CLIENT the view's own object; any other request (the window's
// standard objects, UI Automation's root) goes to DefWindowProc.
LRESULT accessible_view_object(HWND window, WPARAM wparam, LPARAM lparam);

// The view's texts as the painter is about to show them: raises an event for each change since
// the last call (the answer focused as a problem starts, its digits, the problem, the verdict, the
// status texts), and none when nothing changed.
void accessible_view_changed(HWND window, const view_texts& texts);

// WM_DESTROY: the object lets go of the window; calls that still reach it fail as disconnected.
void accessible_view_gone();
