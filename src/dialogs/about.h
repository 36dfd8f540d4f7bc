// The About box (template 1025): the product, the maker's mail and web page, the folders in use and the system.
#pragma once

#include "app/shell.h"

#include <cstdint>

// The maker's support address and web site (the product page is the site + "det.php?prog=Sumtrail").
constexpr char support_email_address[] = "support@sumtrail.example.com";
constexpr char maker_web_site[] = "https://www.sumtrail.example.com/";

// Entries of the action list.
constexpr int32_t page_program_folders = 0;
constexpr int32_t page_diagnostics = 1;

// 1 while the About box is open.
extern uint32_t about_open;

INT_PTR CALLBACK about_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Shows the page of action-list entry page in the text box.
void show_about_page(HWND dialog, app_record* app, int32_t page);

void about_command(HWND dialog, app_record* app, WPARAM wparam);

// Runs the About box modally, owned by owner, unless it is already open.
void run_about_dialog(HWND owner, app_record* app);
