// Scoring: the statistics word and its saturation, the Mix row, the score texts and the session log line.
#include "quiz/generator.h"
#include "quiz/modes.h"
#include "quiz/scoring.h"
#include "quiz/session.h"
#include "quiz_fixture.h"
#include "text/text.h"

#include <cstring>
#include <string>

namespace {
using scoring_test = quiz_test;

// A problem on screen, drawn for the selection, with its typed digits, as answer entry leaves it.
void show(const char* problem, uint32_t expected, const char* typed, uint32_t ms)
{
    // The problem's operation, range and learner are copied from the current selection here, so
    // record_answer scores against them even if settings change later.
    text_copy(quiz.problem_text, problem);
    quiz.expected_answer = expected;
    // The log line repeats this after the problem, e.g. "9 X 8" and "= 6300" give "9 X 8 = 6300".
    text_copy(quiz.answer_line, "= ");
    text_append(quiz.answer_line, typed);
    quiz.answer_time_ms = ms;
    quiz.problem_operation = settings.operation;
    quiz.problem_range = settings.range_index;
    quiz.problem_user = settings.current_user;
}

std::string padded(std::string s, size_t width)
{
    // Only widens; a longer string comes back unchanged, matching log columns that are never cut.
    s.resize(std::max(s.size(), width), ' ');
    return s;
}
} // namespace

// Low 16 bits count answers, high 16 count answers in time: 0x00030007 in time becomes 0x00040008.
// Each half stops at 0xFFFF, and for the damaged 0x00090004 answered rises to 5 and correct is
// brought down to 5.
TEST(Statistics, HalvesRiseByOneAndNeverSpillIntoEachOther)
{
    struct {
        uint32_t word;
        bool in_time;
        uint32_t raised;
    } cases[] = {
        {0x00000000, true, 0x00010001},
        {0x00000000, false, 0x00000001},
        {0x00030007, true, 0x00040008},
        {0x0000FFFF, false, 0x0000FFFF}, // answered is full: no carry into correct
        {0x0000FFFF, true, 0x0001FFFF},
        {0xFFFEFFFF, true, 0xFFFFFFFF},
        {0xFFFFFFFF, true, 0xFFFFFFFF},
        {0xFFFFFFFF, false, 0xFFFFFFFF},
        {0x00090004, false, 0x00050005}, // a damaged word: correct never above answered
    };
    for (const auto& c : cases)
        EXPECT_EQ(raise_statistics(c.word, c.in_time), c.raised) << std::hex << c.word << " " << c.in_time;
}

// A right answer in 7000 ms counts in time in range 6 (12,000 ms limit) but slow in range 4 (6,000
// ms limit); in range 0, 6000 ms still counts in time.
TEST_F(scoring_test, TheUsersWordRisesByTheVerdictAndTheTimeLimitOfTheRange)
{
    open_users({"Kip", "Tova"});
    settings.current_user = 1;
    settings.operation = operation_mul;
    struct {
        uint32_t correct, range_index, ms, before, after, session_correct;
    } cases[] = {
        {1, 6, 7000, 0x00020005, 0x00030006, 1}, // 12,000 ms limit: in time
        {1, 4, 7000, 0x00020005, 0x00020006, 0}, // 6,000 ms limit: slow
        {1, 0, 6000, 0x00020005, 0x00030006, 1},
        {0, 0, 100, 0x00020005, 0x00020006, 0},
        {0, 3, 100, 0x0000FFFF, 0x0000FFFF, 0}, // saturated
    };
    for (const auto& c : cases) {
        settings.range_index = c.range_index;
        uint32_t field = statistics_field(operation_mul, c.range_index);
        set_word(1, field, c.before);
        // show_ready starts a fresh session each case, which is why session_correct is 0 or 1
        // rather than a running total.
        show_ready();
        show("9 X 8", 72, "72", c.ms);
        record_answer(c.correct);
        EXPECT_EQ(word_of(1, field), c.after) << c.range_index << " " << c.ms;
        EXPECT_EQ(word_of(0, field), 0u); // the other learner is untouched
        EXPECT_EQ(quiz.session_correct, c.session_correct);
        // The learner's figures are the two halves of the stored word after scoring.
        EXPECT_EQ(quiz.user_answered, c.after & 0xFFFF);
        EXPECT_EQ(quiz.user_correct, c.after >> 16);
    }
}

TEST_F(scoring_test, MixAnswersGoToTheMixRowWhateverWasDrawn)
{
    open_users({"Kip"});
    settings.operation = operation_mix;
    settings.range_index = 2;
    show_ready();
    // Draws until a subtraction comes up, so the answer is scored for a problem whose drawn
    // operation differs from Mix; the loop depends on Mix drawing one.
    do
        generate_problem();
    while (std::strstr(quiz.problem_text, " - ") == nullptr);
    record_answer(1);
    EXPECT_EQ(word_of(0, statistics_field(operation_mix, 2)), 0x00010001u);
    EXPECT_EQ(word_of(0, statistics_field(operation_sub, 2)), 0u);
}

TEST_F(scoring_test, ScoreTextsAfterTheFirstAnswer)
{
    open_users({"Kip"});
    struct {
        uint32_t correct, ms;
        const char* session;
        const char* user;
    } cases[] = {{1, 1000, "1 of 1 (100%)", "4 of 4 (100%)"},
                 {1, 9000, "0 of 1 (0%)", "3 of 4 (75%)"},
                 {0, 1000, "0 of 1 (0%)", "3 of 4 (75%)"}};
    for (const auto& c : cases) {
        // 0x00030003 is 3 of 3; a right answer in 9000 ms is slow, so answered rises to 4 while
        // correct stays 3, giving 75%, and the session shows 0 of 1.
        set_word(0, statistics_field(0, 0), 0x00030003);
        show_ready();
        EXPECT_STREQ(quiz.user_score_text, "3 of 3 (100%)");
        show("7 + 5", 12, "12", c.ms);
        record_answer(c.correct);
        EXPECT_STREQ(quiz.session_score_text, c.session);
        EXPECT_STREQ(quiz.user_score_text, c.user);
    }
}

TEST_F(scoring_test, LogLinesAreThreePaddedColumns)
{
    open_users({"Kip"});
    struct {
        const char* problem;
        uint32_t expected;
        const char* typed;
        uint32_t correct, ms;
        std::string line;
    } cases[] = {
        {"9 X 8", 72, "6300", 0, 3250, padded("9 X 8 = 6300 ", 25) + padded("Incorrect:  72 ", 25) + padded("3.250 Scs", 15) + "\r\n"},
        {"7 + 5", 12, "12", 1, 3250, padded("7 + 5 = 12 ", 25) + padded("Correct! ", 25) + padded("3.250 Scs", 15) + "\r\n"},
        {"56 / 8", 7, "7", 1, 61005, padded("56 / 8 = 7 ", 25) + padded("Correct... but slow ", 25) + padded("61.005 Scs", 15) + "\r\n"},
        // Columns longer than their width are neither padded nor cut.
        {"998001 : 999", 999, "12345678901", 0, 0, "998001 : 999 = 12345678901 " + padded("Incorrect:  999 ", 25) + padded("0.000 Scs", 15) + "\r\n"},
    };
    for (const auto& c : cases) {
        show_ready();
        show(c.problem, c.expected, c.typed, c.ms);
        record_answer(c.correct);
        // Columns are padded to 25, 25 and 15 characters and end in CRLF, after the mode header
        // and a blank line that show_ready leaves.
        EXPECT_EQ(log_text(), "Mode: Add 1-10\r\n\r\n" + c.line);
    }
}

TEST_F(scoring_test, AFullLogStopsLoggingButNotScoring)
{
    open_users({"Kip"});
    // At limit - 1 a line is still appended; at the limit nothing is, yet both answers count, so
    // the word ends at 0x00020002.
    for (size_t length : {session_log_limit - 1, session_log_limit}) {
        show_ready();
        std::memset(quiz.session_log, 'x', length);
        quiz.session_log[length] = 0;
        show("7 + 5", 12, "12", 1000);
        record_answer(1);
        size_t now = std::strlen(quiz.session_log);
        EXPECT_EQ(now > length, length < session_log_limit) << length;
        EXPECT_EQ(quiz.session_answered, 1u);
    }
    EXPECT_EQ(word_of(0, statistics_field(0, 0)), 0x00020002u);
}

TEST_F(scoring_test, AnAnswerTheTableCannotKeepIsNotShownAsKept)
{
    open_users({"Kip"});
    settings.current_user = 0;
    show_ready();
    // With the table closed, the answer counts for the session only, the learner's 3 of 4 stays as
    // it was, and the name reads "Not saved".
    close_store(&user_table); // it could not be mapped again after it grew
    quiz.user_answered = 4;
    quiz.user_correct = 3;
    start_problem();
    record_answer(1);
    EXPECT_EQ(quiz.session_answered, 1u) << "the run still counts the answer given";
    EXPECT_EQ(quiz.user_answered, 4u);
    EXPECT_EQ(quiz.user_correct, 3u);
    EXPECT_STREQ(quiz.user_score_text, "3 of 4 (75%)");
    EXPECT_STREQ(quiz.current_user_name, "Not saved");
    // Reloading scores keeps "Not saved", so the notice survives a reload.
    load_user_scores(); // as after a dialog: the name says so again
    EXPECT_STREQ(quiz.current_user_name, "Not saved");
}
