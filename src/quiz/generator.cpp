// Random numbers and problem generation: draws without repeating a position, the problem line and the expected answer.
#include "quiz/generator.h"

#include "quiz/modes.h"
#include "quiz/protocol.h"
#include "quiz/quiz_state.h"
#include "settings/settings_block.h"
#include "text/text.h"

namespace {
// The old squaring generator, kept bit for bit for machines without a cryptographic source.
uint32_t fallback_number(uint32_t n)
{
    uint32_t t = quiz_tick();
    uint32_t state = quiz.generator_state;
    uint32_t s = state != 0 ? (((state * state) % 65536) >> 1) + t % 256 : (t * t) % 65536;
    quiz.generator_state = s;
    uint32_t r = (s * n) >> 12;
    while (r > n)
        r -= n;
    return r == 0 ? n : r;
}

// offset + random_number(count), drawn again while it equals previous.
uint32_t draw_new(const number_range& range, uint32_t previous)
{
    uint32_t v;
    do
        v = range.offset + random_number(range.count);
    while (v == previous);
    return v;
}

void write_problem(uint32_t k, uint32_t a, uint32_t b, uint32_t division_symbol)
{
    quiz.problem_kind = k;
    quiz.shown_slash = false;
    char* text = quiz.problem_text;
    constexpr size_t cap = sizeof quiz.problem_text;
    switch (k) {
    case operation_add:
        number_text(text, cap, a);
        text_append(text, cap, " + ");
        append_number(text, cap, b);
        quiz.shown_a = a;
        quiz.shown_b = b;
        quiz.expected_answer = a + b;
        break;
    case operation_sub:
        number_text(text, cap, a + b);
        text_append(text, cap, " - ");
        append_number(text, cap, a);
        quiz.shown_a = a + b;
        quiz.shown_b = a;
        quiz.expected_answer = b;
        break;
    case operation_mul:
        number_text(text, cap, a);
        text_append(text, cap, " X ");
        append_number(text, cap, b);
        quiz.shown_a = a;
        quiz.shown_b = b;
        quiz.expected_answer = a * b;
        break;
    default:
        number_text(text, cap, a * b);
        text_append(text, cap, division_symbol != 0 ? " / " : " : ");
        append_number(text, cap, b);
        quiz.shown_a = a * b;
        quiz.shown_b = b;
        quiz.shown_slash = division_symbol != 0;
        quiz.expected_answer = a;
        break;
    }
}

void generate_square(uint32_t range_index)
{
    uint32_t a = draw_new(range_of(operation_squ, range_index), quiz.number_a);
    quiz.number_a = a;
    number_text(quiz.problem_text, a);
    quiz.problem_kind = operation_squ;
    quiz.shown_a = a;
    quiz.shown_b = 0;
    quiz.shown_slash = false;
    quiz.expected_answer = a * a;
}

void generate_pair(uint32_t operation, uint32_t range_index)
{
    const number_range& range = range_of(operation, range_index);
    quiz.number_a = draw_new(range, quiz.number_a);
    quiz.number_b = draw_new(range, quiz.number_b);
    // Mix picks its operation only after both numbers are drawn.
    uint32_t k = operation == operation_mix ? random_number(4) - 1 : operation;
    write_problem(k, quiz.number_a, quiz.number_b, settings.division_symbol);
}
} // namespace

uint32_t random_number(uint32_t n)
{
    if (n <= 1)
        return 1;
    uint32_t value;
    if (!quiz_random(&value))
        return fallback_number(n);
    quiz.generator_state = value % n + 1;
    return quiz.generator_state;
}

void generate_problem()
{
    // The selection is read once: the interface may change it meanwhile, and the problem keeps
    // what it was drawn for, where its answer will be scored.
    quiz.problem_operation = settings.operation;
    quiz.problem_range = settings.range_index;
    quiz.problem_user = settings.current_user;
    if (quiz.problem_operation == operation_squ)
        generate_square(quiz.problem_range);
    else
        generate_pair(quiz.problem_operation, quiz.problem_range);
    text_copy(quiz.answer_line, "= ");
    quiz.answer_time_ms = 0;
    current_view().repaint();
}
