// The three spreadsheet tables of a class report, as CSV text.
#pragma once

#include "class_report/class_data.h"

#include <string>

// All tables follow RFC 4180: a header line, fields separated by commas and quoted where needed,
// lines ended by CR LF; the text is UTF-8 and starts with a byte-order mark, so that spreadsheet
// programs take it for UTF-8. A column holds numbers only, or text only: no text cell begins
// like a formula (see append_csv), and the range labels are written "1 to 10", which no
// spreadsheet turns into a date.

// One line per learner, operation and range: learner, source, operation, range, answered,
// correct in time, percent, enough data, points. "enough data" is "yes" for a pair with more
// than 10 answers and "no" otherwise; points are empty where it is "no", as such a pair earns
// nothing yet, so the column adds up to the learner's total.
std::string ranges_csv(const class_data& data);

// One line per learner: learner, source, total points, level, grade, notes.
std::string learners_csv(const class_data& data);

// One line per learner and fact in the answer logs: learner, source, fact, operation, tries,
// wrong, in time, best time (ms), last time (ms), state, last wrong answer. The fact is as last
// shown ("7 + 5", "56 / 8"), a square as its number with a ² ("12²") so that the column stays
// text; the best time is empty for a fact never answered right, and so is the last wrong answer
// for one never answered wrongly. The last wrong answer is the digits as typed ("0130"). The
// header line is written even when no log was read.
std::string facts_csv(const class_data& data);

// A range's label as the tables write it: "1-10" becomes "1 to 10".
std::string csv_range_label(const char* label);
