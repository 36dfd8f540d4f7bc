// Score and time texts, padding bounded by its buffer, and the problem in words.
#include "quiz/quiz_text.h"
#include "quiz/spoken.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

// The returned length must match the text written; 0 of 0 shows as 100%, and 7 of 9, which is
// 77.7%, shows as 77, cut down rather than rounded.
TEST(QuizText, ScoreText)
{
    struct {
        uint32_t a, b;
        const char* text;
    } cases[] = {{0, 0, "0 of 0 (100%)"}, {7, 9, "7 of 9 (77%)"}, {1, 1, "1 of 1 (100%)"}, {0, 1, "0 of 1 (0%)"},
                 {50000000, 50000000, "50000000 of 50000000 (100%)"}};
    char buffer[64];
    for (const auto& c : cases) {
        EXPECT_EQ(score_text(c.a, c.b, buffer), std::string(c.text).size());
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST(QuizText, TimeText)
{
    struct {
        uint32_t ms;
        const char* text;
    } cases[] = {{0, "0.000 Scs"},    {45, "0.045 Scs"},      {999, "0.999 Scs"}, {1000, "1.000 Scs"},
                 {1001, "1.001 Scs"}, {3250, "3.250 Scs"}, {61005, "61.005 Scs"}, {UINT32_MAX, "4294967.295 Scs"}};
    char buffer[64];
    for (const auto& c : cases) {
        time_text(c.ms, buffer);
        EXPECT_STREQ(buffer, c.text) << c.ms;
    }
}

// Under a second the buffer is emptied, replacing "old text"; 90061000 ms is 1 day, 1 hour, 1
// minute and 1 second, of which only "1 Dys, 1 Hrs" is shown.
TEST(QuizText, DurationTextShowsTheTwoLargestUnitsThatAreNotZero)
{
    struct {
        uint32_t ms;
        const char* text;
    } cases[] = {
        {999, ""},          {59999, "59 Scs"},       {60000, "1 Mns"},           {65000, "1 Mns, 5 Scs"},
        {3600000, "1 Hrs"}, {3725000, "1 Hrs, 2 Mns"}, {86400000, "1 Dys"}, {90061000, "1 Dys, 1 Hrs"},
        {86405000, "1 Dys, 5 Scs"}, // units in between that are zero are skipped
    };
    char buffer[64] = "old text";
    for (const auto& c : cases) {
        duration_text(c.ms, buffer);
        EXPECT_STREQ(buffer, c.text) << c.ms;
    }
}

TEST(QuizText, PaddingStopsAtTheWidthAndTheBuffer)
{
    char text[32] = "7 + 5";
    pad_text(text, 10);
    EXPECT_STREQ(text, "7 + 5     ");
    // The text is already 10 characters, more than 4, so nothing is cut.
    pad_text(text, 4); // longer than the width: left alone
    EXPECT_STREQ(text, "7 + 5     ");
    char small[8] = "ab";
    // small holds 8 bytes, so padding stops at 7 characters plus the terminator: "ab" and five
    // spaces.
    pad_text(small, 25);
    EXPECT_STREQ(small, "ab     ");
}

// A text with no operator is read as a square, except "Ready?" and the empty text, which are said
// as shown.
TEST(QuizText, TheProblemInWordsAsAScreenReaderSaysIt)
{
    struct {
        const char* shown;
        const char* said;
    } cases[] = {
        {"7 + 5", "7 plus 5"},          {"12 - 7", "12 minus 7"},           {"6 X 3", "6 times 3"},
        {"56 : 8", "56 divided by 8"},  {"56 / 8", "56 divided by 8"},      {"7", "7 squared"},
        {"998001", "998001 squared"},   {"Ready?", "Ready?"},               {"", ""},
    };
    for (const auto& c : cases) {
        char said[64];
        problem_in_words(c.shown, said, sizeof said);
        EXPECT_STREQ(said, c.said) << c.shown;
    }
    char small[8];
    // 8 bytes leave room for "123456 " (7 characters) and the terminator.
    problem_in_words("123456 + 7", small, sizeof small);
    EXPECT_STREQ(small, "123456 ") << "cut at the buffer, never past it";
}
