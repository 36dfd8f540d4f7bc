// The fixed-buffer text helpers: bounds, number texts and the unchecked number reading.
#include "text/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

TEST(Text, CopyAndAppendStopAtTheBufferEnd)
{
    char buf[6];
    EXPECT_EQ(text_copy(buf, "Kip"), 3u);
    EXPECT_STREQ(buf, "Kip");
    // buf holds 5 characters plus the terminator, so appending ling to Kip keeps only li and
    // returns the new length 5, and a full buffer takes nothing more.
    EXPECT_EQ(text_append(buf, "ling"), 5u);
    EXPECT_STREQ(buf, "Kipli");
    EXPECT_EQ(text_append(buf, "more"), 5u);
    EXPECT_STREQ(buf, "Kipli");
    EXPECT_EQ(text_copy(buf, "Ferris-Nell"), 5u);
    EXPECT_STREQ(buf, "Ferri");
    EXPECT_EQ(text_length(buf), 5u);
    EXPECT_EQ(text_copy(buf, ""), 0u);
    EXPECT_STREQ(buf, "");
}

TEST(Text, CopyExactIgnoresTerminatorsAndAlwaysTerminates)
{
    const char field[8] = {'a', 0, 'b', 'c', 'd', 'e', 'f', 'g'};
    char buf[10];
    std::memset(buf, 'x', sizeof buf);
    // Exactly 4 bytes are copied, the embedded terminator included, and a terminator then goes at
    // index 4.
    text_copy_exact(buf, sizeof buf, field, 4);
    EXPECT_EQ(std::string(buf, 5), std::string("a\0bc\0", 5));

    char small[4];
    // Only 3 of the 8 bytes fit ahead of the terminator a 4-byte buffer needs.
    text_copy_exact(small, sizeof small, field + 2, 8);
    EXPECT_STREQ(small, "bcd");
}

TEST(Text, NumbersAsDecimalText)
{
    struct {
        uint32_t value;
        const char* text;
    } unsigned_cases[] = {{0, "0"}, {7, "7"}, {10, "10"}, {998001, "998001"}, {UINT32_MAX, "4294967295"}};
    char buf[16];
    for (const auto& c : unsigned_cases) {
        number_text(buf, c.value);
        EXPECT_STREQ(buf, c.text);
    }
    struct {
        int32_t value;
        const char* text;
    } signed_cases[] = {{0, "0"}, {12, "12"}, {-1, "-1"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const auto& c : signed_cases) {
        signed_number_text(buf, sizeof buf, c.value);
        EXPECT_STREQ(buf, c.text);
    }
    char tight[4];
    // With no size passed, the 4-byte array keeps only 123 of 123456.
    number_text(tight, 123456u);
    EXPECT_STREQ(tight, "123");
    text_copy(buf, "= ");
    // The number goes after the text already in buf, not over it.
    append_number(buf, 42);
    EXPECT_STREQ(buf, "= 42");
}

TEST(Text, NumberReadingCountsEveryCharacterAsADigit)
{
    struct {
        const char* text;
        uint32_t value;
    } cases[] = {{"", 0}, {"0", 0}, {"010", 10}, {"998001", 998001}, {"Kip", 3334}, {"4294967295", UINT32_MAX},
                 {"4294967296", 0}};
    // Each character adds c - '0' after the value is multiplied by 10: Kip gives (27*10 + 57)*10 +
    // 64 = 3334, and 4294967296 wraps past UINT32_MAX to 0.
    for (const auto& c : cases)
        EXPECT_EQ(text_to_number(c.text), c.value) << c.text;
}
