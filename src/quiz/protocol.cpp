// The two threads' meeting points in one place: hand-over, holding, work left for the hand-back, the User Details requests, quitting, parking and the end of the worker.
#include "quiz/protocol.h"

#include "quiz/quiz_state.h"
#include "settings/settings_block.h"

#include <mutex>

namespace {
// "Is the worker free?" and the worker's hand-back, each as one step: without it a choice could
// find the worker busy, and the worker hand back before the choice has left its work.
plat::mutex& turn_lock()
{
    static plat::mutex lock; // zero-filled: no set-up, so no guarded initialisation either
    return lock;
}

// In the turn lock: the worker has no request in hand, and nothing has begun to end it.
bool worker_free() { return quiz.quiz_state.load() != state_quitting && quiz.worker_request.load() == request_none; }

// In the turn lock, with the worker free: idle_event was set with the request's 0 (or by the
// last release), and only this thread resets it.
void hold_free_worker() { plat::reset_event(quiz.idle_event); }

// In the turn lock: dialog_mode as the request asks, then the request.
void store_request(uint32_t code)
{
    // Set once, with the request: a pass that re-read the mode could otherwise land after the
    // dialog has stored the learner it shows.
    if (code == request_edit_user)
        quiz.dialog_mode = static_cast<int32_t>(static_cast<uint32_t>(settings.current_user));
    else if (code == request_add_user)
        quiz.dialog_mode = dialog_new_user;
    quiz.worker_request.store(code);
}
} // namespace

bool hand_over_request(uint32_t code)
{
    std::lock_guard<plat::mutex> turn(turn_lock());
    if (!worker_free())
        return false;
    hold_free_worker();
    store_request(code);
    plat::set_event(quiz.wake_event);
    return true;
}

bool keys_accepted() { return quiz.worker_request.load() == request_none; }

bool hold_worker()
{
    std::lock_guard<plat::mutex> turn(turn_lock());
    if (!worker_free())
        return false;
    hold_free_worker();
    return true;
}

void release_worker() { plat::set_event(quiz.idle_event); }

settings_change::settings_change() : locked(false)
{
    turn_lock().lock();
    locked = true;
    if (quiz.quiz_state.load() == state_quitting) {
        turn_lock().unlock();
        locked = false;
    }
}

settings_change::~settings_change()
{
    if (locked)
        turn_lock().unlock();
}

bool settings_change::hold(uint32_t work)
{
    if (!locked)
        return false;
    bool held = worker_free();
    if (held)
        hold_free_worker();
    else
        quiz.work_left |= work;
    turn_lock().unlock();
    locked = false;
    return held;
}

void ask_for_user_details(uint32_t code)
{
    std::lock_guard<plat::mutex> turn(turn_lock());
    if (quiz.quiz_state.load() == state_quitting)
        return;
    if (worker_free()) {
        hold_free_worker();
        store_request(code);
        plat::set_event(quiz.wake_event);
    } else if (quiz.dialog_left == 0) {
        quiz.dialog_left = code;
    }
}

bool begin_user_details()
{
    uint32_t pending = quiz.worker_request.load();
    if (quiz.quiz_state.load() == state_quitting || (pending != request_edit_user && pending != request_add_user))
        return false;
    quiz.worker_request.store(request_dialog_open);
    return true;
}

void end_user_details()
{
    quiz.worker_request.store(request_users_changed);
    plat::set_event(quiz.wake_event);
}

void begin_quit()
{
    plat::set_event(quiz.wake_event);
    quiz.quiz_state.store(state_quitting);
}

bool quitting() { return quiz.quiz_state.load() == state_quitting; }

void enter_idle_state()
{
    uint32_t state = quiz.quiz_state.load();
    while (state != state_quitting && !quiz.quiz_state.compare_exchange_weak(state, state_idle)) {
    }
}

void wait_for_table()
{
    // Only this thread stores 7; the worker clears it when the sort is done, unless it has left
    // its loop first (an exit during the dialog), and then nobody else touches the table.
    while (quiz.worker_request.load() == request_users_changed && !plat::wait_event(quiz.worker_ended, 0))
        plat::wait_event(quiz.idle_event, 20);
}

park_turn park_worker(uint32_t limit_ms)
{
    if (!quiz.idle_event)
        return park_none;
    uint32_t start = plat::tick_count();
    for (;;) {
        {
            std::lock_guard<plat::mutex> turn(turn_lock());
            uint32_t request = quiz.worker_request.load();
            if (quiz.worker_ended && plat::wait_event(quiz.worker_ended, 0))
                return park_worker_ended;
            if (request == request_none && plat::wait_event(quiz.idle_event, 0)) {
                hold_free_worker();
                return park_held;
            }
            if (quiz.results_open) {
                quiz.parked_in_results = true;
                return park_in_results;
            }
            // The worker leaves the table alone until this thread stores 999 or 7.
            if (request == request_edit_user || request == request_add_user || request == request_dialog_open)
                return park_by_request;
        }
        // Scoring, sorting, or the pass after a verdict: over within a pass, hurried along.
        if (plat::tick_count() - start >= limit_ms)
            return park_none;
        plat::set_event(quiz.wake_event);
        plat::wait_event(quiz.idle_event, 10);
    }
}

void unpark_worker(park_turn turn)
{
    if (turn == park_held) {
        release_worker();
    } else if (turn == park_in_results) {
        {
            std::lock_guard<plat::mutex> hold(turn_lock());
            quiz.parked_in_results = false;
        }
        plat::set_event(quiz.wake_event);
    }
}

uint32_t begin_hand_back()
{
    turn_lock().lock();
    uint32_t work = quiz.work_left;
    quiz.work_left = work_none;
    return work;
}

void end_hand_back()
{
    uint32_t dialog = quiz.dialog_left;
    quiz.dialog_left = 0;
    if (dialog != 0 && quiz.quiz_state.load() != state_quitting) {
        // A User Details request left while the worker was busy: handed over now, by the worker
        // to itself; its next pass asks for the dialog.
        store_request(dialog);
        plat::set_event(quiz.wake_event);
    } else {
        quiz.worker_request.store(request_none);
        plat::set_event(quiz.idle_event);
    }
    turn_lock().unlock();
}

bool new_run_left()
{
    std::lock_guard<plat::mutex> turn(turn_lock());
    return (quiz.work_left & work_new_run) != 0;
}

void results_opening()
{
    std::lock_guard<plat::mutex> turn(turn_lock());
    quiz.results_open = true;
}

void results_closed()
{
    turn_lock().lock();
    // Parked by a session end: the table may be closed and copied right now. Quitting lets the
    // worker go, so that an exit after a session that ended still ends.
    while (quiz.parked_in_results && quiz.quiz_state.load() != state_quitting) {
        turn_lock().unlock();
        plat::reset_event(quiz.wake_event); // a set missed here costs one wait of 500 ms at most
        plat::wait_event(quiz.wake_event, 500);
        turn_lock().lock();
    }
    quiz.results_open = false;
    turn_lock().unlock();
}

void signal_worker_end() { plat::set_event(quiz.worker_ended); }

plat::mutex& shown_texts()
{
    static plat::mutex lock;
    return lock;
}
