// The two threads' meeting points in one place: hand-over, claims, the User Details requests, quitting, parking and the end of the worker.
#include "quiz/protocol.h"

#include "quiz/quiz_state.h"
#include "quiz/session.h"
#include "settings/settings_block.h"
#include "settings/settings_file.h"

void hand_over_request(uint32_t code)
{
    if (!claim_worker())
        return;
    // Set once, while the worker is held: a pass that re-read the mode could otherwise land
    // after the dialog has stored the learner it shows.
    if (code == request_edit_user)
        quiz.dialog_mode = static_cast<int32_t>(settings.current_user);
    else if (code == request_add_user)
        quiz.dialog_mode = dialog_new_user;
    quiz.worker_request.store(code);
    plat::set_event(quiz.wake_event);
}

bool keys_accepted() { return quiz.worker_request.load() == request_none; }

bool claim_worker()
{
    // Only this thread sets 666, 3 and 5, so neither can appear during the wait. Once quitting
    // the worker may have left for good; with 3 or 5 pending it stays busy until this thread
    // opens the dialog, which it cannot do while it waits here.
    uint32_t request = quiz.worker_request.load();
    if (quiz.quiz_state.load() == state_quitting || request == request_edit_user || request == request_add_user)
        return false;
    plat::wait_event(quiz.idle_event, plat::wait_forever);
    plat::reset_event(quiz.idle_event);
    return true;
}

void release_worker() { plat::set_event(quiz.idle_event); }

bool begin_user_details()
{
    uint32_t pending = quiz.worker_request.load();
    if (pending != request_edit_user && pending != request_add_user)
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

void wait_for_table()
{
    // Only this thread stores 7; the worker clears it when the sort is done, unless it has left
    // its loop first (an exit during the dialog), and then nobody else touches the table.
    while (quiz.worker_request.load() == request_users_changed && !plat::wait_event(quiz.worker_ended, 0))
        plat::wait_event(quiz.idle_event, 20);
}

bool save_for_session_end(bool ending)
{
    bool parked = quiz.idle_event && plat::wait_event(quiz.idle_event, park_wait_ms);
    if (parked)
        plat::reset_event(quiz.idle_event);
    save_settings(parked);
    // When the session ends the process ends now, and the worker stays parked.
    if (!ending && parked) {
        if (!reopen_user_table())
            load_user_scores(); // the learner sees that answers are no longer kept
        release_worker();
    }
    return parked;
}

bool finish_exit()
{
    bool ended = quiz.worker_ended && plat::wait_event(quiz.worker_ended, worker_end_wait_ms);
    save_settings(ended);
    return ended;
}

void signal_worker_end() { plat::set_event(quiz.worker_ended); }

plat::mutex& shown_texts()
{
    static plat::mutex lock; // zero-filled: no set-up, so no guarded initialisation either
    return lock;
}
