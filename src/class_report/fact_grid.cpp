// Lays out a learner's facts as grids of the ranges it practised, and its answers week by week.
#include "class_report/fact_grid.h"

#include "quiz/modes.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

std::vector<fact_grid> grids_of(const learner& l)
{
    // One bit per range for each operation, bit i meaning range i: the union of the ranges of the
    // learner's facts.
    uint8_t practised[operation_count] = {};
    for (const fact_tally& t : l.facts)
        if (t.operation < operation_count)
            practised[t.operation] |= t.ranges;
    std::vector<fact_grid> grids;
    for (uint8_t k = 0; k < operation_count; k++)
        for (uint8_t i = 0; i < range_count; i++) {
            // Mix is never drawn as a grid, and only ranges with a bit set get one.
            if (k == operation_mix || !(practised[k] >> i & 1))
                continue;
            const number_range& r = range_of(k, i);
            // A square range has one fact per number, the others one per pair: a count of 10 gives
            // 100 facts, a count of 21 gives 441, which is over grid_fact_limit and skipped.
            uint32_t facts = k == operation_squ ? r.count : r.count * r.count;
            if (facts > grid_fact_limit)
                continue;
            fact_grid& g = grids.emplace_back();
            g.operation = k;
            g.range = i;
            if (k == operation_squ) {
                // Rows are the tens covering offset + 1 to offset + count: offset 0 and count 10
                // give rows 0 and 10 with columns 0 to 9.
                for (uint32_t tens = (r.offset + 1) / 10; tens <= (r.offset + r.count) / 10; tens++)
                    g.rows.push_back(tens * 10);
                for (uint32_t units = 0; units < 10; units++)
                    g.columns.push_back(units);
            } else {
                // Both axes run over the range's numbers, offset + 1 to offset + count.
                for (uint32_t n = r.offset + 1; n <= r.offset + r.count; n++)
                    g.rows.push_back(n);
                g.columns = g.rows;
            }
        }
    return grids;
}

bool cell_fact(const fact_grid& g, uint32_t row, uint32_t column, uint32_t* a, uint32_t* b)
{
    switch (g.operation) {
    case operation_add:
    case operation_mul: *a = row, *b = column; return true;
    // Sub shows the difference A + B minus A, Div the product A X B divided by B, so every cell's
    // answer is the column or row number.
    case operation_sub: *a = row + column, *b = row; return true;
    case operation_div: *a = row * column, *b = column; return true;
    // Squares: the cell stands for row + column, and cells outside the range report false; row 0,
    // column 0 gives 0, which is not above offset 0.
    default: {
        const number_range& r = range_of(g.operation, g.range);
        *a = row + column;
        *b = 0;
        return *a > r.offset && *a <= r.offset + r.count;
    }
    }
}

const fact_tally* find_fact(const learner& l, uint8_t operation, uint32_t a, uint32_t b)
{
    // The binary search requires l.facts sorted by operation, then a, then b.
    auto key = [](const fact_tally& t) { return std::make_tuple(t.operation, t.a, t.b); };
    auto wanted = std::make_tuple(operation, a, b);
    auto at = std::lower_bound(l.facts.begin(), l.facts.end(), wanted,
                               [&](const fact_tally& t, const auto& w) { return key(t) < w; });
    return at != l.facts.end() && key(*at) == wanted ? &*at : nullptr;
}

std::vector<week_tally> recent_weeks(const learner& l)
{
    std::vector<week_tally> weeks;
    if (l.weeks.empty())
        return weeks;
    // l.weeks is read as sorted by monday, earliest first.
    uint32_t last = l.weeks.back().monday, first = l.weeks.front().monday;
    // Goes back 11 weeks (77 days) from the last so at most 12 are shown, without wrapping below
    // day 0 and not before the first week: last 20000 and first 19986 give from 19986 and three
    // weeks.
    uint32_t from = std::max<uint32_t>(first, last >= 7 * (recent_week_limit - 1) ? last - 7 * (recent_week_limit - 1) : 0);
    auto had = l.weeks.begin();
    for (uint32_t monday = from; monday <= last; monday += 7) {
        // The cursor only moves forward; a week with no tally gets zeros under the learner's id.
        while (had != l.weeks.end() && had->monday < monday)
            ++had;
        if (had != l.weeks.end() && had->monday == monday)
            weeks.push_back(*had);
        else
            weeks.push_back(week_tally{l.id, monday, 0, 0});
    }
    return weeks;
}

std::string iso_date(uint32_t day)
{
    // Days to a civil date, after Howard Hinnant's days_from_civil turned round.
    uint32_t z = day + 719468;
    // Counting from 1 March of year 0 puts the leap day at the end of each year; an era is 400
    // years of 146097 days. Day 0 gives z 719468, era 4, day of year 306, mp 10, so 1 January
    // 1970.
    uint32_t era = z / 146097, of_era = z - era * 146097;
    uint32_t year_of_era = (of_era - of_era / 1460 + of_era / 36524 - of_era / 146096) / 365;
    uint32_t day_of_year = of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    uint32_t mp = (5 * day_of_year + 2) / 153;
    uint32_t d = day_of_year - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9;
    uint32_t y = year_of_era + era * 400 + (m <= 2);
    char text[32];
    // Taking the year modulo 10000 keeps it to four digits.
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", y % 10000, m, d);
    return text;
}
