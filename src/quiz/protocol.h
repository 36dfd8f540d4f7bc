// How the interface thread and the quiz worker share the quiz: request codes, hand-over, holding, work left for the hand-back, parking, the end of the worker, and who may write what when.
//
// The two threads meet through two atomic words (quiz_state, worker_request), three manual-reset
// events (wake_event, idle_event, worker_ended) and one small lock, the turn lock, which makes
// "is the worker free?" and "the worker hands back" one step each. Everything else they share is
// handed from one to the other by the requests below: at any moment each field has one writer.
//
// Requests (worker_request):
//
//   code  stored by                         worker's action                      back to 0 by
//   ----  --------------------------------  -----------------------------------  ------------------------
//   0     the worker                        none                                 -
//   1, 2  the interface, by hand-over       scores the verdict, then stores 10   the worker, after 10
//         (enter_digit)
//   10    the worker                        ends the run (Results dialog and a   the worker's hand-back,
//                                           new run), advances or goes idle      once the new run or
//                                                                                problem is in place
//   3, 5  the interface by hand-over, or    posts command 2018 on every pass     never: the interface
//         the worker's hand-back of a       until the interface stores 999       stores 999 over it
//         choice left to it; dialog_mode
//         is set with the code, once
//   999   the interface on command 2018     none: the dialog has the table       never: 7 follows
//   7     the interface as that dialog      re-sorts the table and follows the   the worker's hand-back
//         closes                            current learner
//
// The interface never waits for a busy worker. A hand-over, and holding the worker (a hand-over
// without a request: the worker then makes timing passes only and touches no text, count or the
// table until released), happen at once when the worker has no request in hand, and are refused
// otherwise. Key-downs reach answer entry only while the request is 0, and a click starts a
// problem only then.
//
// A choice made while the worker is busy (a Results dialog open inside request 10, a verdict
// being scored, the User Details round trip) is not lost and does not wait: the settings take it
// at once, and the work that must follow it on the quiz (show_ready for a new mode, level or
// learner; load_user_scores after Options; a User Details request) is left to the worker, which
// does it at its hand-back, in the turn lock, before the request goes back to 0. So nothing
// changes under an open Results dialog: the new "Ready?" shows once it has closed. Nothing is
// changed, handed over or left once quitting has begun.
//
// How the worker's reads follow the interface's writes:
//   - the settings it reads (operation, range_index, current_user, advance_mode, auto_end,
//     division_symbol) are shared words: one atomic load or store each. A change can land in the
//     middle of a request; it cannot bend that request's outcome, because
//       - an answer is scored for the operation, range and learner its problem was drawn for
//         (problem_operation, problem_range, problem_user, set with the problem), and
//       - whatever else the request read is followed, before the request goes back to 0, by the
//         work left for the hand-back (a new run at "Ready?", or the learner's figures again);
//   - the work and the User Details request left for the hand-back are taken in the turn lock,
//     which the interface also holds while it writes a change and decides between doing the work
//     itself (the worker is free) and leaving it: neither can miss the other, and request 7,
//     which the worker does wholly in the turn lock, never sees a learner chosen half-way;
//   - everything else the interface writes is written while it holds the worker (request 0,
//     held) or while the worker leaves it alone by its request (3, 5, 999).
//
// Who writes which field (I = interface thread, W = worker, - = nobody), by the request in hand:
//
//   field                            0 (and held)               1, 2, 10, 7              3, 5, 999
//   -------------------------------  -------------------------  -----------------------  ----------
//   quiz_state (atomic)              I: start_problem, exit,    W: 10 (idle, or a new    I: exit
//                                    show_ready when held       run); I: exit
//   worker_request (atomic)          I: hand-over               W                        I: 999, 7
//   session_time_ms, answer_time_ms  W adds while the state is 5; I zeroes them only where W
//   (atomic)                         does not add: start_problem before it makes 5, show_ready
//                                    after it makes 0
//   problem_text, answer_line,       I                          W                        -
//   numbers, expected_answer,
//   problem_*, generator_state,
//   verdict_text
//   run counts, score texts, user    I, held (show_ready,       W                        -
//   figures, current_user_name,      load_user_scores)
//   session_log, mode_label
//   dialog_mode                      I: hand-over of 3 and 5    W: 10 (Results, -3);     I: dialog
//                                                               hand-back of 3 and 5
//   settings the worker reads        I at once, whatever the request, in the turn lock; W:
//   (shared words)                   current_user at 7, which it does wholly in the turn lock
//   work left for the hand-back      I and W, in the turn lock
//   results_open, parked_in_results  in the turn lock: W opens and closes, I parks and lets go
//   the user table and its           I, held; the menu reads    W: 1, 2 (one word),      I: dialog
//   exchange areas                   names only, without the    10 (reads), 7 (sort);
//                                    exchange areas             nobody while Results is
//                                                               open
//
// What each command and dialog writes, against the table above:
//   Mode, Level, a learner   the settings at once; show_ready held, or left for the hand-back
//   Options OK               the settings at once; load_user_scores held, or left; the run stays
//   Add user, Edit user      request 5 or 3 by hand-over, or left for the hand-back
//   command 2018             999 over 3 or 5, then the dialog writes dialog_mode, the table and
//                            current_user; 7 as it closes
//   answer entry             problem texts at request 0; 1 or 2 by hand-over
//   a click, Enter           the problem and state 5 at request 0
//   the exit                 666 and wake_event; every dialog is closed as its Cancel would
//   a session end            parks (below), then the settings file and the table
//   On Top, Transparent      settings the worker never reads, at once
//
// Parking, for a session end, finds a moment when nobody uses the table: the worker held at
// request 0, or inside a Results dialog (it then waits in the turn lock's keeping until let go),
// or at 3, 5 or 999, when the table is the interface's. Requests 1, 2, 10 and 7 end within a
// pass, which parking hurries with wake_event and waits for, with a time limit.
//
// Only the interface thread draws. The worker changes a shown text only while it holds the
// shown-text lock (shown_texts), the painter copies the texts under it, and the worker's repaint
// requests reach the interface thread as posted messages. The turn lock is taken before the
// shown-text lock, never after it. The table is opened and closed by the interface thread
// alone; at exit it is closed once the worker has ended (or, if it never ends, not at all: see
// finish_exit).
#pragma once

#include "platform/platform.h"

#include <cstdint>

// Values of quiz_state.
constexpr uint32_t state_idle = 0;
constexpr uint32_t state_answering = 5;
constexpr uint32_t state_quitting = 666;

// Codes of worker_request.
constexpr uint32_t request_none = 0;
constexpr uint32_t request_correct = 1;
constexpr uint32_t request_wrong = 2;
constexpr uint32_t request_edit_user = 3;
constexpr uint32_t request_add_user = 5;
constexpr uint32_t request_users_changed = 7;
constexpr uint32_t request_scored = 10;
constexpr uint32_t request_dialog_open = 999;

// Work that follows a change of what the worker reads; a new run includes the learner's figures.
constexpr uint32_t work_none = 0;
constexpr uint32_t work_learner_figures = 1; // load_user_scores
constexpr uint32_t work_new_run = 2;         // show_ready

// ---- Interface thread ----------------------------------------------------------------------

// Stores the request code and wakes the worker, at once, when it has no request in hand (it is
// then held until it brings the request back to 0). For 3 (edit) dialog_mode becomes
// current_user, for 5 (add) the new-user mode, before the code is stored. False, with nothing
// stored, while the worker is busy or once quitting has begun.
bool hand_over_request(uint32_t code);

// True while the worker has no request in hand; only then may keys reach answer entry.
bool keys_accepted();

// Holds the worker at once when it has no request in hand: it then times but acts on nothing
// until release_worker. False, with nothing held, while it is busy or once quitting has begun.
bool hold_worker();
void release_worker();

// hold_worker for one scope.
struct worker_hold {
    worker_hold() : held(hold_worker()) {}
    ~worker_hold()
    {
        if (held)
            release_worker();
    }
    explicit operator bool() const { return held; }
    worker_hold(const worker_hold&) = delete;
    worker_hold& operator=(const worker_hold&) = delete;

private:
    bool held;
};

// A change to the settings the worker reads, made in the turn lock so that it falls wholly before
// or after a request 7 and the worker's hand-back:
//
//     settings_change change;
//     if (change.refused())            // quitting has begun: nothing changes
//         return;
//     settings.operation = o;          // at once, whatever the worker is doing
//     if (change.hold(work_new_run)) { // the worker is free and now held:
//         show_ready();                //   the caller does the work
//         release_worker();
//     }                                // otherwise the work is left for the hand-back
class settings_change {
public:
    settings_change();
    ~settings_change();
    bool refused() const { return !locked; }
    // True when the worker is now held; false when the work has been left for its hand-back.
    bool hold(uint32_t work);
    settings_change(const settings_change&) = delete;
    settings_change& operator=(const settings_change&) = delete;

private:
    bool locked;
};

// Add user (5) and Edit user (3): handed over at once, or left for the worker's hand-back; a
// second dialog request left while one waits is dropped.
void ask_for_user_details(uint32_t code);

// Command 2018: true when the worker holds request 3 or 5, which is then replaced by 999 (the
// dialog may open). False for a stale command, and once quitting: nothing is to be opened.
bool begin_user_details();
// The User Details dialog has closed: request 7, and the worker is woken.
void end_user_details();

// The exit command once confirmed: wake the worker and make the state 666.
void begin_quit();
bool quitting();

// Lowers quiz_state to idle unless quitting has begun: once 666 is set, only the worker's
// leaving ends it, so a session reset racing the exit command cannot cancel the exit.
void enter_idle_state();

// Returns once the interface thread may read the user table's names: not while the worker
// re-sorts it (request 7), which is waited out (or the worker's end).
void wait_for_table();

// Parking for a session end: finds, within limit_ms, a moment when nobody else uses the table
// and keeps it so until unpark_worker. park_none when there was none in time (the worker is
// scoring or sorting, or has left with the table in an unknown state).
enum park_turn : uint32_t { park_none, park_held, park_in_results, park_by_request, park_worker_ended };
park_turn park_worker(uint32_t limit_ms);
void unpark_worker(park_turn turn);

// ---- Quiz worker -----------------------------------------------------------------------------

// The worker has finished its request. begin_hand_back takes the turn lock and the work left for
// it (work_* bits); the worker does that work, then end_hand_back brings the request back to 0
// (setting idle_event), or hands the worker a User Details request left for it, and lets the
// turn lock go.
uint32_t begin_hand_back();
void end_hand_back();

// True when a new run has been left for the hand-back: request 10 then starts no problem that
// would only be replaced.
bool new_run_left();

// Around the Results dialog. While it is open nobody uses the table; a session end may park the
// worker there, and results_closed then waits until it is let go (or quitting begins).
void results_opening();
void results_closed();

// The worker's last act: after it has left its loop and has no more use for the table.
void signal_worker_end();

// ---- Shown texts -----------------------------------------------------------------------------

// Held by the worker while it changes a shown text, and by the painter while it copies them.
plat::mutex& shown_texts();
