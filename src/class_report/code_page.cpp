// Windows-1252 to UTF-8, and the escapes of a web page and of a CSV field.
#include "class_report/code_page.h"

#include <charconv>

namespace {

// Undefined bytes and every control character other than tab, line feed and carriage return map to
// this code point, which append_utf8 writes as three bytes.
constexpr uint32_t replacement = 0xFFFD;

// 0x80 to 0x9F, where Windows-1252 departs from Latin-1; 0 marks the five undefined bytes.
constexpr uint16_t high_controls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

bool needs_csv_quotes(std::string_view text)
{
    // Any one of these characters forces the field into quotes; empty text needs none and adds
    // nothing to the line.
    for (char c : text)
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    return false;
}

// The first characters with which Excel and LibreOffice begin a formula, or which they skip
// before one.
bool starts_like_formula(std::string_view text)
{
    // Only the first character is tested, so a sign later in the text leaves the field as it is;
    // empty text is never taken for a formula.
    return !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
}

} // namespace

uint32_t code_point_1252(uint8_t byte)
{
    if (byte == '\t' || byte == '\n' || byte == '\r')
        return byte;
    // C0 controls and DEL become the replacement character.
    if (byte < 0x20 || byte == 0x7F)
        return replacement;
    // Only 0x80 to 0x9F go through the table, indexed from 0x80; its zero entries become the
    // replacement character.
    if (byte >= 0x80 && byte < 0xA0)
        return high_controls[byte - 0x80] ? high_controls[byte - 0x80] : replacement;
    // Printable ASCII and 0xA0 to 0xFF are the same code points in Windows-1252 as in Latin-1.
    return byte;
}

void append_utf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // Two bytes up to U+07FF: U+00E9 gives 0xC0 | 0xE9 >> 6 = 0xC3, then 0x80 | 0x29 = 0xA9.
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string utf8_from_1252(std::string_view text)
{
    std::string out;
    // Each input byte yields one to three output bytes, so the input length is a lower bound.
    out.reserve(text.size());
    for (char c : text)
        append_utf8(out, code_point_1252(static_cast<uint8_t>(c)));
    return out;
}

void append_html(std::string& out, std::string_view utf8)
{
    // Going byte by byte is enough: the five escaped characters are ASCII, and no byte of a
    // multi-byte UTF-8 sequence has an ASCII value.
    for (char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
}

void append_csv(std::string& out, std::string_view utf8)
{
    bool formula_like = starts_like_formula(utf8);
    if (!formula_like && !needs_csv_quotes(utf8)) {
        out += utf8;
        return;
    }
    out += '"';
    // The apostrophe goes inside the opening quote, so the field still parses as one quoted field.
    if (formula_like)
        out += '\'';
    for (char c : utf8) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void append_decimal(std::string& out, uint64_t n)
{
    // The largest uint64_t has 20 digits, so 24 characters always hold it.
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}
