// Reports: range lines with their points, the whole report of a learner, levels and grades, the session summary.
#include "quiz/modes.h"
#include "quiz/quiz_text.h"
#include "quiz/quiz_fixture.h"
#include "report/levels.h"
#include "report/report_text.h"
#include "report/session_end.h"
#include "text/text.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {
using report_test = quiz_test;

// Splits text at each CRLF pair; a text ending in CRLF gives a final empty string and an empty
// text gives one empty string, so line counts include the piece after the last break.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // Whatever follows the last break, empty when the text ends with one.
    lines.push_back(text.substr(start));
    return lines;
}
} // namespace

TEST_F(report_test, ALearnerWithNoAnswers)
{
    open_users({"Kip"});
    char report[report_text_size];
    EXPECT_EQ(build_report_text(0, report, sizeof report), 0u);
    std::vector<std::string> lines = lines_of(report);
    // Two heading lines, six operations of seven range lines plus a blank line each (6 × 8 = 48),
    // then the points line with no break after it: 2 + 48 + 1 = 51.
    ASSERT_EQ(lines.size(), 2u + 6 * 8 + 1);
    EXPECT_EQ(lines[0], "Results Report");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Add 1-10 0 / 0 (0%) Not enough data");
    EXPECT_EQ(lines[8], "Add 101-999 0 / 0 (0%) Not enough data");
    EXPECT_EQ(lines[9], "");
    EXPECT_EQ(lines[42], "Squ 2-12 0 / 0 (0%) Not enough data");
    EXPECT_EQ(lines[48], "Squ 100-999 0 / 0 (0%) Not enough data");
    EXPECT_EQ(lines[49], "");
    EXPECT_EQ(lines[50], "0 points");
    // Every one of the 6 × 7 = 42 range lines shows no answers and no points.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.ends_with(" 0 / 0 (0%) Not enough data"); }),
              42);
    // Zero points, the total of an empty report, is the lowest level and grade.
    char level[64];
    level_grade_text(level, 0);
    EXPECT_STREQ(level, "Level 0, D Grade");
}

TEST_F(report_test, RangeLinesAndThePointsTheyEarn)
{
    open_users({"Kip"});
    // In these cases ten answers, even all correct, are not enough data while eleven are; the
    // percent is rounded down, so 10 of 11 shows 90%; and points depend on the pair as well as the
    // percent, since 84% and 85% of the last square range differ by one point.
    struct {
        uint32_t operation, range_index, answered, correct;
        const char* line;
        uint32_t points;
    } cases[] = {
        {operation_add, 0, 11, 10, "Add 1-10 10 / 11 (90%) 1 points", 1},
        {operation_add, 0, 11, 0, "Add 1-10 0 / 11 (0%) 0 points", 0},
        {operation_add, 0, 10, 10, "Add 1-10 10 / 10 (100%) Not enough data", 0},
        {operation_mul, 1, 20, 14, "Mul 2-9 14 / 20 (70%) 5 points", 5},
        {operation_mix, 2, 100, 50, "Mix 11-20 50 / 100 (50%) 9 points", 9},
        {operation_squ, 6, 100, 84, "Squ 100-999 84 / 100 (84%) 98 points", 98},
        {operation_squ, 6, 100, 85, "Squ 100-999 85 / 100 (85%) 99 points", 99},
        {operation_div, 5, 65535, 65535, "Div 10-99 65535 / 65535 (100%) 50 points", 50},
    };
    for (const auto& c : cases) {
        uint32_t field = statistics_field(c.operation, c.range_index);
        // A statistics word holds the correct count in its high 16 bits and the answered count in
        // its low 16 bits, so 10 of 11 is 0x000A000B.
        set_word(0, field, c.correct << 16 | c.answered);
        char text[report_text_size] = "";
        // Each case sets a single pair, so the points report_operation returns for its block are
        // that pair's points.
        EXPECT_EQ(report_operation(c.operation, operation_names[c.operation], text, sizeof text, 0), c.points);
        std::vector<std::string> lines = lines_of(text);
        ASSERT_EQ(lines.size(), 9u); // seven lines, a blank one, and nothing after its break
        EXPECT_EQ(lines[c.range_index], c.line);
        char report[report_text_size];
        // With every other word zero, the whole report's total equals the same single pair's
        // points.
        EXPECT_EQ(build_report_text(0, report, sizeof report), c.points);
        // The total follows a blank line and has no break after it.
        EXPECT_TRUE(std::string(report).ends_with("\r\n\r\n" + std::to_string(c.points) + " points"));
        // Clearing the word keeps each case to its own pair.
        set_word(0, field, 0);
    }
}

TEST_F(report_test, EveryPairAtItsBestEarnsTheWholeTable)
{
    open_users({"Kip"});
    // Every pair at 100% with enough answers reaches the top of the points table, 1036 in all.
    for (uint32_t k = 0; k < operation_count; k++)
        for (uint32_t r = 0; r < range_count; r++)
            set_word(0, statistics_field(k, r), 0x00640064); // 100 of 100
    char report[report_text_size];
    EXPECT_EQ(build_report_text(0, report, sizeof report), 1036u);
    // A report must fit however large its counts are.
    for (uint32_t k = 0; k < operation_count; k++)
        for (uint32_t r = 0; r < range_count; r++)
            set_word(0, statistics_field(k, r), 0xFFFFFFFF);
    // 0xFFFFFFFF reads as 65535 of 65535 in every pair: the percent is still 100, so the total is
    // unchanged, and the longest counts must still fit in report_text_size.
    EXPECT_EQ(build_report_text(0, report, sizeof report), 1036u);
    EXPECT_TRUE(std::string(report).ends_with("1036 points"));
}

TEST(Levels, LevelAndGradeOfATotal)
{
    // The cases mark the level edges: 0 to 9 is level 0, 10 to 49 level 1, 50 to 99 level 2, 800
    // and above level 6; within level 3, 119 is D, 120 to 149 C, 150 to 174 B, 175 to 196 A and
    // 197 A+.
    struct {
        uint32_t points;
        const char* text;
    } cases[] = {
        {0, "Level 0, D Grade"},    {9, "Level 0, A Grade"},    {10, "Level 1, D Grade"},  {49, "Level 1, A+ Grade"},
        {50, "Level 2, D Grade"},   {99, "Level 2, A+ Grade"},  {119, "Level 3, D Grade"}, {120, "Level 3, C Grade"},
        {130, "Level 3, C Grade"},  {149, "Level 3, C Grade"},  {150, "Level 3, B Grade"}, {174, "Level 3, B Grade"},
        {175, "Level 3, A Grade"},  {196, "Level 3, A Grade"},  {197, "Level 3, A+ Grade"}, {200, "Level 4, D Grade"},
        {799, "Level 5, A+ Grade"}, {800, "Level 6, D Grade"},  {993, "Level 6, A Grade"}, {994, "Level 6, A+ Grade"},
        {1036, "Level 6, A+ Grade"},
    };
    // Starting from "old" checks that each call overwrites the text rather than appending to it.
    char text[64] = "old";
    for (const auto& c : cases) {
        level_grade_text(text, c.points);
        EXPECT_STREQ(text, c.text) << c.points;
    }
}

// The figures the class report shows beside the dialog's: each operation's sums and where a total stands.
TEST(Levels, OperationSumsAndWhereATotalStands)
{
    statistics_words words = {};
    words[operation_add][0] = 10u << 16 | 11; // 90%: its one point
    words[operation_add][1] = 5u << 16 | 5;   // not enough data: nothing, but its answers count
    words[operation_squ][6] = 0xFFFFFFFF;     // the largest counts
    learner_score score;
    score_learner(words, &score);
    // Add's sums cover both its ranges: 11 + 5 = 16 answered, 10 + 5 = 15 correct, and 15 × 100 /
    // 16 = 93.75 is rounded down to 93; only range 0 earns a point.
    EXPECT_EQ(score.operations[operation_add].answered, 16u);
    EXPECT_EQ(score.operations[operation_add].correct, 15u);
    EXPECT_EQ(score.operations[operation_add].percent, 93u);
    EXPECT_EQ(score.operations[operation_add].points, 1u);
    EXPECT_EQ(score.operations[operation_sub].answered, 0u);
    EXPECT_EQ(score.operations[operation_sub].percent, 0u);
    EXPECT_EQ(score.operations[operation_squ].answered, 65535u);
    EXPECT_EQ(score.operations[operation_squ].percent, 100u);
    // Add's 1 point plus the 99 that the last square range earns at 100%.
    EXPECT_EQ(score.total, 100u);
    // A range without enough data still has its percent, here 5 of 5.
    EXPECT_FALSE(score.ranges[operation_add][1].enough_data);
    EXPECT_EQ(score.ranges[operation_add][1].percent, 100u);

    const struct {
        uint32_t points, level, measure;
    } cases[] = {{0, 0, 0}, {9, 0, 90}, {10, 1, 0}, {130, 3, 30}, {197, 3, 97}, {799, 5, 99}, {800, 6, 0}, {1036, 6, 118}};
    for (const auto& c : cases) {
        // level_number gives the level of a total and grade_measure the figure its grade follows:
        // 9 gives 90, 130 gives 30, and 1036 gives 118, past 100.
        EXPECT_EQ(level_number(c.points), c.level) << c.points;
        EXPECT_EQ(grade_measure(c.points), c.measure) << c.points;
    }
}

TEST_F(report_test, SessionSummary)
{
    // 65123 ms is 1 minute and 5 whole seconds, and 65123 / 10 answers is 6512.3 ms, shown as
    // 6.512 seconds; 900 ms leaves the total-time part empty while the average still shows 0.090.
    struct {
        uint32_t time_ms, answered, correct;
        const char* summary;
    } cases[] = {
        {65123, 10, 9, "\r\nSession: 9 of 10 (90%)  Total Time: 1 Mns, 5 Scs  Average Time: 6.512 Scs"},
        {900, 10, 10, "\r\nSession: 10 of 10 (100%)  Total Time:   Average Time: 0.090 Scs"},
    };
    for (const auto& c : cases) {
        quiz.session_time_ms = c.time_ms;
        quiz.session_answered = c.answered;
        // session_summary reads the score text from the quiz state, so it has to be written first.
        score_text(c.correct, c.answered, quiz.session_score_text);
        char summary[256];
        session_summary(summary, sizeof summary);
        EXPECT_STREQ(summary, c.summary);
    }
}
