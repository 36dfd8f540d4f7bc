// Ending a run: the session summary appended to the log, the Results dialog, then a new session.
#include "report/session_end.h"

#include "quiz/protocol.h"
#include "quiz/quiz_state.h"
#include "quiz/quiz_text.h"
#include "quiz/session.h"
#include "text/text.h"

#include <mutex>

void session_summary(char* buffer, size_t cap)
{
    char time[64];
    text_copy(buffer, cap, "\r\nSession: ");
    text_append(buffer, cap, quiz.session_score_text);
    text_append(buffer, cap, "  Total Time: ");
    duration_text(quiz.session_time_ms, time);
    text_append(buffer, cap, time);
    text_append(buffer, cap, "  Average Time: ");
    // A run ends after ten answers at least; the guard only keeps a stray call from dividing by 0.
    time_text(quiz.session_answered == 0 ? 0 : quiz.session_time_ms / quiz.session_answered, time);
    text_append(buffer, cap, time);
}

// Runs on the worker, which holds request 10 throughout: nothing the learner types reaches the
// quiz until show_ready has put the new run in place.
void end_session()
{
    char summary[256];
    session_summary(summary, sizeof summary);
    if (quiz.session_log != nullptr)
        text_append(quiz.session_log, session_log_size, summary);
    quiz.dialog_mode = dialog_results;
    results_opening();
    current_view().run_results_dialog();
    results_closed();
    std::lock_guard<plat::mutex> hold(shown_texts());
    show_ready();
}
