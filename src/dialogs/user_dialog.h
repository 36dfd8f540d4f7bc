// The User Details dialog (template 1022) and, through the same procedure, the Results dialog (template 1046).
#pragma once

#include "app/shell.h"

#include <cstdint>

// True while a User Details dialog is open: the User Details command does nothing then, so that
// a second command posted by the quiz worker cannot open a dialog inside the first.
bool user_details_dialog_open();

// The procedure of both templates; quiz.dialog_mode tells them apart (-3: results).
INT_PTR CALLBACK user_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

void init_user_dialog(HWND dialog);
void user_dialog_command(HWND dialog, WPARAM wparam);

// Stores the name (up to 59 characters) and notes (up to 299) shown for the learner in
// quiz.dialog_mode.
void save_user_edits(HWND dialog);

// Adds a learner named "New User" with empty notes and zero statistics and shows it next;
// false, with nothing changed, when the user table has no room.
bool new_user(HWND dialog);

// Lists the live learners in record order.
void fill_user_list(HWND dialog);

// Shows learner user: selects it in the list, its report into box 1048, its level and grade
// line, its notes. Returns the learner's total of points.
uint32_t show_user_report(HWND dialog, int32_t user);

// The report of learner user into box 1048; returns its total of points.
uint32_t build_report(HWND dialog, int32_t user);

// Runs the User Details dialog modally on quiz.dialog_mode (a record number, or -2 for a new
// learner), owned by owner. Returns false, having done nothing, while one is already open.
bool run_user_details_dialog(HWND owner, app_record* app);

// Runs the Results dialog modally without owner on the calling thread (the quiz worker),
// showing the session log. Sets quiz.dialog_mode to -3 itself.
void run_results_dialog(app_record* app);
