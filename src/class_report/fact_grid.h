// The tables a learner's page draws from its answer log: a grid of facts per operation and range practised, and the recent weeks.
#pragma once

#include "class_report/class_data.h"

#include <cstdint>
#include <string>
#include <vector>

// A range with more facts than this gets no grid: it would not fit on a sheet.
constexpr uint32_t grid_fact_limit = 400;

// The facts of one operation (as drawn) and range, laid out as a table. For Add, Sub, Mul and
// Div the rows are A and the columns B, the numbers drawn: A + B, (A + B) - A, A X B and
// (A X B) : B. A square's numbers go by tens down and units across, a hundred square.
struct fact_grid {
    uint8_t operation = 0, range = 0;
    std::vector<uint32_t> rows, columns;
};

// The grids of the ranges a learner has practised (any of its facts answered in that range), by
// operation and then range, leaving out ranges of more than grid_fact_limit facts.
std::vector<fact_grid> grids_of(const learner& l);

// The numbers shown for the fact of a cell, false when the cell is outside the range (a square's
// hundred square has gaps at its ends).
bool cell_fact(const fact_grid& g, uint32_t row, uint32_t column, uint32_t* a, uint32_t* b);

// The learner's tally of a fact, or null when it never answered it.
const fact_tally* find_fact(const learner& l, uint8_t operation, uint32_t a, uint32_t b);

// At most this many weeks in a learner's table of weeks.
constexpr size_t recent_week_limit = 12;

// The learner's last weeks up to its latest week with answers, at most recent_week_limit and none
// before its first, each week between them too (with nothing answered in a week it skipped).
std::vector<week_tally> recent_weeks(const learner& l);

// A day (days since 1970-01-01) as "2025-03-10".
std::string iso_date(uint32_t day);
