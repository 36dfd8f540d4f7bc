// The problem in words: each sign the generator writes between two numbers, said as a word.
#include "quiz/spoken.h"

#include "text/text.h"

#include <cstring>

namespace {
// Signs are tried in table order and only the first one found is turned into a word; " : " and " /
// " both read as "divided by", so "56 : 8" becomes "56 divided by 8".
const struct {
    const char* sign;
    const char* word;
} signs[] = {{" + ", " plus "}, {" - ", " minus "}, {" X ", " times "}, {" : ", " divided by "}, {" / ", " divided by "}};

// An empty text counts as not all digits, so it never gets " squared".
bool all_digits(const char* text)
{
    if (!*text)
        return false;
    for (; *text; text++)
        if (*text < '0' || *text > '9')
            return false;
    return true;
}
} // namespace

void problem_in_words(const char* problem_text, char* out, size_t cap)
{
    for (const auto& s : signs) {
        const char* at = std::strstr(problem_text, s.sign);
        if (!at)
            continue;
        // With no room at all, out is left untouched.
        if (cap == 0)
            return;
        // The left number is cut to cap - 1 bytes so that its terminator still fits; the word and
        // the right number are then appended.
        size_t left = static_cast<size_t>(at - problem_text);
        if (left >= cap)
            left = cap - 1;
        std::memcpy(out, problem_text, left);
        out[left] = 0;
        text_append(out, cap, s.word);
        text_append(out, cap, at + std::strlen(s.sign));
        return;
    }
    // No sign was found: "7" is written as "7 squared", while "Ready?" fails the digit test and is
    // written unchanged.
    text_copy(out, cap, problem_text);
    if (all_digits(problem_text))
        text_append(out, cap, " squared");
}
