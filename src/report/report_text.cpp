// The results report: "Results Report", then for each operation seven lines of score and points, then the total.
#include "report/report_text.h"

#include "quiz/modes.h"
#include "report/levels.h"
#include "store/user_table.h"
#include "text/text.h"

namespace {
// Points for a score of p percent on a pair worth v: all of them from 85% on.
uint32_t points_earned(uint32_t p, uint32_t v)
{
    if (p == 0)
        return 0;
    if (p + 15 >= 100)
        return v;
    return (p + 15) * v / 100;
}

uint32_t statistics_word(int32_t user, uint32_t k, uint32_t i)
{
    return read_field(&user_table, user, statistics_field(k, i)) >= 0 ? user_table.scratch_number : 0;
}

// One range line; returns its points.
uint32_t report_line(uint32_t k, uint32_t i, const char* name, char* text, size_t cap, int32_t user)
{
    uint32_t word = statistics_word(user, k, i);
    uint32_t a = word & 0xFFFF;
    uint32_t r = word >> 16;
    uint32_t p = a == 0 ? 0 : r * 100 / a;
    text_append(text, cap, name);
    text_append(text, cap, " ");
    text_append(text, cap, range_of(k, i).label);
    text_append(text, cap, " ");
    append_number(text, cap, r);
    text_append(text, cap, " / ");
    append_number(text, cap, a);
    text_append(text, cap, " (");
    append_number(text, cap, p);
    text_append(text, cap, "%) ");
    uint32_t earned = 0;
    if (a <= 10)
        text_append(text, cap, "Not enough data");
    else {
        earned = points_earned(p, points_table[k][i]);
        append_number(text, cap, earned);
        text_append(text, cap, " points");
    }
    text_append(text, cap, "\r\n");
    return earned;
}
} // namespace

uint32_t report_operation(uint32_t k, const char* name, char* text, size_t cap, int32_t user)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < range_count; i++)
        sum += report_line(k, i, name, text, cap, user);
    text_append(text, cap, "\r\n");
    return sum;
}

uint32_t build_report_text(int32_t user, char* buffer, size_t cap)
{
    text_copy(buffer, cap, "Results Report\r\n\r\n");
    uint32_t total = 0;
    for (uint32_t k = 0; k < operation_count; k++)
        total += report_operation(k, operation_names[k], buffer, cap, user);
    append_number(buffer, cap, total);
    text_append(buffer, cap, " points");
    return total;
}
