// The drill modes: the six operations, the two families of seven number ranges and the time limits.
#pragma once

#include "settings/selection.h"

#include <cstdint>

constexpr uint32_t operation_add = 0;
constexpr uint32_t operation_sub = 1;
constexpr uint32_t operation_mul = 2;
constexpr uint32_t operation_div = 3;
constexpr uint32_t operation_mix = 4;
constexpr uint32_t operation_squ = 5;

// "Add", "Sub", "Mul", "Div", "Mix", "Squ", indexed by operation.
extern const char* const operation_names[operation_count];

// One number range: numbers are drawn as offset + random_number(count), so offset+1 .. offset+count.
struct number_range {
    const char* label;
    uint32_t count;
    uint32_t offset;
};

// The family shared by Add, Sub, Mul, Div and Mix, and the family of Squ.
extern const number_range basic_ranges[range_count];
extern const number_range square_ranges[range_count];

// The range of the given index in the operation's family (operation 0..5, range 0..6).
const number_range& range_of(uint32_t operation, uint32_t range_index);

// Answers slower than this (in ms) are slow: 6,000 for ranges 0..4 and 12,000 for ranges 5 and 6.
uint32_t time_limit_ms(uint32_t range_index);

// True when an answer taking ms milliseconds in that range is slow; the limit itself is in time.
bool is_slow(uint32_t ms, uint32_t range_index);
