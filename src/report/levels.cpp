// The points, level and grade tables and the "Level n, X Grade" text.
#include "report/levels.h"

#include "text/text.h"

// Range 3 ("1-20") of Mul, Div and Mix is worth less than range 2 ("11-20"); so it has always been.
const uint8_t points_table[6][7] = {
    {1, 2, 3, 4, 5, 10, 15},   {1, 2, 3, 4, 5, 10, 15},    {5, 7, 17, 15, 20, 50, 95},
    {5, 7, 17, 15, 20, 50, 95}, {4, 6, 15, 13, 18, 48, 90}, {5, 25, 30, 40, 50, 95, 99},
};

namespace {
// The top level keeps a span of 200 so its grades rise by 994 points.
const level_row levels[] = {
    {"Level 0", 0, 10},    {"Level 1", 10, 40},   {"Level 2", 50, 50},   {"Level 3", 100, 100},
    {"Level 4", 200, 200}, {"Level 5", 400, 400}, {"Level 6", 800, 200},
};

struct grade_row {
    uint32_t from;
    const char* text;
};

const grade_row grades[] = {{97, "A+ Grade"}, {75, "A Grade"}, {50, "B Grade"}, {20, "C Grade"}, {0, "D Grade"}};
} // namespace

const level_row& level_of(uint32_t points)
{
    size_t i = sizeof levels / sizeof levels[0] - 1;
    while (points < levels[i].start)
        i--;
    return levels[i];
}

const char* grade_of(uint32_t g)
{
    size_t i = 0;
    while (g < grades[i].from)
        i++;
    return grades[i].text;
}

uint32_t level_number(uint32_t points) { return static_cast<uint32_t>(&level_of(points) - levels); }

uint32_t grade_measure(uint32_t points)
{
    const level_row& level = level_of(points);
    return static_cast<uint32_t>(uint64_t{points - level.start} * 100 / level.span);
}

const char* grade_text(uint32_t points) { return grade_of(grade_measure(points)); }

void level_grade_text(char* buffer, size_t cap, uint32_t points)
{
    text_copy(buffer, cap, level_of(points).text);
    text_append(buffer, cap, ", ");
    text_append(buffer, cap, grade_text(points));
}
