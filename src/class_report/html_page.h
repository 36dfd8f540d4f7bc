// The class report as one self-contained web page, for the screen and for printing.
#pragma once

#include "class_report/class_data.h"

#include <string>

// The whole page in UTF-8: its style and pictures inline, no script, nothing fetched from
// elsewhere. It holds the date and the files it was made from (with the reason for each file
// passed over), a class table with a row per learner, and for each learner the grid of
// operations and ranges with the notes.
std::string html_page(const class_data& data);
