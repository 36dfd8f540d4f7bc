// Random numbers and problem generation: ranges drawn exactly, no repeated position, the problem forms.
#include "quiz/generator.h"
#include "quiz/modes.h"
#include "quiz_fixture.h"
#include "support/common/fake_system.h"
#include "text/text.h"

#include <random>
#include <set>
#include <string>

namespace {
// Counts calls of counting_clock, so a test can tell whether random_number read the clock.
int clock_reads = 0;
uint32_t counting_clock()
{
    clock_reads++;
    return fake_now;
}

// Uniform and repeatable, and much quicker than the system's source (slow under Wine).
std::mt19937 engine;
// Always succeeds, so with it installed random_number never needs its fallback.
bool seeded_random(uint32_t* value)
{
    *value = engine();
    return true;
}

using random_test = quiz_test;

class generation_test : public quiz_test {
protected:
    // The same seed for each test makes its draws repeat from run to run.
    void SetUp() override
    {
        quiz_test::SetUp();
        engine.seed(2024);
        set_quiz_random(seeded_random);
    }
};
} // namespace

TEST_F(random_test, CountsOfOneOrLessGiveOneWithoutTouchingAnything)
{
    fake_system_guard system;
    fake_crypto_failing(true);
    set_quiz_clock(counting_clock);
    quiz.generator_state = 4321;
    // For n of 0 or 1 the result is 1, without reading the clock or changing generator_state, even
    // when the crypto source is failing.
    for (uint32_t n : {0u, 1u})
        EXPECT_EQ(random_number(n), 1u);
    EXPECT_EQ(clock_reads, 0);
    EXPECT_EQ(quiz.generator_state, 4321u);
}

TEST_F(random_test, FallbackGeneratorFollowsTheSquaringRule)
{
    fake_system_guard system;
    fake_crypto_failing(true);
    // With state s, the new state is (s*s mod 65536)/2 plus the tick's low byte; e.g. 15428² mod
    // 65536 is 61968, halved 30984, plus 210 from 1234 gives 31194. From state 0 the tick is
    // squared instead: 0x10005² wraps in 32 bits, and its low 16 bits give 25.
    struct {
        uint32_t state, tick, n, result, state_after;
    } cases[] = {
        {0, 1234, 10, 7, 15428},           // (t*t) mod 65536, then 37 reduced by steps of 10
        {15428, 1234, 10, 6, 31194},       // squared, halved, plus the tick's low byte
        {0, 0, 10, 10, 0},                 // 0 counts as n
        {3, 77, 4, 4, 81},
        {40000, 0xFFFFFFFF, 899, 505, 2303},
        {0, 0x10005, 26, 26, 25},          // the square wraps; only its low 16 bits count
    };
    for (const auto& c : cases) {
        quiz.generator_state = c.state;
        fake_now = c.tick;
        EXPECT_EQ(random_number(c.n), c.result) << c.state << " " << c.tick;
        EXPECT_EQ(quiz.generator_state, c.state_after);
    }
}

TEST_F(random_test, EveryResultLiesInOneToNWithAndWithoutTheCryptographicSource)
{
    fake_system_guard system;
    for (bool failing : {false, true}) {
        fake_crypto_failing(failing);
        for (uint32_t n : {2u, 4u, 10u, 26u, 899u}) {
            for (int i = 0; i < (failing ? 2000 : 100); i++) {
                // Moving the fake clock by 17 for each draw gives the fallback a new tick every
                // time.
                fake_now += 17;
                uint32_t r = random_number(n);
                ASSERT_GE(r, 1u);
                ASSERT_LE(r, n) << "failing " << failing;
                if (!failing) {
                    // With the crypto source working, generator_state is set to the result.
                    ASSERT_EQ(quiz.generator_state, r); // the result is kept as the state
                }
            }
        }
    }
}

TEST_F(generation_test, EveryRangeYieldsExactlyItsNumbers)
{
    for (uint32_t operation : {operation_add, operation_squ}) {
        settings.operation = operation;
        for (uint32_t r = 0; r < range_count; r++) {
            settings.range_index = r;
            const number_range& range = range_of(operation, r);
            std::set<uint32_t> seen;
            // Twenty-five draws per number with a fixed seed make it all but certain that every
            // number appears. The checks then require exactly count distinct values, from offset+1
            // to offset+count.
            for (uint32_t i = 0; i < range.count * 25; i++) {
                generate_problem();
                seen.insert(quiz.number_a);
                // A square draws only number_a, so number_b is left out of the set.
                if (operation != operation_squ)
                    seen.insert(quiz.number_b);
            }
            EXPECT_EQ(seen.size(), range.count) << range.label;
            EXPECT_EQ(*seen.begin(), range.offset + 1) << range.label;
            EXPECT_EQ(*seen.rbegin(), range.offset + range.count) << range.label;
        }
    }
    // The labels that do not say what is drawn.
    EXPECT_STREQ(range_of(operation_squ, 6).label, "100-999");
    // Range 6 of squares is labelled "100-999" but draws from 101.
    EXPECT_EQ(range_of(operation_squ, 6).offset + 1, 101u);
}

TEST_F(generation_test, NoPositionRepeatsItsNumberEvenAcrossAChangeOfOperation)
{
    const uint32_t operations[] = {operation_add, operation_squ, operation_add, operation_mix, operation_squ,
                                   operation_div, operation_sub, operation_mul};
    settings.range_index = 1; // eight numbers, so repeats would be common
    for (int i = 0; i < 400; i++) {
        // The previous problem's numbers, compared with the new ones after generating.
        uint32_t a = quiz.number_a, b = quiz.number_b;
        settings.operation = operations[i % 8];
        generate_problem();
        ASSERT_NE(quiz.number_a, a);
        if (settings.operation == operation_squ)
            ASSERT_EQ(quiz.number_b, b); // a square draws one number and leaves the other
        else
            ASSERT_NE(quiz.number_b, b);
    }
}

TEST_F(generation_test, ProblemLinesAndAnswersFollowTheOperation)
{
    auto s = [](uint32_t v) { return std::to_string(v); };
    // Subtraction shows a+b - a with answer b, division shows a*b : b with answer a, and
    // division_symbol 1 swaps ":" for "/".
    struct {
        uint32_t operation, division_symbol;
        std::function<std::string(uint32_t, uint32_t)> line;
        std::function<uint32_t(uint32_t, uint32_t)> answer;
    } cases[] = {
        {operation_add, 0, [&](uint32_t a, uint32_t b) { return s(a) + " + " + s(b); }, [](uint32_t a, uint32_t b) { return a + b; }},
        {operation_sub, 0, [&](uint32_t a, uint32_t b) { return s(a + b) + " - " + s(a); }, [](uint32_t, uint32_t b) { return b; }},
        {operation_mul, 0, [&](uint32_t a, uint32_t b) { return s(a) + " X " + s(b); }, [](uint32_t a, uint32_t b) { return a * b; }},
        {operation_div, 0, [&](uint32_t a, uint32_t b) { return s(a * b) + " : " + s(b); }, [](uint32_t a, uint32_t) { return a; }},
        {operation_div, 1, [&](uint32_t a, uint32_t b) { return s(a * b) + " / " + s(b); }, [](uint32_t a, uint32_t) { return a; }},
        {operation_squ, 0, [&](uint32_t a, uint32_t) { return s(a); }, [](uint32_t a, uint32_t) { return a * a; }},
    };
    for (const auto& c : cases) {
        settings.operation = c.operation;
        settings.division_symbol = c.division_symbol;
        // Ranges 0 and 6 are the first and last ranges.
        for (uint32_t r : {0u, 6u}) {
            settings.range_index = r;
            for (int i = 0; i < 20; i++) {
                generate_problem();
                EXPECT_EQ(quiz.problem_text, c.line(quiz.number_a, quiz.number_b));
                EXPECT_EQ(quiz.expected_answer, c.answer(quiz.number_a, quiz.number_b));
            }
        }
    }
}

TEST_F(generation_test, MixDrawsAllFourOperationsFromTheNumbersDrawn)
{
    settings.operation = operation_mix;
    std::set<std::string> kinds;
    for (int i = 0; i < 200; i++) {
        generate_problem();
        std::string a = std::to_string(quiz.number_a), b = std::to_string(quiz.number_b);
        std::string line = quiz.problem_text;
        // Only the four forms below are accepted, so a mix problem shown as a square or with "/"
        // fails the test.
        if (line == a + " + " + b)
            kinds.insert("+");
        else if (line == std::to_string(quiz.number_a + quiz.number_b) + " - " + a)
            kinds.insert("-");
        else if (line == a + " X " + b)
            kinds.insert("X");
        else if (line == std::to_string(quiz.number_a * quiz.number_b) + " : " + b)
            kinds.insert(":");
        else
            FAIL() << line;
    }
    EXPECT_EQ(kinds.size(), 4u);
}

TEST_F(generation_test, GeneratingLeavesStateAndVerdictAndStartsTheAnswer)
{
    quiz.quiz_state = state_answering;
    text_copy(quiz.verdict_text, "Correct!");
    text_copy(quiz.answer_line, "= 123");
    quiz.answer_time_ms = 4000;
    // generate_problem keeps state and verdict, resets the answer line to "= " and the answer time
    // to 0, and asks for one repaint.
    generate_problem();
    EXPECT_EQ(quiz.quiz_state.load(), state_answering);
    EXPECT_STREQ(quiz.verdict_text, "Correct!");
    EXPECT_STREQ(quiz.answer_line, "= ");
    EXPECT_EQ(quiz.answer_time_ms, 0u);
    EXPECT_EQ(view.repaints, 1);
}
