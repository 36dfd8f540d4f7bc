// The Options dialog (template 1021): division symbol, advance, automatic end, transparency and exit confirmation.
#pragma once

#include "app/shell.h"

#include <cstdint>

// 1 while the Options dialog is open.
extern uint32_t options_open;

INT_PTR CALLBACK options_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Fills the controls from the settings block.
void load_options(HWND dialog);
// Writes the controls back into the settings block and reloads the current user's figures (at
// once, or when the quiz worker is free again).
void store_shown_options(HWND dialog);
// The tooltips of the dialog's controls and the range of the transparency arrows.
void add_options_tooltips(HWND dialog);

// The transparency percentage shown for an opacity, and the opacity (5..255) stored for a
// percentage typed into the box.
uint32_t transparency_of(uint32_t window_alpha);
uint32_t alpha_of(uint32_t transparency);

// Runs the dialog modally, owned by owner, unless it is already open.
void run_options_dialog(HWND owner, app_record* app);
