// What a class report is made of: the files named, the learners read from them and their scores.
#pragma once

#include "report/report_text.h"
#include "store/fact_log.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct source_file {
    std::string path;     // as named or found, in the system's 8-bit text
    std::string shown;    // the full path, in UTF-8, for the list of files
    std::string label;    // its folder and name, in UTF-8, shown beside each of its learners
    std::string problem;  // why it was passed over; empty when it was read
    std::string log_note; // what became of its answer log beside it; empty when it was read whole
    bool log_read = false;
    uint32_t learners = 0;
};

// One fact as a learner met it in the answer log: the problem as shown, and how it went.
struct fact_summary {
    std::string shown;                // "7 X 8"
    uint32_t tries = 0, wrong = 0, in_time = 0;
    uint32_t best_ms = 0;             // the fastest right answer; 0 when none was right
    std::vector<std::string> wrongly; // the digits on the screen at each wrong verdict
};

struct learner {
    std::string name;       // as stored: 8-bit text in the Windows code page
    std::string name_utf8;
    std::string notes_utf8;
    size_t source = 0;      // index into the sources
    uint32_t id = 0;        // in the answer log; 0 before the first answer
    learner_score score{};
    std::vector<fact_summary> practise; // the facts to practise next, most needed first
    std::vector<fact_tally> facts;      // every fact in the log, by operation and then the numbers shown
    std::vector<week_tally> weeks;      // the weeks with answers in the log, oldest first
};

// A fact missed across the class: by how many learners, and how many times in all.
struct missed_fact {
    std::string shown;
    uint8_t operation = 0;
    uint32_t a = 0, b = 0;
    uint32_t learners = 0, times = 0;
};

struct class_data {
    std::vector<source_file> sources;
    std::vector<learner> learners; // in the order they are reported
    std::string made_at;           // date and time the report was made, "2025-03-14 09:05"
    bool any_fact_log = false;     // an answer log was read beside some file
    std::vector<missed_fact> most_missed; // the facts most often missed across the class, first first
};
