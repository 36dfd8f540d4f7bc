// The results report: "Results Report", then for each operation seven lines of score and points, then the total.
#include "report/report_text.h"

#include "report/levels.h"
#include "store/user_table.h"
#include "text/text.h"

namespace {
// Points for a score of p percent on a pair worth v: all of them from 85% on.
uint32_t points_earned(uint32_t p, uint32_t v)
{
    // A score of 0% earns nothing, although the formula below would give 15% of v.
    if (p == 0)
        return 0;
    // From 85% on, every point is earned; below it, p = 70 on a pair worth 20 gives 85 * 20 / 100
    // = 17.
    if (p + 15 >= 100)
        return v;
    return (p + 15) * v / 100;
}

uint32_t percent_of(uint32_t correct, uint32_t answered)
{
    // With no answers the percentage is 0 rather than a division by zero.
    return answered == 0 ? 0 : static_cast<uint32_t>(uint64_t{correct} * 100 / answered);
}

uint32_t statistics_word(store_state* table, int32_t user, uint32_t k, uint32_t i)
{
    // The value arrives through table->scratch_number; a failed read counts as word 0, that is, no
    // answers.
    return read_field(table, user, statistics_field(k, i)) >= 0 ? table->scratch_number : 0;
}

// One range line, as "Mul 2-9 14 / 20 (70%) 5 points".
void append_line(char* text, size_t cap, const char* name, const char* label, const range_score& s)
{
    text_append(text, cap, name);
    text_append(text, cap, " ");
    text_append(text, cap, label);
    text_append(text, cap, " ");
    append_number(text, cap, s.correct);
    text_append(text, cap, " / ");
    append_number(text, cap, s.answered);
    text_append(text, cap, " (");
    append_number(text, cap, s.percent);
    text_append(text, cap, "%) ");
    if (!s.enough_data)
        text_append(text, cap, "Not enough data");
    else {
        append_number(text, cap, s.points);
        text_append(text, cap, " points");
    }
    text_append(text, cap, "\r\n");
}
} // namespace

range_score score_range(uint32_t k, uint32_t i, uint32_t word)
{
    range_score s;
    // A word holding 20 in its low half and 14 in its high half reads as 14 of 20, which is 70%.
    s.answered = word & 0xFFFF;
    s.correct = word >> 16;
    s.percent = percent_of(s.correct, s.answered);
    // Exactly 10 answers is still not enough, and such a pair earns 0 points.
    s.enough_data = s.answered > 10;
    s.points = s.enough_data ? points_earned(s.percent, points_table[k][i]) : 0;
    return s;
}

void score_learner(const statistics_words& words, learner_score* out)
{
    out->total = 0;
    for (uint32_t k = 0; k < operation_count; k++) {
        operation_score& op = out->operations[k];
        // Each operation's sums start from zero before its seven ranges are added.
        op = operation_score{};
        for (uint32_t i = 0; i < range_count; i++) {
            const range_score& s = out->ranges[k][i] = score_range(k, i, words[k][i]);
            op.answered += s.answered;
            op.correct += s.correct;
            op.points += s.points;
        }
        op.percent = percent_of(op.correct, op.answered);
        out->total += op.points;
    }
}

void read_statistics(store_state* table, int32_t user, statistics_words& words)
{
    for (uint32_t k = 0; k < operation_count; k++)
        for (uint32_t i = 0; i < range_count; i++)
            words[k][i] = statistics_word(table, user, k, i);
}

uint32_t report_operation(uint32_t k, const char* name, char* text, size_t cap, int32_t user)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < range_count; i++) {
        // The words always come from the global user_table, whatever table read_statistics was
        // given elsewhere.
        range_score s = score_range(k, i, statistics_word(&user_table, user, k, i));
        append_line(text, cap, name, range_of(k, i).label, s);
        sum += s.points;
    }
    text_append(text, cap, "\r\n");
    return sum;
}

uint32_t build_report_text(int32_t user, char* buffer, size_t cap)
{
    statistics_words words;
    read_statistics(&user_table, user, words);
    learner_score score;
    score_learner(words, &score);
    // Replaces whatever the buffer held; every later line is appended to it.
    text_copy(buffer, cap, "Results Report\r\n\r\n");
    for (uint32_t k = 0; k < operation_count; k++) {
        for (uint32_t i = 0; i < range_count; i++)
            append_line(buffer, cap, operation_names[k], range_of(k, i).label, score.ranges[k][i]);
        text_append(buffer, cap, "\r\n");
    }
    // The total follows the blank line that closes the last operation.
    append_number(buffer, cap, score.total);
    text_append(buffer, cap, " points");
    return score.total;
}
