// Names for screen readers without touching a template: for controls that no label precedes, and for a dialog whose message is read as it opens.
#pragma once

#include <windows.h>

// From now on, the window's client object reads name (and description) in place of its own; a
// null text keeps the standard one. The texts are copied. The window is subclassed: it answers
// WM_GETOBJECT for OBJID_CLIENT with its standard object, those two texts replaced.
void name_for_screen_readers(HWND window, const char* name, const char* description = nullptr);
