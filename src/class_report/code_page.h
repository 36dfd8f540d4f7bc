// Learners' names and notes, stored as Windows-1252 text, turned into UTF-8; the escapes of a web page and a CSV file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The character a Windows-1252 byte stands for. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) and the control characters other than tab, line feed and
// carriage return become U+FFFD, the replacement character, so nothing invisible or
// unprintable reaches a page or a spreadsheet.
uint32_t code_point_1252(uint8_t byte);

// Appends the UTF-8 form of one code point (below U+10000).
void append_utf8(std::string& out, uint32_t code_point);

// 8-bit Windows-1252 text as UTF-8.
std::string utf8_from_1252(std::string_view text);

// Appends UTF-8 text with &, <, >, " and ' written as character references, so that it can
// stand anywhere in a page's text or inside a quoted attribute.
void append_html(std::string& out, std::string_view utf8);

// Appends n in decimal.
void append_decimal(std::string& out, uint64_t n);

// Appends UTF-8 text as one CSV field: in double quotes, with each quote doubled, when it holds
// a comma, a quote, a carriage return or a line feed; as it is otherwise. Text that a spreadsheet
// would take for a formula (it begins with =, +, -, @, a tab or a carriage return) gets an
// apostrophe in front, inside the quotes: "=1+1" is written "'=1+1", and spreadsheets show the
// rest as text. Only text goes through here; numbers are written as they are.
void append_csv(std::string& out, std::string_view utf8);
