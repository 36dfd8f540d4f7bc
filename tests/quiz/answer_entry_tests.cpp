// Answer entry: the digit-count rule, Backspace, the time limits, the hand-over to the worker and the idle view.
#include "quiz/answer_entry.h"
#include "quiz/session.h"
#include "quiz_fixture.h"
#include "text/text.h"

namespace {
using answer_test = quiz_test;

// Types keys on a shown problem: digits, and 'B' for Backspace.
void type(const char* keys)
{
    // 'B' presses Backspace, and any other character is turned into a digit, so only digits and
    // 'B' belong in keys.
    for (; *keys; keys++) {
        if (*keys == 'B')
            erase_digit();
        else
            enter_digit(static_cast<uint32_t>(*keys - '0'));
    }
}

// A wait of 0 ms tests whether the event is set without blocking.
bool is_set(plat::event e) { return plat::wait_event(e, 0); }
} // namespace

TEST_F(answer_test, TypedDigitsGiveAVerdictOnlyWhenRightOrSurelyWrong)
{
    // A verdict comes once the digits equal the answer, leading zeros aside, or run two past its
    // digit count: for 42, "453" waits and "4531" is wrong. The slow limit depends on range_index:
    // 6000 ms at 0, under 7000 at 4, and at least 12000 at 5 and 6.
    struct {
        uint32_t expected;
        uint32_t range_index;
        uint32_t answer_time_ms;
        const char* keys;
        const char* verdict;
        uint32_t request;
    } cases[] = {
        {7, 0, 0, "8", "", request_none},
        {7, 0, 0, "88", "", request_none},             // one surplus digit is allowed
        {7, 0, 0, "888", "Incorrect: 7", request_wrong},
        {42, 0, 0, "4", "", request_none},
        {42, 0, 0, "42", "Correct!", request_correct},
        {42, 0, 0, "45B2", "Correct!", request_correct}, // corrected without penalty
        {42, 0, 0, "453", "", request_none},
        {42, 0, 0, "4531", "Incorrect: 42", request_wrong},
        {10, 0, 0, "010", "Correct!", request_correct},  // leading zeros are fine
        {998001, 6, 0, "99800200", "Incorrect: 998001", request_wrong},
        {12, 0, 6000, "12", "Correct!", request_correct}, // the limit itself is in time
        {12, 0, 6001, "12", "Correct... but slow", request_correct},
        {12, 4, 7000, "12", "Correct... but slow", request_correct},
        {12, 5, 12000, "12", "Correct!", request_correct},
        {12, 6, 7000, "12", "Correct!", request_correct},
        {12, 6, 12001, "12", "Correct... but slow", request_correct},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Each case starts with the worker idle, not woken and with no request, so the checks
        // below see only this case's keys.
        plat::set_event(quiz.idle_event);
        plat::reset_event(quiz.wake_event);
        quiz.worker_request = request_none;
        quiz.problem_range = c.range_index;
        quiz.expected_answer = c.expected;
        quiz.answer_time_ms = c.answer_time_ms;
        // start_problem leaves the answer line as "= ", so the keys are typed after it.
        text_copy(quiz.answer_line, "= ");
        type(c.keys);
        EXPECT_STREQ(quiz.verdict_text, c.verdict);
        EXPECT_EQ(quiz.worker_request.load(), c.request);
        // A handed-over request claims the worker and wakes it.
        EXPECT_EQ(is_set(quiz.idle_event), c.request == request_none);
        EXPECT_EQ(is_set(quiz.wake_event), c.request != request_none);
    }
}

TEST_F(answer_test, TheFirstDigitClearsThePreviousVerdictAndBackspaceKeepsTheSign)
{
    quiz.expected_answer = 42;
    text_copy(quiz.verdict_text, "Incorrect: 9");
    text_copy(quiz.answer_line, "= ");
    // The first digit typed clears the previous problem's verdict.
    type("4");
    EXPECT_STREQ(quiz.verdict_text, "");
    // One Backspace removes the 4; the other two stop at "= " and leave the sign.
    type("BBB");
    EXPECT_STREQ(quiz.answer_line, "= ");
}

TEST_F(answer_test, EveryKeyThatEditsTheAnswerAsksForARepaintAtOnce)
{
    // Without its own request a key shows only at the worker's next pass, up to 500 ms later.
    quiz.expected_answer = 42;
    text_copy(quiz.answer_line, "= ");
    for (const char* key : {"4", "5", "B", "2"}) {
        SCOPED_TRACE(key);
        // view.repaints counts repaint requests, so each key must add exactly one.
        int before = view.repaints;
        type(key);
        EXPECT_EQ(view.repaints, before + 1);
    }
    EXPECT_STREQ(quiz.verdict_text, "Correct!");
}

TEST_F(answer_test, ReadyViewAndStartingAProblem)
{
    settings.operation = 2;
    settings.range_index = 1;
    quiz.quiz_state = state_answering;
    quiz.session_answered = 3;
    quiz.session_time_ms = 900;
    text_copy(quiz.verdict_text, "Correct!");
    // show_ready returns to idle, zeroes the session counters, clears the verdict, and writes the
    // mode label and a log line. With nothing answered, the score shows 100%.
    show_ready();
    EXPECT_STREQ(quiz.problem_text, "Ready?");
    EXPECT_STREQ(quiz.answer_line, "Click screen to start");
    // Operation 2 with range 1 is labelled "Mul 2-9", and operation 5 with range 3 "Squ 25-50".
    EXPECT_STREQ(quiz.mode_label, "Mul 2-9");
    EXPECT_EQ(log_text(), "Mode: Mul 2-9\r\n\r\n");
    EXPECT_STREQ(quiz.session_score_text, "0 of 0 (100%)");
    EXPECT_EQ(quiz.quiz_state.load(), state_idle);
    EXPECT_EQ(quiz.session_answered + quiz.session_time_ms, 0u);
    EXPECT_STREQ(quiz.verdict_text, "");

    settings.operation = 5;
    settings.range_index = 3;
    show_ready();
    EXPECT_STREQ(quiz.mode_label, "Squ 25-50");

    text_copy(quiz.verdict_text, "Correct!");
    start_problem();
    EXPECT_EQ(quiz.quiz_state.load(), state_answering);
    EXPECT_STREQ(quiz.verdict_text, "");
    EXPECT_STREQ(quiz.answer_line, "= ");
    std::string shown = quiz.problem_text;
    start_problem(); // a click during answer entry never skips a problem
    EXPECT_EQ(shown, quiz.problem_text);
}

TEST_F(answer_test, ResettingASessionNeverCancelsAnExitUnderWay)
{
    // Both show_ready and start_problem keep state_quitting instead of overwriting it.
    quiz.quiz_state = state_quitting;
    show_ready();
    EXPECT_EQ(quiz.quiz_state.load(), state_quitting);
    start_problem();
    EXPECT_EQ(quiz.quiz_state.load(), state_quitting);
}
