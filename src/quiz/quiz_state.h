// The quiz state shared by the interface thread and the quiz worker, the worker's view of the window and its clock.
#pragma once

#include "platform/platform.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// Values of dialog_mode besides a record number.
constexpr int32_t dialog_new_user = -2;
constexpr int32_t dialog_results = -3;

// The session log: its buffer size, and the length past which no answer line is added.
constexpr size_t session_log_size = 10240000;
constexpr size_t session_log_limit = 10000000;

// Beside each field: who writes it, and when (I interface thread, W quiz worker); the request
// protocol in quiz/protocol.h decides the hand-over, and its table gives the whole picture.
struct quiz_record {
    std::atomic<uint32_t> quiz_state;     // I: start_problem (0 -> 5), exit (666); W: request 10
                                          // (5 -> 0, or a new run); either: show_ready when it
                                          // holds the quiz
    std::atomic<uint32_t> worker_request; // I: hand-over (1, 2, 3, 5), 999 and 7; W: 10 and 0
    plat::event wake_event;   // set to wake the worker before its 500 ms wait is over
    plat::event idle_event;   // signalled while the worker has no request in hand and is not held
    plat::event worker_ended; // set once the worker has left its loop and let go of the table

    // The problem: I from a click (state 0) and by typing (state 5, request 0); W from request 10.
    uint32_t number_a, number_b; // the numbers of the current problem, avoided by the next draw
    uint32_t expected_answer;
    uint32_t generator_state;    // random_number's state
    // What the problem was drawn for; its answer is scored there, whatever is chosen meanwhile.
    uint32_t problem_operation, problem_range, problem_user;
    // The problem as shown: its own operation (under "Mix", the one drawn), its two numbers (the
    // second 0 for a square) and whether a division shows "/".
    uint32_t problem_kind, shown_a, shown_b;
    bool shown_slash;
    char problem_text[300];
    char answer_line[64];        // "= " and the typed digits while a problem is shown
    char verdict_text[64];
    char mode_label[64];

    // Times: W adds while the state is 5; I zeroes them only where W does not add (state 0).
    std::atomic<uint32_t> session_time_ms; // time a problem was active in this session
    std::atomic<uint32_t> answer_time_ms;  // time since the current problem was shown

    // The run and the learner: W while it holds a request (1, 2, 10, 7); I otherwise, with the
    // worker held (show_ready, load_user_scores).
    uint32_t session_answered, session_correct;
    uint32_t user_answered, user_correct; // halves of the current user's statistics word
    char session_score_text[64];
    char user_score_text[64];
    char current_user_name[100];
    char* session_log;           // session_log_size bytes, allocated by the shell

    int32_t dialog_mode;         // I: hand-over of 3 / 5 and the User Details dialog; W: Results (-3),
                                 // hand-back of 3 / 5

    // In the turn lock (quiz/protocol.cpp), either thread.
    uint32_t work_left;          // work_* bits left for the worker's hand-back
    uint32_t dialog_left;        // 3 or 5 left for the hand-back, or 0
    bool results_open;           // W: the Results dialog is open
    bool parked_in_results;      // I: a session end keeps the worker there
};

// The one quiz state of the program.
extern quiz_record quiz;

// ---- The window, as the quiz sees it --------------------------------------------------------

// Command identifiers the quiz posts to the main window.
constexpr uint32_t command_destroy_window = 2012;
constexpr uint32_t command_user_details = 2018;

// What the quiz asks of the main window. The shell gives the Win32 implementation; until one is
// set (and in tests that need none) every request does nothing.
struct quiz_view {
    virtual void repaint() = 0;                     // redraw the whole window, background not erased
    virtual void post_close() = 0;                  // post WM_CLOSE
    virtual void post_command(uint32_t id) = 0;     // post WM_COMMAND id with lParam 0
    virtual void end_run() = 0;                     // the end of a run: its summary, Results, a new run
    virtual void run_results_dialog() = 0;          // the modal Results dialog, on the calling thread

    // For the interface thread's commands (quiz/commands.h):
    virtual void run_user_details_dialog() {}       // modal on dialog_mode, owned by the main window
    virtual bool confirm_exit() { return true; }    // the exit question; true for "Yes, close please"
    virtual void keep_window_placement() {}         // the window's placement into the settings
    virtual void close_dialogs() {}                 // every open dialog, Results too, as its Cancel would

protected:
    ~quiz_view() = default;
};

// Sets the view; nullptr puts back the one that does nothing.
void set_quiz_view(quiz_view* view);
quiz_view& current_view();

// ---- The quiz's clock and random source ----------------------------------------------------------

using tick_function = uint32_t (*)();
using random_function = bool (*)(uint32_t* value);

// Sets the millisecond tick the quiz reads; nullptr puts back the platform's tick count.
void set_quiz_clock(tick_function clock);
uint32_t quiz_tick();

// Sets where random_number takes its 32 random bits (false: none to be had); nullptr puts back
// the system's cryptographic source.
void set_quiz_random(random_function source);
bool quiz_random(uint32_t* value);
