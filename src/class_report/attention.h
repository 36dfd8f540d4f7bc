// Who needs attention first: learners with a range answered often enough to judge and mostly not in time.
#pragma once

#include "class_report/class_data.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A range is weak when it has more than 10 answers (enough to judge) and less than 50% of them
// correct in time. A range with 10 answers or fewer is never weak, whatever its score.
constexpr uint32_t weak_below_percent = 50;
bool is_weak(const range_score& s);

struct attention_entry {
    size_t learner;          // index into the class's learners
    uint32_t lowest_percent; // the lowest percent among the learner's weak ranges
};

// Every learner with a weak range, once: the lowest percent first, and among equals in the
// class's own order (by name, then by file).
std::vector<attention_entry> needing_attention(const class_data& data);
