// Scoring an answer into the user table and the session, and the three-column line of the session log.
#include "quiz/scoring.h"

#include "quiz/answer_entry.h"
#include "quiz/modes.h"
#include "quiz/protocol.h"
#include "quiz/quiz_state.h"
#include "quiz/quiz_text.h"
#include "quiz/session.h"
#include "store/user_table.h"
#include "text/text.h"

namespace {
constexpr uint32_t half_limit = 0xFFFF;

void log_append(const char* text) { text_append(quiz.session_log, session_log_size, text); }

void log_answer(bool correct, bool slow)
{
    char column[400];
    text_copy(column, quiz.problem_text);
    text_append(column, " = ");
    text_append(column, typed_digits());
    text_append(column, " ");
    pad_text(column, 25);
    log_append(column);

    if (correct)
        text_copy(column, slow ? "Correct... but slow" : "Correct!");
    else {
        text_copy(column, "Incorrect:  ");
        append_number(column, quiz.expected_answer);
    }
    text_append(column, " ");
    pad_text(column, 25);
    log_append(column);

    time_text(quiz.answer_time_ms, column);
    pad_text(column, 15);
    text_append(column, "\r\n");
    log_append(column);
}

// False when the learner's word could not be raised in the table (it is not open).
bool raise_user_word(bool correct_in_time)
{
    auto user = static_cast<int32_t>(quiz.problem_user);
    uint32_t field = statistics_field(quiz.problem_operation, quiz.problem_range);
    if (read_field(&user_table, user, field) < 0)
        return false;
    user_table.scratch_number = raise_statistics(user_table.scratch_number, correct_in_time);
    return write_field(&user_table, user, field) >= 0;
}
} // namespace

uint32_t raise_statistics(uint32_t word, bool correct_in_time)
{
    uint32_t answered = word & half_limit;
    uint32_t correct = word >> 16;
    if (answered < half_limit)
        answered++;
    if (correct_in_time && correct < half_limit)
        correct++;
    if (correct > answered)
        correct = answered;
    return correct << 16 | answered;
}

void record_answer(uint32_t correct)
{
    bool slow = is_slow(quiz.answer_time_ms, quiz.problem_range);
    bool in_time = correct == 1 && !slow;
    quiz.session_answered++;
    if (in_time)
        quiz.session_correct++;
    // The learner's figures on screen rise only with the table: an answer that could not be
    // stored is not shown as stored.
    if (raise_user_word(in_time)) {
        uint32_t user_word = raise_statistics(quiz.user_correct << 16 | (quiz.user_answered & half_limit), in_time);
        quiz.user_answered = user_word & half_limit;
        quiz.user_correct = user_word >> 16;
    } else {
        show_not_saved();
    }
    if (quiz.session_log != nullptr && text_length(quiz.session_log) < session_log_limit)
        log_answer(correct == 1, slow);
    score_text(quiz.session_correct, quiz.session_answered, quiz.session_score_text);
    score_text(quiz.user_correct, quiz.user_answered, quiz.user_score_text);
}
