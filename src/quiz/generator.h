// The random source and the generator of the next problem.
#pragma once

#include <cstdint>

// A whole number in 1..n (1 for n <= 1, without touching the system): from the cryptographic
// source when it answers, otherwise from the tick-seeded fallback generator.
uint32_t random_number(uint32_t n);

// Draws the next problem for the selected operation and range into the quiz state, sets the
// answer line to "= ", zeroes the answer time and asks for a repaint. Leaves quiz_state and
// verdict_text alone.
void generate_problem();
