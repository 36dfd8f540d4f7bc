// What every dialog of the program shares: the module holding the templates and the start-up record each dialog keeps.
#pragma once

#include "app/shell.h"

#include <cstddef>

// The module whose resources hold the dialog templates and icons: the program itself.
HINSTANCE resource_module();

// Keeps the start-up record handed over as the creation parameter in the dialog's user-data
// slot, and gives it back (nullptr when none was handed over).
void keep_app_record(HWND dialog, LPARAM creation_parameter);
app_record* app_record_of(HWND dialog);

// The text of a control, cut to cap - 1 characters; empty when there is no such control.
void control_text(HWND dialog, int id, char* buffer, size_t cap);
