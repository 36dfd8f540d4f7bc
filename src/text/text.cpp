// Fixed-buffer text helpers: bounded copy, append, number writing and the unchecked number reading.
#include "text/text.h"

// Each writer ends in text_copy, which stops one byte short of cap and always writes a terminator;
// the number writers build their digits in a local buffer first and copy it out bounded, while
// text_length scans to the first zero with no bound of its own.
size_t text_length(const char* s)
{
    size_t n = 0;
    while (s[n] != 0)
        n++;
    return n;
}

size_t text_copy(char* dst, size_t cap, const char* src)
{
    if (cap == 0)
        return 0;
    size_t n = 0;
    // n + 1 < cap keeps a byte for the terminator: with cap 4, "Kips" copies as "Kip" and returns
    // 3.
    while (n + 1 < cap && src[n] != 0) {
        dst[n] = src[n];
        n++;
    }
    dst[n] = 0;
    return n;
}

size_t text_append(char* dst, size_t cap, const char* src)
{
    if (cap == 0)
        return 0;
    size_t used = 0;
    // If dst has no terminator within cap - 1 bytes, used stops at cap - 1 and the append only
    // writes a terminator there.
    while (used + 1 < cap && dst[used] != 0)
        used++;
    return used + text_copy(dst + used, cap - used, src);
}

void text_copy_exact(char* dst, size_t cap, const char* src, size_t n)
{
    if (cap == 0)
        return;
    if (n > cap - 1)
        n = cap - 1;
    for (size_t i = 0; i < n; i++)
        dst[i] = src[i];
    dst[n] = 0;
}

size_t number_text(char* dst, size_t cap, uint32_t v)
{
    char digits[10];
    size_t count = 0;
    // The do loop yields "0" for zero; digits come lowest first and are reversed below.
    do {
        digits[count++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    char text[11];
    for (size_t i = 0; i < count; i++)
        text[i] = digits[count - 1 - i];
    text[count] = 0;
    return text_copy(dst, cap, text);
}

size_t signed_number_text(char* dst, size_t cap, int32_t v)
{
    if (v >= 0)
        return number_text(dst, cap, static_cast<uint32_t>(v));
    // Twelve bytes hold "-", up to ten digits and the terminator.
    char text[12] = "-";
    // Negate in unsigned arithmetic so the most negative value has a magnitude too.
    number_text(text + 1, sizeof text - 1, 0u - static_cast<uint32_t>(v));
    return text_copy(dst, cap, text);
}

size_t append_number(char* dst, size_t cap, uint32_t v)
{
    char text[11];
    number_text(text, sizeof text, v);
    return text_append(dst, cap, text);
}

uint32_t text_to_number(const char* s)
{
    uint32_t value = 0;
    for (; *s != 0; s++)
        value = value * 10 + static_cast<unsigned char>(*s) - 48;
    return value;
}
