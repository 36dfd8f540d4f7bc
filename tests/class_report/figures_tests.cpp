// The report's figures, from the built program's CSV tables: equal to the User Details report, and to a computation of our own.
#include "class_report/csv_reader.h"
#include "class_report/learner_tables.h"
#include "class_report/tool_run.h"
#include "report/levels.h"
#include "report/report_text.h"
#include "store/user_table.h"
#include "support/common/test_files.h"
#include "text/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// ---- The scoring, worked out here once more from its description ---------------------------

const char* const operations[6] = {"Add", "Sub", "Mul", "Div", "Mix", "Squ"};
const char* const labels[2][7] = {{"1-10", "2-9", "11-20", "1-20", "2-20", "10-99", "101-999"},
                                  {"2-12", "13-24", "2-24", "25-50", "51-99", "2-99", "100-999"}};
// Full points of each operation and range; all 42 add up to 1036, the highest total a learner can
// reach.
const uint32_t worth[6][7] = {{1, 2, 3, 4, 5, 10, 15},    {1, 2, 3, 4, 5, 10, 15},    {5, 7, 17, 15, 20, 50, 95},
                              {5, 7, 17, 15, 20, 50, 95}, {4, 6, 15, 13, 18, 48, 90}, {5, 25, 30, 40, 50, 95, 99}};

// A range's label as the tables write it, where no spreadsheet takes it for a date: "1 to 10".
std::string spelled_out(const std::string& label) { return label.substr(0, label.find('-')) + " to " + label.substr(label.find('-') + 1); }

struct expected_pair {
    uint32_t answered, correct, percent;
    std::string points; // "Not enough data" or a number
    uint32_t earned;
};

// The low 16 bits of the word are answers and the high 16 are correct in time. Ten or fewer
// answers earn nothing. Otherwise 85% or more earns the full worth, and below that (p + 15) *
// worth / 100: "Mul at 70" gives 85 * 7 / 100 = 5, "Squares at 84" gives 99 * 99 / 100 = 98. More
// correct than answered gives a percent over 100 and so full points.
expected_pair expect_pair(uint32_t o, uint32_t r, uint32_t word)
{
    uint32_t a = word & 0xFFFF, c = word >> 16;
    uint32_t p = a ? c * 100 / a : 0;
    if (a <= 10)
        return {a, c, p, "Not enough data", 0};
    uint32_t v = worth[o][r];
    uint32_t earned = p == 0 ? 0 : p >= 85 ? v : (p + 15) * v / 100;
    return {a, c, p, std::to_string(earned), earned};
}

uint32_t expect_total(const crafted_learner& l)
{
    uint32_t total = 0;
    for (uint32_t o = 0; o < 6; o++)
        for (uint32_t r = 0; r < 7; r++)
            total += expect_pair(o, r, l.words[o][r]).earned;
    return total;
}

// Steps down from the top level to the first whose start is not above p: 130 stops at 100, Level
// 3.
std::string expect_level(uint32_t p)
{
    const uint32_t starts[7] = {0, 10, 50, 100, 200, 400, 800};
    uint32_t n = 6;
    while (p < starts[n])
        n--;
    return "Level " + std::to_string(n);
}

// The grade is how far p has gone through its level's span, in whole percent: 130 is 30 into a
// span of 100, a C; 197 reaches 97, an A+.
std::string expect_grade(uint32_t p)
{
    const struct {
        uint32_t start, span;
    } levels[7] = {{0, 10}, {10, 40}, {50, 50}, {100, 100}, {200, 200}, {400, 400}, {800, 200}};
    int n = 6;
    while (p < levels[n].start)
        n--;
    uint32_t g = (p - levels[n].start) * 100 / levels[n].span;
    return g >= 97 ? "A+ Grade" : g >= 75 ? "A Grade" : g >= 50 ? "B Grade" : g >= 20 ? "C Grade" : "D Grade";
}

// ---- Crafted learners ------------------------------------------------------------------------

crafted_learner single_pair(const std::string& name, uint32_t o, uint32_t r, uint32_t word)
{
    crafted_learner l;
    l.name = name;
    l.words[o][r] = word;
    return l;
}

// A learner with exactly this total, every pair either untouched or answered 20 times without a
// miss (its full points), chosen by a subset sum over the points table.
crafted_learner with_total(uint32_t target)
{
    // A 0/1 subset sum: each of the 42 pairs is used at most once, and for every sum the pair that
    // first made it reachable is remembered in choice.
    std::vector<int> from(target + 1, -1); // the pair that first reached each sum
    std::vector<bool> reached(target + 1, false);
    reached[0] = true;
    std::vector<std::vector<int>> choice(42, std::vector<int>(target + 1, 0));
    for (uint32_t item = 0; item < 42; item++) {
        uint32_t v = worth[item / 7][item % 7];
        // Sums are walked downwards so that reached[s - v] still holds only sums made from earlier
        // pairs.
        for (uint32_t s = target; s >= v && s <= target; s--)
            if (!reached[s] && reached[s - v]) {
                reached[s] = true;
                choice[item][s] = 1;
            }
    }
    crafted_learner l;
    l.name = "Total " + std::to_string(target);
    uint32_t s = target;
    for (int item = 41; item >= 0 && s > 0; item--)
        if (choice[static_cast<size_t>(item)][s]) {
            // Twenty answers, all right: more than ten answers and at least 85%, so the pair earns
            // its full worth.
            l.words[item / 7][item % 7] = word_of(20, 20);
            s -= worth[item / 7][item % 7];
        }
    return l;
}

// Every level's first and last total and every grade's first total within each level.
std::vector<uint32_t> edge_totals()
{
    // 0 and 1036 are the lowest and highest totals, 1035 is one below the top, and 130 is one of
    // the named cases.
    std::vector<uint32_t> totals = {0, 1035, 1036, 130};
    const struct {
        uint32_t start, span, end;
    } levels[7] = {{0, 10, 9}, {10, 40, 49}, {50, 50, 99}, {100, 100, 199}, {200, 200, 399}, {400, 400, 799},
                   {800, 200, 1036}};
    for (const auto& level : levels) {
        totals.push_back(level.start);
        totals.push_back(level.end);
        for (uint32_t g : {20, 50, 75, 97}) {
            // The smallest total whose grade reaches g, rounding g * span / 100 up: level 1 (start
            // 10, span 40) with g = 97 gives 10 + 39 = 49, and one below it, 48, still has the
            // grade before.
            uint32_t first = level.start + (g * level.span + 99) / 100;
            if (first <= 1036) {
                totals.push_back(first - 1);
                totals.push_back(first);
            }
        }
    }
    // Each total becomes a learner named after it, and learner_named and the once-each check need
    // names to differ, so repeats such as one level's end and the next grade edge are dropped.
    std::sort(totals.begin(), totals.end());
    totals.erase(std::unique(totals.begin(), totals.end()), totals.end());
    return totals;
}

std::vector<crafted_learner> crafted_class()
{
    // The cases at the edges: ten against eleven answers, 84% against 85%, the largest 16-bit
    // answer count, and more correct than answered.
    std::vector<crafted_learner> learners = {
        single_pair("Ten answers all right", 0, 0, word_of(10, 10)),
        single_pair("Eleven answers all right", 0, 0, word_of(11, 11)),
        single_pair("Eleven answers ten right", 0, 0, word_of(11, 10)),
        single_pair("Eleven answers none right", 0, 0, word_of(11, 0)),
        single_pair("Squares at 84", 5, 6, word_of(100, 84)),
        single_pair("Squares at 85", 5, 6, word_of(100, 85)),
        single_pair("Mul at 70", 2, 1, word_of(20, 14)),
        single_pair("Most answers", 3, 5, word_of(65535, 65535)),
        single_pair("More right than answered", 1, 2, word_of(12, 30)),
    };
    // The comma, doubled quotes and CR LF in name and notes must survive CSV quoting and come back
    // whole through read_csv.
    crafted_learner mixed{"Mixed, \"quoted\" learner", "Notes with a comma, a \"quote\"\r\nand a second line"};
    // A fixed seed gives the same figures on every run; answer counts fall from 0 to 39, on both
    // sides of the ten-answer limit, and correct never exceeds answered.
    uint32_t state = 7;
    for (uint32_t o = 0; o < 6; o++)
        for (uint32_t r = 0; r < 7; r++) {
            state = state * 1103515245u + 12345u;
            uint32_t a = (state >> 8) % 40;
            mixed.words[o][r] = word_of(a, a ? (state >> 20) % (a + 1) : 0);
        }
    learners.push_back(mixed);
    for (uint32_t total : edge_totals())
        learners.push_back(with_total(total));
    return learners;
}

// ---- Running the program ---------------------------------------------------------------------

struct tables {
    std::vector<csv_row> ranges, learners;
};

// Non-fatal checks, so a table without a byte-order mark or with broken CSV still gives back the
// rows that read_csv produced.
std::vector<csv_row> read_table(const std::string& path)
{
    std::vector<uint8_t> bytes = read_bytes(path);
    std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF") << path << " starts with a byte-order mark";
    std::vector<csv_row> rows;
    EXPECT_TRUE(read_csv(text.substr(3), &rows)) << path << " is not well-formed CSV";
    return rows;
}

class Figures : public ::testing::Test {
protected:
    test_folder folder;
    std::vector<crafted_learner> learners = crafted_class();
    std::string table = folder.path("SUTR.lbf");

    // Three free slots follow the learners; they must add no rows, which the row counts in
    // report() check.
    void SetUp() override { ASSERT_TRUE(write_bytes(table, learners_file_bytes(learners, 3))); }

    tables report()
    {
        // Only the ranges table is named; the learners table is expected beside it as
        // class-learners.csv.
        tool_result run = run_tool({"--csv", native(folder.path("class.csv")), "--no-open", native(table)});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        tables t{read_table(folder.path("class.csv")), read_table(folder.path("class-learners.csv"))};
        // Every learner gets all 42 pairs of 6 operations by 7 ranges, untouched pairs included.
        EXPECT_EQ(t.ranges.size(), 1 + learners.size() * 42);
        EXPECT_EQ(t.learners.size(), 1 + learners.size());
        return t;
    }

    // When the name is missing the failure is recorded and the first learner stands in, so the
    // remaining rows are still checked.
    const crafted_learner& learner_named(const std::string& name)
    {
        for (const crafted_learner& l : learners)
            if (l.name == name)
                return l;
        ADD_FAILURE() << "no learner " << name;
        return learners[0];
    }
};

} // namespace

TEST_F(Figures, EveryRowAgreesWithAComputationOfItsOwn)
{
    tables t = report();
    ASSERT_FALSE(t.ranges.empty());
    EXPECT_EQ(t.ranges[0], (csv_row{"learner", "source", "operation", "range", "answered", "correct in time", "percent",
                                    "enough data", "points"}));
    for (size_t n = 1; n < t.ranges.size(); n++) {
        const csv_row& row = t.ranges[n];
        ASSERT_EQ(row.size(), 9u) << n;
        const crafted_learner& l = learner_named(row[0]);
        // Rows must come in 42-row blocks, operation by operation: row 9 gives (8 % 42) / 7 = 1
        // (Sub) and 8 % 7 = 1, range "2 to 9".
        uint32_t o = static_cast<uint32_t>((n - 1) % 42 / 7), r = static_cast<uint32_t>((n - 1) % 7);
        expected_pair e = expect_pair(o, r, l.words[o][r]);
        EXPECT_EQ(row[1], source_label(folder, "SUTR.lbf"));
        EXPECT_EQ(row[2], operations[o]);
        EXPECT_EQ(row[3], spelled_out(labels[o == 5][r]));
        EXPECT_EQ(row[4], std::to_string(e.answered)) << row[0] << " " << row[2] << " " << row[3];
        EXPECT_EQ(row[5], std::to_string(e.correct)) << row[0] << " " << row[2] << " " << row[3];
        EXPECT_EQ(row[6], std::to_string(e.percent)) << row[0] << " " << row[2] << " " << row[3];
        bool enough = e.points != "Not enough data";
        EXPECT_EQ(row[7], enough ? "yes" : "no") << row[0] << " " << row[2] << " " << row[3];
        // With too little data the points column is empty rather than holding text.
        EXPECT_EQ(row[8], enough ? e.points : "") << row[0] << " " << row[2] << " " << row[3];
    }

    EXPECT_EQ(t.learners[0], (csv_row{"learner", "source", "total points", "level", "grade", "notes"}));
    std::map<std::string, int> seen;
    for (size_t n = 1; n < t.learners.size(); n++) {
        const csv_row& row = t.learners[n];
        ASSERT_EQ(row.size(), 6u) << n;
        const crafted_learner& l = learner_named(row[0]);
        seen[row[0]]++;
        uint32_t total = expect_total(l);
        if (row[0].starts_with("Total ")) {
            // A fatal check, because a learner without the total in its name would make the level
            // and grade checks below meaningless.
            ASSERT_EQ(std::to_string(total), row[0].substr(6)) << "the crafted learner has the total it is named for";
        }
        EXPECT_EQ(row[2], std::to_string(total)) << row[0];
        EXPECT_EQ(row[3], expect_level(total)) << row[0];
        EXPECT_EQ(row[4], expect_grade(total)) << row[0];
        EXPECT_EQ(row[5], l.notes) << row[0];
    }
    // One entry per distinct name, so this equals the learner count only when every learner
    // appears and no name repeats.
    EXPECT_EQ(seen.size(), learners.size()) << "every learner once";

    // The cases the description names, read straight off the tables.
    const struct {
        const char* name;
        const char* level;
        const char* grade;
    } named[] = {{"Total 9", "Level 0", "A Grade"},  {"Total 10", "Level 1", "D Grade"}, {"Total 49", "Level 1", "A+ Grade"},
                 {"Total 50", "Level 2", "D Grade"}, {"Total 799", "Level 5", "A+ Grade"}, {"Total 800", "Level 6", "D Grade"},
                 {"Total 130", "Level 3", "C Grade"}, {"Total 196", "Level 3", "A Grade"}, {"Total 197", "Level 3", "A+ Grade"}};
    for (const auto& c : named) {
        int found = 0;
        for (const csv_row& row : t.learners)
            if (row[0] == c.name) {
                found++;
                EXPECT_EQ(row[3], c.level) << c.name;
                EXPECT_EQ(row[4], c.grade) << c.name;
            }
        // Every named total must be present exactly once, which also confirms that edge_totals
        // produced it.
        EXPECT_EQ(found, 1) << c.name;
    }
}

TEST_F(Figures, EveryRowEqualsTheUserDetailsReport)
{
    tables t = report();
    // The same file, opened here as the program's user table for the code that fills the dialog.
    text_copy(user_table.path, table.c_str());
    user_table.writable = false;
    ASSERT_EQ(open_store(&user_table), 1);
    std::map<std::string, std::vector<std::string>> report_lines;
    std::map<std::string, std::string> level_lines;
    std::map<std::string, uint32_t> totals;
    // Only live slots are read, which skips the three free ones.
    for (int32_t r = 0; r < static_cast<int32_t>(user_table.slot_count); r++) {
        if (!is_live(&user_table, r))
            continue;
        ASSERT_GE(read_field(&user_table, r, field_user_name), 0);
        std::string name = user_table.scratch_text;
        char report[report_text_size];
        // Returns the total and fills the dialog's text; of its CR LF lines, empty ones and the
        // "Results Report" title are dropped, leaving one line per pair in table order (checked at
        // 514).
        totals[name] = build_report_text(r, report, sizeof report);
        std::string text = report;
        for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
            if (end > at && text.compare(at, 14, "Results Report") != 0)
                report_lines[name].push_back(text.substr(at, end - at));
        char level[64];
        level_grade_text(level, totals[name]);
        level_lines[name] = level;
    }
    close_store(&user_table);
    // The store is reset to its default state so that no later test finds this file open.
    user_table = store_state{};
    ASSERT_EQ(report_lines.size(), learners.size());

    for (size_t n = 1; n < t.ranges.size(); n++) {
        const csv_row& row = t.ranges[n];
        std::string points = row[7] == "no" ? "Not enough data" : row[8] + " points";
        std::string label = row[3];
        label.replace(label.find(" to "), 4, "-");
        // Rebuilds the dialog's line from the CSV columns, for example "Mul 2-9 14 / 20 (70%) 5
        // points".
        std::string line = row[2] + " " + label + " " + row[5] + " / " + row[4] + " (" + row[6] + "%) " + points;
        const std::vector<std::string>& lines = report_lines[row[0]];
        ASSERT_EQ(lines.size(), 42u) << row[0];
        EXPECT_EQ(line, lines[(n - 1) % 42]) << row[0];
    }
    for (size_t n = 1; n < t.learners.size(); n++) {
        const csv_row& row = t.learners[n];
        EXPECT_EQ(row[2], std::to_string(totals[row[0]])) << row[0];
        // The dialog shows level and grade as one "Level N, X Grade" text, so the two columns are
        // joined the same way before comparing.
        EXPECT_EQ(row[3] + ", " + row[4], level_lines[row[0]]) << row[0];
    }
}
