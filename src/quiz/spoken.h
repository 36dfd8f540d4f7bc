// The problem on the view in words, as a screen reader says it: "7 plus 5", "56 divided by 8", "7 squared".
#pragma once

#include <cstddef>

// Writes problem_text (as the view shows it) in words into out: the sign between two numbers
// becomes "plus", "minus", "times" or "divided by", and a number alone, which only a square is,
// "N squared". Any other text ("Ready?") is written as it is.
void problem_in_words(const char* problem_text, char* out, size_t cap);
