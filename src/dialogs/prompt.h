// The program's own two-button question box: the request it is handed and the answer it gives back.
#pragma once

#include <windows.h>

#include <cstdint>

// The request, set by the caller before every prompt and cleared by every answer. The texts are
// the caller's (normally string constants) and are never copied.
extern const char* prompt_message;
extern const char* prompt_first_caption;  // button 1
extern const char* prompt_second_caption; // button 2
// 10 or more: the message in the small font. 0 at start; 0 again after every answer.
extern uint32_t prompt_kind;

// The answer: 1 for the first button, 2 for the second (and for Esc). Kept until the next answer.
extern uint32_t prompt_result;

// The procedure of template 1601.
INT_PTR CALLBACK prompt_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Clears the request and deletes the prompt's fonts.
void end_prompt();

// One question: the request variables above, as a caller hands them over.
struct prompt_request {
    uint32_t kind;
    const char* message;
    const char* first_caption;
    const char* second_caption;
};

// Sets the request variables from request and asks (as below): the one way callers ask.
uint32_t ask_prompt(HWND owner, const prompt_request& request, LPARAM creation_parameter);

// Shows template 1601 modally, owned by owner (or by no window), and returns the answer, 1 or
// 2. A prompt that cannot be shown, or that goes away unanswered, returns 0 and leaves
// prompt_result at 2: a question the learner never answered never deletes or exits anything,
// and never opens anything either.
uint32_t ask_prompt(HWND owner, LPARAM creation_parameter);
