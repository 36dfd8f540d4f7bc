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

#include <algorithm>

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

// The answers the table counts for the learner, over every operation and range.
uint32_t answers_counted(int32_t user)
{
    uint32_t sum = 0;
    for (uint32_t operation = 0; operation < operation_count; operation++)
        for (uint32_t range = 0; range < range_count; range++)
            if (read_field(&user_table, user, statistics_field(operation, range)) >= 0)
                sum += user_table.scratch_number & half_limit;
    return sum;
}

// The learner's id for the answer log: drawn at the first answer, never 0, and none another
// learner of the table holds or the log has held (a deleted learner's history stays its own).
// 0 when the table cannot give or keep one. *drawn says it is new.
uint32_t learner_id(int32_t user, bool* drawn)
{
    *drawn = false;
    if (read_field(&user_table, user, field_learner_id) < 0)
        return 0;
    if (user_table.scratch_number != 0)
        return user_table.scratch_number;
    uint32_t id = 0;
    for (bool taken = true; taken;) {
        if (!quiz_random(&id))
            id = quiz_tick() * 2654435761u ^ static_cast<uint32_t>(user);
        taken = id == 0 || fact_log_holds(answer_log, id);
        for (int32_t r = find_by_status(&user_table, status_live, 0); r >= 0 && !taken;) {
            taken = r != user && read_field(&user_table, r, field_learner_id) >= 0 && user_table.scratch_number == id;
            int32_t next = next_live(&user_table, r);
            if (next == r)
                break;
            r = next;
        }
    }
    user_table.scratch_number = id;
    if (write_field(&user_table, user, field_learner_id) < 0)
        return 0;
    *drawn = true;
    return id;
}

uint32_t number_of_digits(const char* typed, uint8_t* count)
{
    uint32_t v = 0;
    uint8_t n = 0;
    for (; *typed >= '0' && *typed <= '9' && n < 10; typed++, n++)
        v = v * 10 + static_cast<uint32_t>(*typed - '0');
    *count = n;
    return v;
}

void fill_fact(fact_answer* f, uint32_t id, bool correct, bool slow)
{
    f->learner_id = id;
    f->day = day_of(plat::current_file_time());
    f->operation = static_cast<uint8_t>(quiz.problem_kind);
    f->range = static_cast<uint8_t>(quiz.problem_range);
    f->mix = quiz.problem_operation == operation_mix;
    f->verdict = !correct ? verdict_wrong : slow ? verdict_slow : verdict_in_time;
    f->slash = quiz.shown_slash;
    f->a = quiz.shown_a;
    f->b = quiz.shown_b;
    f->typed = number_of_digits(typed_digits(), &f->typed_digits);
    f->expected = quiz.expected_answer;
    f->ms = quiz.answer_time_ms;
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

bool record_answer(uint32_t correct, fact_answer* fact, learner_start* start)
{
    bool slow = is_slow(quiz.answer_time_ms, quiz.problem_range);
    bool in_time = correct == 1 && !slow;
    quiz.session_answered++;
    if (in_time)
        quiz.session_correct++;
    // The learner's figures on screen rise only with the table: an answer that could not be
    // stored is not shown as stored.
    bool kept = raise_user_word(in_time);
    if (kept) {
        uint32_t user_word = raise_statistics(quiz.user_correct << 16 | (quiz.user_answered & half_limit), in_time);
        quiz.user_answered = user_word & half_limit;
        quiz.user_correct = user_word >> 16;
        if (fact) {
            auto user = static_cast<int32_t>(quiz.problem_user);
            bool drawn = false;
            uint32_t id = learner_id(user, &drawn);
            kept = id != 0;
            fill_fact(fact, id, correct == 1, slow);
            if (start)
                *start = drawn ? learner_start{id, fact->day, std::max(answers_counted(user), 1u) - 1} : learner_start{};
        }
    } else {
        show_not_saved();
    }
    if (quiz.session_log != nullptr && text_length(quiz.session_log) < session_log_limit)
        log_answer(correct == 1, slow);
    score_text(quiz.session_correct, quiz.session_answered, quiz.session_score_text);
    score_text(quiz.user_correct, quiz.user_answered, quiz.user_score_text);
    return kept;
}
