// Sessions: the idle "Ready?" view, a fresh session and its log, the user's figures and the start of a problem.
#include "quiz/session.h"

#include "quiz/generator.h"
#include "quiz/modes.h"
#include "quiz/protocol.h"
#include "quiz/quiz_state.h"
#include "quiz/quiz_text.h"
#include "settings/settings_block.h"
#include "store/user_table.h"
#include "text/text.h"

namespace {
void write_mode_label()
{
    text_copy(quiz.mode_label, operation_names[settings.operation]);
    text_append(quiz.mode_label, " ");
    text_append(quiz.mode_label, range_of(settings.operation, settings.range_index).label);
}

void start_session_log()
{
    if (quiz.session_log == nullptr)
        return;
    text_copy(quiz.session_log, session_log_size, "Mode: ");
    text_append(quiz.session_log, session_log_size, quiz.mode_label);
    text_append(quiz.session_log, session_log_size, "\r\n\r\n");
}
} // namespace

void show_ready()
{
    text_copy(quiz.problem_text, "Ready?");
    text_copy(quiz.answer_line, "Click screen to start");
    write_mode_label();
    reset_session();
    current_view().repaint();
}

void reset_session()
{
    enter_idle_state();
    quiz.session_time_ms = 0;
    quiz.answer_time_ms = 0;
    quiz.verdict_text[0] = 0;
    quiz.session_answered = 0;
    quiz.session_correct = 0;
    start_session_log();
    score_text(quiz.session_correct, quiz.session_answered, quiz.session_score_text);
    load_user_scores();
    score_text(quiz.user_correct, quiz.user_answered, quiz.user_score_text);
}

void load_user_scores()
{
    auto user = static_cast<int32_t>(settings.current_user);
    // Without a readable record the quiz runs on with no name and no figures; without a table
    // at all the learner is told that nothing is being kept.
    quiz.current_user_name[0] = 0;
    if (read_field(&user_table, user, field_user_name) >= 0)
        text_copy(quiz.current_user_name, user_table.scratch_text);
    else if (user_table.map.view == nullptr)
        show_not_saved();
    uint32_t word = 0;
    if (read_field(&user_table, user, statistics_field(settings.operation, settings.range_index)) >= 0)
        word = user_table.scratch_number;
    quiz.user_answered = word & 0xFFFF;
    quiz.user_correct = word >> 16;
    // The run's counts stay: they must go on agreeing with its log and its time, whatever
    // dialog asked for the learner's figures again.
    current_view().repaint();
}

void show_not_saved() { text_copy(quiz.current_user_name, not_saved_text); }

void start_problem()
{
    // While the worker holds a request, the problem on screen (or the new run) is its to set.
    if (quiz.quiz_state.load() >= state_answering || !keys_accepted())
        return;
    quiz.verdict_text[0] = 0;
    // The problem and its zeroed time are in place before the worker, seeing 5, starts timing it.
    generate_problem();
    quiz.quiz_state = state_answering;
}

namespace {
// The settings take the choice at once; the new run follows now when the worker is free, or at
// its hand-back (a Results dialog open, a verdict being scored). Values from limit up are not
// choices the menu offers.
template <class word> void choose(word settings_block::*field, uint32_t value, const uint32_t& limit)
{
    settings_change change;
    // The limit is read in the turn lock: the number of learners is counted again by request 7.
    if (change.refused() || value >= limit)
        return;
    settings.*field = value;
    if (change.hold(work_new_run)) {
        show_ready();
        release_worker();
    }
}
} // namespace

// Only users the menu lists (the live records, packed from 0) can be chosen.
void choose_user(uint32_t n) { choose(&settings_block::current_user, n, user_table.live_count); }

void choose_range(uint32_t r) { choose(&settings_block::range_index, r, range_count); }

void choose_operation(uint32_t o) { choose(&settings_block::operation, o, operation_count); }
