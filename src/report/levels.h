// Points, levels and grades: what each operation and range is worth and what a total of points earns.
#pragma once

#include <cstddef>
#include <cstdint>

// Full points of each operation (row) and range (column), earned at a score of 85% or more.
extern const uint8_t points_table[6][7];

struct level_row {
    const char* text;
    uint32_t start; // first total of points at this level
    uint32_t span;  // width the grade is measured against
};

// The level a total of points reaches.
const level_row& level_of(uint32_t points);

// The grade text for g = (points - start) * 100 / span.
const char* grade_of(uint32_t g);

// The level a total of points reaches, as its number 0..6.
uint32_t level_number(uint32_t points);

// How far a total of points has come within its level: g = (points - start) * 100 / span.
uint32_t grade_measure(uint32_t points);

// The grade text a total of points earns within its level.
const char* grade_text(uint32_t points);

// "Level 2, B Grade" for a total of points, replacing the buffer's contents.
void level_grade_text(char* buffer, size_t cap, uint32_t points);

template <size_t N> void level_grade_text(char (&buffer)[N], uint32_t points) { level_grade_text(buffer, N, points); }
