// The shown texts copied under the shown-text lock.
#include "quiz/view_texts.h"

#include "quiz/protocol.h"
#include "quiz/quiz_state.h"
#include "quiz/quiz_text.h"
#include "text/text.h"

#include <cstring>
#include <mutex>

void take_view_texts(view_texts* out)
{
    // Cleared before the lock is taken, so the lock covers only the reads of the shared texts.
    std::memset(out, 0, sizeof *out);
    std::lock_guard<plat::mutex> hold(shown_texts());
    text_copy(out->problem, quiz.problem_text);
    text_copy(out->answer, quiz.answer_line);
    text_copy(out->verdict, quiz.verdict_text);
    text_copy(out->user_name, quiz.current_user_name);
    // Both times are kept in milliseconds and turned into text here, under the same lock, so a
    // copy's times match its score texts.
    duration_text(quiz.session_time_ms, out->session_time);
    text_copy(out->session_score, quiz.session_score_text);
    duration_text(quiz.answer_time_ms, out->answer_time);
    text_copy(out->user_score, quiz.user_score_text);
    text_copy(out->mode, quiz.mode_label);
}
