// The results report of one learner: a line per operation and range with its score and points.
#pragma once

#include "quiz/modes.h"
#include "store/store.h"

#include <cstddef>
#include <cstdint>

// Room enough for a whole report (about 2,100 characters at most).
constexpr size_t report_text_size = 8192;

// A learner's statistics words, by operation and range.
using statistics_words = uint32_t[operation_count][range_count];

// What one operation and range earns, as the report line shows it.
struct range_score {
    uint32_t answered;  // the low half of the statistics word
    uint32_t correct;   // the high half: answered correctly in time
    uint32_t percent;   // correct * 100 / answered, rounded down; 0 with no answers
    bool enough_data;   // more than 10 answers; with fewer the pair earns nothing
    uint32_t points;
};

// The sums over an operation's seven ranges.
struct operation_score {
    uint32_t answered;
    uint32_t correct;
    uint32_t percent; // correct * 100 / answered over the whole operation, rounded down; 0 with no answers
    uint32_t points;
};

struct learner_score {
    range_score ranges[operation_count][range_count];
    operation_score operations[operation_count];
    uint32_t total;
};

// The score of operation k (0..5), range i (0..6) with that statistics word.
range_score score_range(uint32_t k, uint32_t i, uint32_t word);

// Every range and operation of a learner, and the total of points.
void score_learner(const statistics_words& words, learner_score* out);

// Reads the statistics words of record user of a user table; a word that cannot be read counts
// as no answers.
void read_statistics(store_state* table, int32_t user, statistics_words& words);

// Appends the seven range lines of operation k (0..5) under the given name, and a blank line,
// for the learner in record user. Returns the points earned in them.
uint32_t report_operation(uint32_t k, const char* name, char* text, size_t cap, int32_t user);

// Writes the whole report of record user into buffer and returns its total of points.
uint32_t build_report_text(int32_t user, char* buffer, size_t cap);
