// The two spreadsheet tables of a class report, as CSV text.
#pragma once

#include "class_report/class_data.h"

#include <string>

// Both tables follow RFC 4180: a header line, fields separated by commas and quoted where needed,
// lines ended by CR LF; the text is UTF-8 and starts with a byte-order mark, so that spreadsheet
// programs take it for UTF-8.

// One line per learner, operation and range: learner, source, operation, range, answered,
// correct in time, percent, points. A pair with 10 answers or fewer has "Not enough data" for
// its points, as the User Details report says.
std::string ranges_csv(const class_data& data);

// One line per learner: learner, source, total points, level, grade, notes.
std::string learners_csv(const class_data& data);
