// The parts of a learner's page drawn from its answer log: its answers week by week, and a grid of the facts of each range it practised.
#pragma once

#include "class_report/class_data.h"

#include <cstddef>
#include <string>

// Parts of a learner's page, as the page's other parts are called.

// The weeks of recent_weeks as a bar chart and a table of the same figures (the table is what a
// screen reader reads), and what came before them in one line. Nothing for a learner without weeks.
void learner_weeks(std::string& out, const class_data& data, const learner& l, size_t index);

// A key of the four states, then a table per grid of grids_of: each fact's state in words and in
// shade, its answers in time / all answers and its best time. Nothing for a learner without facts.
void learner_fact_grids(std::string& out, const class_data& data, const learner& l, size_t index);

// Tenths of a second: 2310 ms reads "2.3s".
void append_short_seconds(std::string& out, uint32_t ms);
