// The texts of scores and times shown on the main view and written into the session log.
#pragma once

#include <cstddef>
#include <cstdint>

// "a of b (p%)" with p = a * 100 / b rounded down, or 100 when b is 0. Returns the length.
size_t score_text(uint32_t a, uint32_t b, char* buffer, size_t cap);

// The two largest non-zero units of ms among days, hours, minutes and seconds, as
// "1 Hrs, 2 Mns"; empty under one second.
void duration_text(uint32_t ms, char* buffer, size_t cap);

// Seconds with three decimals: "3.250 Scs".
void time_text(uint32_t ms, char* buffer, size_t cap);

// Appends blanks until the text is width characters long (never past the buffer); a longer
// text stays as it is.
void pad_text(char* text, size_t cap, size_t width);

template <size_t N> size_t score_text(uint32_t a, uint32_t b, char (&buffer)[N]) { return score_text(a, b, buffer, N); }
template <size_t N> void duration_text(uint32_t ms, char (&buffer)[N]) { duration_text(ms, buffer, N); }
template <size_t N> void time_text(uint32_t ms, char (&buffer)[N]) { time_text(ms, buffer, N); }
template <size_t N> void pad_text(char (&text)[N], size_t width) { pad_text(text, N, width); }
