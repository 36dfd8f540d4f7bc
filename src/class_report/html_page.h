// The class report as one self-contained web page, for the screen and for printing.
#pragma once

#include "class_report/class_data.h"

#include <string>

// The whole page in UTF-8: its style and pictures inline, no script, nothing fetched from
// elsewhere. In order: the date and the files it was made from; the learners who need attention
// first; a key to the figures; the class table, a row per learner; a page per learner (points,
// level and grade, the grid of operations and ranges, the notes), each printed on a sheet of its
// own; and the files with the reason for each file passed over.
//
// However many learners there are, the browser lays out only what is on the screen: the class
// table comes in blocks of rows and each learner's page is a block, which the browser skips
// until it is scrolled to. Printing holds every learner.
std::string html_page(const class_data& data);
