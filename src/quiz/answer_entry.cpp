// Typed digits into a verdict: the answer line, the digit-count rule, the time limits and the hand-over to the worker.
#include "quiz/answer_entry.h"

#include "quiz/modes.h"
#include "quiz/protocol.h"
#include "quiz/quiz_state.h"
#include "text/text.h"

namespace {
uint32_t digit_count(uint32_t v)
{
    uint32_t n = 1;
    while (v >= 10) {
        v /= 10;
        n++;
    }
    return n;
}

void judge_correct()
{
    bool slow = is_slow(quiz.answer_time_ms, quiz.problem_range);
    text_copy(quiz.verdict_text, slow ? "Correct... but slow" : "Correct!");
    hand_over_request(request_correct);
}

void judge_wrong()
{
    text_copy(quiz.verdict_text, "Incorrect: ");
    append_number(quiz.verdict_text, quiz.expected_answer);
    hand_over_request(request_wrong);
}
} // namespace

void enter_digit(uint32_t d)
{
    char digit[2] = {static_cast<char>('0' + d % 10), 0};
    text_append(quiz.answer_line, digit);
    current_view().repaint(); // the digit shows at once, not at the worker's next pass
    size_t typed = text_length(typed_digits());
    if (typed == 1)
        quiz.verdict_text[0] = 0;
    if (text_to_number(typed_digits()) == quiz.expected_answer)
        judge_correct();
    else if (typed >= digit_count(quiz.expected_answer) + 2)
        judge_wrong();
}

const char* typed_digits() { return text_length(quiz.answer_line) < 2 ? "" : quiz.answer_line + 2; }

void erase_digit()
{
    size_t length = text_length(quiz.answer_line);
    if (length > 2)
        quiz.answer_line[length - 1] = 0;
    current_view().repaint();
}
