// The results report of one learner: a line per operation and range with its score and points.
#pragma once

#include <cstddef>
#include <cstdint>

// Room enough for a whole report (about 2,100 characters at most).
constexpr size_t report_text_size = 8192;

// Appends the seven range lines of operation k (0..5) under the given name, and a blank line,
// for the learner in record user. Returns the points earned in them.
uint32_t report_operation(uint32_t k, const char* name, char* text, size_t cap, int32_t user);

// Writes the whole report of record user into buffer and returns its total of points.
uint32_t build_report_text(int32_t user, char* buffer, size_t cap);
