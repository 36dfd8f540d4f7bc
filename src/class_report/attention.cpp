// Finds the learners with weak ranges and puts the weakest first.
#include "class_report/attention.h"

#include <algorithm>

bool is_weak(const range_score& s) { return s.enough_data && s.percent < weak_below_percent; }

std::vector<attention_entry> needing_attention(const class_data& data)
{
    std::vector<attention_entry> entries;
    for (size_t n = 0; n < data.learners.size(); n++) {
        const learner_score& score = data.learners[n].score;
        uint32_t lowest = weak_below_percent;
        for (const auto& operation : score.ranges)
            for (const range_score& s : operation)
                if (is_weak(s))
                    lowest = std::min(lowest, s.percent);
        if (lowest < weak_below_percent)
            entries.push_back({n, lowest});
    }
    // The learners are already in the class's order, so a stable sort keeps it among equals.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const attention_entry& a, const attention_entry& b) { return a.lowest_percent < b.lowest_percent; });
    return entries;
}
