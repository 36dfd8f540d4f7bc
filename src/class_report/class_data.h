// What a class report is made of: the files named, the learners read from them and their scores.
#pragma once

#include "report/report_text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct source_file {
    std::string path;     // as named or found, in the system's 8-bit text
    std::string shown;    // the full path, in UTF-8, for the list of files
    std::string label;    // its folder and name, in UTF-8, shown beside each of its learners
    std::string problem;  // why it was passed over; empty when it was read
    uint32_t learners = 0;
};

struct learner {
    std::string name;       // as stored: 8-bit text in the Windows code page
    std::string name_utf8;
    std::string notes_utf8;
    size_t source = 0;      // index into the sources
    learner_score score{};
};

struct class_data {
    std::vector<source_file> sources;
    std::vector<learner> learners; // in the order they are reported
    std::string made_at;           // date and time the report was made, "2025-03-14 09:05"
};
