// The program's dialogs, one function each: what a dialog needs comes in its request, and its answer comes back.
//
//   ask_prompt               the two-button question (template 1601): the exit confirmation, the
//                            first-run welcome, the delete confirmation
//   run_options_dialog       Options (1021), command 2001
//   run_about_dialog         About (1025), command 2003
//   run_user_details_dialog  User Details (1022), command 2018
//   run_results_dialog       Results (1046), on the quiz worker at the end of a run
//
// Each runs modally and returns once its dialog has closed. Every dialog closes, as its Cancel or
// Esc would, on close_for_exit_message (ui/ui.h).
#pragma once

#include "ui/ui.h"

#include <cstdint>

// ---- Prompt ----------------------------------------------------------------------------------

// The prompt's request, set from a prompt_request by ask_prompt and cleared by every answer. The
// texts are the caller's (normally string constants) and are never copied.
extern const char* prompt_message;
extern const char* prompt_first_caption;  // button 1
extern const char* prompt_second_caption; // button 2
// 10 or more: the message in the small font. 0 at start; 0 again after every answer.
extern uint32_t prompt_kind;

// The answer: 1 for the first button, 2 for the second (and for Esc). Kept until the next answer.
extern uint32_t prompt_result;

struct prompt_request {
    uint32_t kind;
    const char* message;
    const char* first_caption;
    const char* second_caption;
};

// Sets the request variables from request and shows template 1601 modally, owned by owner (or by
// no window); returns the answer, 1 or 2. A prompt that cannot be shown, or that goes away
// unanswered, returns 0 and leaves prompt_result at 2: a question the learner never answered
// never deletes or exits anything, and never opens anything either.
uint32_t ask_prompt(HWND owner, const prompt_request& request, LPARAM creation_parameter);

// Clears the request and deletes the prompt's fonts.
void end_prompt();

// ---- Options ---------------------------------------------------------------------------------

struct options_request {
    HWND owner;
    app_record* app;
    uint32_t* open; // options_open: 1 while the dialog is open
};

// Runs the dialog modally unless it is already open. OK stores what it shows; nothing else
// closes it (Esc does nothing).
void run_options_dialog(const options_request& request);

// ---- About -----------------------------------------------------------------------------------

// The maker's support address and web site (the product page is the site + "det.php?prog=Sumtrail").
constexpr char support_email_address[] = "support@sumtrail.example.com";
constexpr char maker_web_site[] = "https://www.sumtrail.example.com/";

struct about_request {
    HWND owner;
    app_record* app;
    uint32_t* open; // about_open: 1 while the box is open
};

// Runs the About box modally unless it is already open; it closes through "Close" only.
void run_about_dialog(const about_request& request);

// ---- User Details and Results ----------------------------------------------------------------

struct user_details_request {
    HWND owner;
    app_record* app;
    bool* open; // true while the dialog is open
};

// Runs the User Details dialog modally on quiz.dialog_mode (a record number, or -2 for a new
// learner). Returns false, having done nothing, while one is already open: the quiz worker may
// ask for it twice.
bool run_user_details_dialog(const user_details_request& request);

struct results_request {
    app_record* app;
};

// Runs the Results dialog modally without owner on the calling thread (the quiz worker),
// showing the session log. Sets quiz.dialog_mode to -3 itself.
void run_results_dialog(const results_request& request);

// The procedure of both templates, 1022 and 1046; quiz.dialog_mode tells them apart (-3: Results).
INT_PTR CALLBACK user_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
