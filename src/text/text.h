// Fixed-buffer text helpers: 8-bit zero-terminated texts, every copy and append bounded by its buffer.
#pragma once

#include <cstddef>
#include <cstdint>

// Length of a zero-terminated text.
size_t text_length(const char* s);

// Copies src into dst, a buffer of cap bytes (cap >= 1), cutting it to cap - 1 characters.
// Returns the length of the text in dst.
size_t text_copy(char* dst, size_t cap, const char* src);

// Appends src to the text in dst, a buffer of cap bytes, cutting it at the buffer's end.
// Returns the new length of the text in dst.
size_t text_append(char* dst, size_t cap, const char* src);

// Copies exactly n bytes from src, whatever they hold (terminators included), and writes a
// terminator after them. n is cut to cap - 1 so the terminator always fits.
void text_copy_exact(char* dst, size_t cap, const char* src, size_t n);

// Writes v in decimal ("0" for zero, no leading zeros). Returns the length written.
size_t number_text(char* dst, size_t cap, uint32_t v);

// Writes v in decimal with a leading "-" only when it is negative.
size_t signed_number_text(char* dst, size_t cap, int32_t v);

// Appends v in decimal. Returns the new length.
size_t append_number(char* dst, size_t cap, uint32_t v);

// Reads decimal text without checking: value * 10 + code - 48 for every character up to the
// terminator, in wrapping 32-bit arithmetic. "" reads as 0 and "Kip" as 3334; callers rely on it.
uint32_t text_to_number(const char* s);

// Array forms: the capacity is the array's own size.
template <size_t N> size_t text_copy(char (&dst)[N], const char* src) { return text_copy(dst, N, src); }
template <size_t N> size_t text_append(char (&dst)[N], const char* src) { return text_append(dst, N, src); }
template <size_t N> size_t number_text(char (&dst)[N], uint32_t v) { return number_text(dst, N, v); }
template <size_t N> size_t append_number(char (&dst)[N], uint32_t v) { return append_number(dst, N, v); }
