// Inside the dialogs: the two halves of user_dialog_proc, and what User Details and Results share.
#pragma once

#include "ui/ui.h"

#include <cstdint>

// The procedure's half for each template; user_dialog_proc keeps the start-up record first.
INT_PTR user_details_message(HWND dialog, UINT message, WPARAM wparam);
INT_PTR results_message(HWND dialog, UINT message, WPARAM wparam);

// The six tips of the learner's controls.
void add_user_tooltips(HWND dialog, const app_record* app);

// The report of learner user into box 1048; returns its total of points.
uint32_t build_report(HWND dialog, int32_t user);
