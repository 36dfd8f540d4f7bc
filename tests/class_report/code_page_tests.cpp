// Names and notes from Windows-1252 into UTF-8, and their escapes in the page and the CSV tables.
#include "class_report/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The characters Windows-1252 gives 0x80 to 0x9F (0 where the code page defines none).
const uint32_t windows_1252_high[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

TEST(CodePage, EveryByteStandsForItsWindows1252Character)
{
    for (uint32_t b = 0; b < 256; b++) {
        uint32_t expected = b;
        if (b >= 0x80 && b < 0xA0)
            expected = windows_1252_high[b - 0x80] ? windows_1252_high[b - 0x80] : 0xFFFD;
        else if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F)
            expected = 0xFFFD; // nothing invisible reaches a page or a spreadsheet
        EXPECT_EQ(code_point_1252(static_cast<uint8_t>(b)), expected) << "byte " << b;
    }
    for (uint8_t undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(code_point_1252(undefined), 0xFFFDu);
}

TEST(CodePage, TextBecomesUtf8)
{
    EXPECT_EQ(utf8_from_1252("Zo\xeb"), "Zo\xc3\xab");
    EXPECT_EQ(utf8_from_1252("\x80 5"), "\xe2\x82\xac 5");
    EXPECT_EQ(utf8_from_1252("\x81"), "\xef\xbf\xbd");
    EXPECT_EQ(utf8_from_1252("a\r\nb\tc"), "a\r\nb\tc");
    EXPECT_EQ(utf8_from_1252("\xff\xa0"), "\xc3\xbf\xc2\xa0");
    EXPECT_EQ(utf8_from_1252(""), "");
}

TEST(CodePage, PageTextIsEscaped)
{
    std::string out;
    append_html(out, "<b>Tom & \"Jo\"'s</b>");
    EXPECT_EQ(out, "&lt;b&gt;Tom &amp; &quot;Jo&quot;&#39;s&lt;/b&gt;");
    out.clear();
    append_html(out, "Zo\xc3\xab");
    EXPECT_EQ(out, "Zo\xc3\xab");
}

// Quoted only when they must be; text a spreadsheet would take for a formula behind an apostrophe.
TEST(CodePage, CsvFieldsAreQuotedOnlyWhenTheyMustBe)
{
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"Kip", "Kip"},
        {"", ""},
        {"Smith, Jo", "\"Smith, Jo\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"line\nfeed", "\"line\nfeed\""},
        {" spaced ", " spaced "},
        {"=1+1", "\"'=1+1\""},
        {"+", "\"'+\""},
        {"-5", "\"'-5\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\tx", "\"'\tx\""},
        {"\rx", "\"'\rx\""},
        {"=A1,\"b\"", "\"'=A1,\"\"b\"\"\""},
        {" =1+1", " =1+1"},
        {"a=1", "a=1"},
        {"1-10", "1-10"},
    };
    for (const auto& c : cases) {
        std::string out;
        append_csv(out, c.text);
        EXPECT_EQ(out, c.field) << c.text;
    }
}
