// How the interface thread and the quiz worker share the quiz: request codes, hand-over, claims, parking, the end of the worker, and who may write what when.
//
// The two threads meet through two atomic words (quiz_state, worker_request) and three
// manual-reset events (wake_event, idle_event, worker_ended). Everything else they share is
// handed from one to the other by the requests below: at any moment each field has one writer.
//
// Requests (worker_request):
//
//   code  stored by                         worker's action                      back to 0 by
//   ----  --------------------------------  -----------------------------------  ------------------------
//   0     the worker                        none                                 -
//   1, 2  the interface, by hand-over       scores the verdict, then stores 10   the worker, after 10
//         (enter_digit)
//   10    the worker                        ends the run (Results dialog and a   the worker, once the new
//                                           new run), advances or goes idle      run or problem is in place
//   3, 5  the interface, by hand-over       posts command 2018 on every pass     never: the interface
//         (2300, 2015); dialog_mode is set  until the interface stores 999       stores 999 over it
//         with the code, once
//   999   the interface on command 2018     none: the dialog has the table       never: 7 follows
//   7     the interface as that dialog      re-sorts the table and follows the   the worker
//         closes                            current learner
//
// A hand-over waits (without limit) for idle_event, resets it, stores the code and sets
// wake_event. The worker sets idle_event only after it has brought the request back to 0, so the
// interface holds a request exclusively from hand-over until then. Key-downs reach answer entry
// only while the request is 0, and a click starts a problem only then.
//
// A claim is a hand-over without a request: the interface waits for idle_event and resets it,
// so the worker makes timing passes only (it touches no text, count, setting or the table) until
// the claim is released. The interface claims the worker for every change it makes to what the
// worker reads: the operation, range and current learner (then show_ready), the Options
// dialog's settings (then load_user_scores). Parking, for a session end, is a claim with a time
// limit. Nothing is claimed or handed over once quitting has begun, or while 3 or 5 waits for
// its command: the wait could never end.
//
// Who writes which field (I = interface thread, W = worker, - = nobody), by the request in hand:
//
//   field                            0 (and claims)             1, 2, 10, 7              3, 5, 999
//   -------------------------------  -------------------------  -----------------------  ----------
//   quiz_state (atomic)              I: start_problem, exit,    W: 10 (idle, or a new    I: exit
//                                    show_ready when claimed    run); I: exit
//   worker_request (atomic)          I: hand-over               W                        I: 999, 7
//   session_time_ms, answer_time_ms  W adds while the state is 5; I zeroes them only where W
//   (atomic)                         does not add: start_problem before it makes 5, show_ready
//                                    after it makes 0
//   problem_text, answer_line,       I                          W                        -
//   numbers, expected_answer,
//   generator_state, verdict_text
//   run counts, score texts, user    I, claimed (show_ready,    W                        -
//   figures, current_user_name,      load_user_scores)
//   session_log, mode_label
//   dialog_mode                      I: hand-over of 3 and 5    W: 10 (Results, -3)      I: dialog
//   settings the worker reads        I, claimed                 W: 7 (current_user)      I: dialog
//   the user table and its           I, claimed; the menu       W: 1, 2 (one word),      I: dialog
//   exchange areas                   reads names only, without  10 (reads), 7 (sort)
//                                    the exchange areas
//
// Only the interface thread draws. The worker changes a shown text only while it holds the
// shown-text lock (shown_texts), the painter copies the texts under it, and the worker's repaint
// requests reach the interface thread as posted messages. The table is opened and closed by the
// interface thread alone; at exit it is closed once the worker has ended (or, if it never ends,
// not at all: see finish_exit).
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <mutex>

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

// ---- Interface thread ----------------------------------------------------------------------

// Waits (without limit) until the worker is idle, claims it, stores the request code and wakes
// the worker. For 3 (edit) dialog_mode becomes current_user, for 5 (add) the new-user mode,
// both while the worker is claimed, before the code is stored. Once quitting has begun nothing
// is handed over: the worker may already have left with a request in hand.
void hand_over_request(uint32_t code);

// True while the worker has no request in hand; only then may keys reach answer entry.
bool keys_accepted();

// Waits (without limit) until the worker is idle and holds it there: the worker times but acts
// on nothing until release_worker. Used around every change to what the worker reads. False,
// with nothing held, once quitting has begun (the worker may never be idle again, and what is
// changed then would not be used) and while a User Details request waits for its command
// (only this thread can end that wait).
bool claim_worker();
void release_worker();

// claim_worker for one scope; false when refused.
struct worker_claim {
    worker_claim() : held(claim_worker()) {}
    ~worker_claim()
    {
        if (held)
            release_worker();
    }
    explicit operator bool() const { return held; }
    worker_claim(const worker_claim&) = delete;
    worker_claim& operator=(const worker_claim&) = delete;

private:
    bool held;
};

// Command 2018: true when the worker holds request 3 or 5, which is then replaced by 999 (the
// dialog may open). False for a stale command: nothing is to be opened.
bool begin_user_details();
// The User Details dialog has closed: request 7, and the worker is woken.
void end_user_details();

// The exit command once confirmed: wake the worker and make the state 666.
void begin_quit();

// Returns once the interface thread may read the user table's names: not while the worker
// re-sorts it (request 7), which is waited out (or the worker's end).
void wait_for_table();

// A system session end: parks the worker (at most park_wait_ms), saves the settings and, when
// the worker was parked, closes, stamps and backs up the user table. If the session goes on, the
// table is opened again and the worker released. Without parking, the table is left to the
// worker and only flushed to the disk.
constexpr uint32_t park_wait_ms = 3000;
// True when the worker was parked (and the table saved and backed up).
bool save_for_session_end(bool ending);

// After the message loop: waits at most worker_end_wait_ms for the worker to end, then saves the
// settings and, when it has ended, closes, stamps and backs up the user table. A worker that
// never ends (a Results dialog left open) keeps the table: it is only flushed, and the backup
// stays as the last exit left it.
constexpr uint32_t worker_end_wait_ms = 10000;
// True when the worker had ended (and the table was closed and backed up).
bool finish_exit();

// ---- Quiz worker -----------------------------------------------------------------------------

// The worker's last act: after it has left its loop and has no more use for the table.
void signal_worker_end();

// ---- Shown texts -----------------------------------------------------------------------------

// Held by the worker while it changes a shown text, and by the painter while it copies them.
plat::mutex& shown_texts();
