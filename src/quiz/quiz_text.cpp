// Score and time texts: "7 of 9 (77%)", "1 Mns, 5 Scs", "3.250 Scs" and blank padding.
#include "quiz/quiz_text.h"

#include "text/text.h"

size_t score_text(uint32_t a, uint32_t b, char* buffer, size_t cap)
{
    // 64-bit product: a count past 42 million must not wrap the percentage.
    uint32_t p = b == 0 ? 100 : static_cast<uint32_t>(uint64_t{a} * 100 / b);
    // Truncating division gives the percentage: a=7, b=9 gives 700/9 = 77, so the text reads "7 of
    // 9 (77%)".
    number_text(buffer, cap, a);
    text_append(buffer, cap, " of ");
    append_number(buffer, cap, b);
    text_append(buffer, cap, " (");
    append_number(buffer, cap, p);
    return text_append(buffer, cap, "%)");
}

void duration_text(uint32_t ms, char* buffer, size_t cap)
{
    uint32_t s = ms / 1000;
    // 3,725,000 ms gives s=3725, so units are 0, 1, 2 and 5; the loop writes "1 Hrs, 2 Mns" and
    // drops the seconds.
    const uint32_t units[4] = {s / 86400, s % 86400 / 3600, s % 3600 / 60, s % 60};
    const char* const names[4] = {" Dys", " Hrs", " Mns", " Scs"};
    text_copy(buffer, cap, "");
    int written = 0;
    // Zero units are skipped, so the two units shown need not be neighbours: 1 day and 5 minutes
    // gives "1 Dys, 5 Mns".
    for (int i = 0; i < 4 && written < 2; i++) {
        if (units[i] == 0)
            continue;
        if (written > 0)
            text_append(buffer, cap, ", ");
        append_number(buffer, cap, units[i]);
        text_append(buffer, cap, names[i]);
        written++;
    }
}

void time_text(uint32_t ms, char* buffer, size_t cap)
{
    uint32_t rest = ms % 1000;
    // Each digit is written separately so the decimals keep their zeros: rest=50 gives "050", so
    // the text reads "3.050 Scs".
    char decimals[4] = {static_cast<char>('0' + rest / 100), static_cast<char>('0' + rest / 10 % 10),
                        static_cast<char>('0' + rest % 10), 0};
    number_text(buffer, cap, ms / 1000);
    text_append(buffer, cap, ".");
    text_append(buffer, cap, decimals);
    text_append(buffer, cap, " Scs");
}

void pad_text(char* text, size_t cap, size_t width)
{
    size_t n = text_length(text);
    // The n + 1 < cap test keeps one byte free for the terminator.
    while (n < width && n + 1 < cap)
        text[n++] = ' ';
    text[n] = 0;
}
