// The two spreadsheet tables of a class report, as CSV text.
#pragma once

#include "class_report/class_data.h"

#include <string>

// Both tables follow RFC 4180: a header line, fields separated by commas and quoted where needed,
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

// A range's label as the tables write it: "1-10" becomes "1 to 10".
std::string csv_range_label(const char* label);
