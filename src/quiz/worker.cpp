// The quiz worker: one pass at least every 500 ms that advances the times and carries out the pending request.
#include "quiz/worker.h"

#include "quiz/generator.h"
#include "quiz/protocol.h"
#include "quiz/quiz_state.h"
#include "quiz/scoring.h"
#include "quiz/session.h"
#include "settings/settings_block.h"
#include "store/user_table.h"

#include <mutex>

namespace {
uint32_t last_tick;

// Answers after which auto_end 1..4 ends the run; 0 never ends it.
uint32_t run_length(uint32_t auto_end)
{
    static const uint32_t lengths[5] = {0, 10, 20, 50, 100};
    return auto_end < 5 ? lengths[auto_end] : 0;
}

// Scores the verdict in hand, then writes it to the answer log outside the shown-text lock: the
// write waits for the disk, the painter must not.
void score_and_log(uint32_t request)
{
    fact_answer fact;
    learner_start start;
    bool logged;
    {
        std::lock_guard<plat::mutex> hold(shown_texts());
        logged = record_answer(request == request_correct ? 1 : 0, &fact, &start);
    }
    if (logged)
        append_fact(&answer_log, fact, start.learner_id != 0 ? &start : nullptr);
}

// The request stays 10 until the next problem or the new run is in place: keys and clicks that
// come earlier never reach it.
void end_advance_or_idle()
{
    uint32_t length = run_length(settings.auto_end);
    if (length != 0 && quiz.session_answered >= length) {
        current_view().end_run();
    } else if (new_run_left()) {
        // A new mode, level or learner was chosen meanwhile: its "Ready?" comes at the hand-back,
        // and a problem drawn now would only flash up before it.
    } else if (settings.advance_mode == 1) {
        std::lock_guard<plat::mutex> hold(shown_texts());
        generate_problem();
    } else {
        enter_idle_state();
    }
}

// Acts on a request; true when it is done and the worker hands it back.
bool act_on(uint32_t request)
{
    switch (request) {
    case request_correct:
    case request_wrong:
        score_and_log(request);
        quiz.worker_request = request_scored;
        return false;
    case request_scored:
        end_advance_or_idle();
        return true;
    case request_add_user: // dialog_mode was set with the request
    case request_edit_user:
        current_view().post_command(command_user_details);
        return false;
    case request_users_changed:
        return true; // followed in the hand-back, in the turn lock
    default:
        return false;
    }
}

// Work left by choices made while the request was in hand is done before the request goes back
// to 0; request 7 is done here too, so that no choice of learner lands in the middle of it.
void hand_back(uint32_t request)
{
    uint32_t work = begin_hand_back();
    {
        std::lock_guard<plat::mutex> hold(shown_texts());
        if (request == request_users_changed) {
            follow_current_user();
            plat::set_event(quiz.wake_event); // the next pass follows at once
        }
        if (work & work_new_run)
            show_ready();
        else if (work & work_learner_figures)
            load_user_scores();
    }
    end_hand_back();
}

// The last live record, or otherwise when there is none at all.
int32_t last_live_record(int32_t otherwise)
{
    int32_t a = find_by_status(&user_table, status_live, 0);
    if (a < 0)
        return otherwise;
    for (int32_t b = next_live(&user_table, a); b != a; b = next_live(&user_table, b))
        a = b;
    return a;
}
} // namespace

uint32_t pass_delta(uint32_t previous, uint32_t now)
{
    uint32_t delta = now - previous;
    return delta > 900000 ? 6000 : delta;
}

void follow_current_user()
{
    auto user = static_cast<int32_t>(settings.current_user);
    // Only a live record is followed through the sort; a deleted one leaves its position to
    // whoever holds it afterwards, or to the last learner.
    int32_t tracked = is_live(&user_table, user) ? user : -1;
    sort_records(&user_table, field_user_name, tracked >= 0 ? &tracked : nullptr);
    if (tracked >= 0)
        user = tracked;
    if (!is_live(&user_table, user))
        user = last_live_record(user);
    settings.current_user = static_cast<uint32_t>(user);
    // A problem on screen stays, and is the followed learner's.
    quiz.problem_user = settings.current_user;
    load_user_scores();
}

// The quiz is already at rest, with zero times, from start-up's show_ready; setting that again
// here could undo a problem that a first click started while this thread was being created.
void worker_start() { last_tick = quiz_tick(); }

void worker_pass()
{
    uint32_t previous = last_tick;
    last_tick = quiz_tick();
    uint32_t delta = pass_delta(previous, last_tick);
    bool timing = quiz.quiz_state.load() > 4;
    if (timing) {
        quiz.session_time_ms += delta;
        quiz.answer_time_ms += delta;
    }
    uint32_t request = quiz.worker_request.load();
    bool acted = request != request_none && request != request_dialog_open;
    if (acted) {
        plat::reset_event(quiz.wake_event);
        if (act_on(request))
            hand_back(request);
    }
    // A pass that neither timed a problem nor acted has changed nothing on screen (the interface
    // thread asks for its own changes): its request would only wake that thread for nothing.
    if (timing || acted)
        current_view().repaint();
}

bool worker_wait()
{
    plat::wait_event(quiz.wake_event, 500);
    plat::reset_event(quiz.wake_event);
    return quiz.quiz_state.load() != state_quitting;
}

// The table is left open: the interface thread closes it at exit, once this thread has ended,
// so that it is closed once, by one thread, and backed up only when nobody writes to it.
void worker_finish()
{
    // A verdict handed over in the same moment as the exit has been shown to the learner: it is
    // scored like any other before the worker lets the table go.
    uint32_t request = quiz.worker_request.load();
    if (request == request_correct || request == request_wrong)
        score_and_log(request);
    current_view().post_close();
    signal_worker_end();
    current_view().post_command(command_destroy_window);
}

void quiz_worker(void*)
{
    worker_start();
    do
        worker_pass();
    while (worker_wait());
    worker_finish();
}
