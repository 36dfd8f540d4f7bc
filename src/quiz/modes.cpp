// The operation and range tables and the time limits of an answer.
#include "quiz/modes.h"

const char* const operation_names[operation_count] = {"Add", "Sub", "Mul", "Div", "Mix", "Squ"};

const number_range basic_ranges[range_count] = {
    {"1-10", 10, 0}, {"2-9", 8, 1},   {"11-20", 10, 10},    {"1-20", 20, 0},
    {"2-20", 19, 1}, {"10-99", 90, 9}, {"101-999", 899, 100},
};

// The last label says 100 but the draw starts at 101, as learners have always been asked.
const number_range square_ranges[range_count] = {
    {"2-12", 11, 1},   {"13-24", 12, 12}, {"2-24", 23, 1},         {"25-50", 26, 24},
    {"51-99", 49, 50}, {"2-99", 98, 1},   {"100-999", 899, 100},
};

const number_range& range_of(uint32_t operation, uint32_t range_index)
{
    return operation == operation_squ ? square_ranges[range_index] : basic_ranges[range_index];
}

uint32_t time_limit_ms(uint32_t range_index) { return range_index < 5 ? 6000 : 12000; }

bool is_slow(uint32_t ms, uint32_t range_index) { return ms > time_limit_ms(range_index); }
