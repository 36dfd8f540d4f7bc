// Writes the answer log's parts of a learner's page: the weeks as a chart and a table, and a grid of facts per range practised.
#include "class_report/fact_pages.h"

#include "class_report/code_page.h"
#include "class_report/fact_grid.h"
#include "class_report/practice.h"
#include "quiz/modes.h"

#include <algorithm>

namespace {

// A box that scrolls sideways when its table is wider than the screen, named by the table's caption.
void open_wide(std::string& out, const std::string& caption_id)
{
    out += "<div class=\"wide\" role=\"region\" tabindex=\"0\" aria-labelledby=\"";
    out += caption_id;
    out += "\">";
}

// "g12-2-0": the caption of learner 12's grid of Mul 1-10.
std::string grid_id(size_t index, const fact_grid& g)
{
    return "g" + std::to_string(index) + "-" + std::to_string(g.operation) + "-" + std::to_string(g.range);
}

// How to find a fact in the grid, with an example from the range: "A X B, A down and B across
// (7 X 5 is row 7, column 5)".
std::string how_to_read(const fact_grid& g)
{
    if (g.operation == operation_squ) {
        const number_range& r = range_of(g.operation, g.range);
        uint32_t last = r.offset + r.count; // an example inside the range: its last number
        return "the squares, each number by its tens down and its units across (" + std::to_string(last) +
               " is row " + std::to_string(last / 10 * 10) + ", column " + std::to_string(last % 10) + ")";
    }
    uint32_t row = g.rows[std::min<size_t>(6, g.rows.size() - 1)], column = g.columns[std::min<size_t>(4, g.columns.size() - 1)];
    uint32_t a = 0, b = 0;
    cell_fact(g, row, column, &a, &b);
    static const char* const forms[] = {"A + B", "(A + B) - A", "A X B", "(A X B) : B"};
    return std::string(forms[g.operation]) + ", A down and B across (" + shown_problem(g.operation, a, b, false) +
           " is row " + std::to_string(row) + ", column " + std::to_string(column) + ")";
}

// One fact: its state in words (read, not shown) and in shade, then its figures.
void fact_cell(std::string& out, const fact_tally* t)
{
    static const char* const opens[] = {"<td><i>", "<td class=\"f1\"><i>", "<td class=\"f2\"><i>", "<td class=\"f3\"><i>"};
    fact_state state = state_of(t);
    out += opens[static_cast<int>(state)];
    out += state_words(state);
    out += "</i>";
    if (t && state != fact_state::unseen) {
        append_decimal(out, t->in_time);
        out += '/';
        append_decimal(out, t->tries);
        if (t->best_ms != 0) {
            out += "<br>";
            append_short_seconds(out, t->best_ms);
        }
    }
    out += "</td>";
}

void grid_table(std::string& out, const learner& l, size_t index, const fact_grid& g)
{
    std::string id = grid_id(index, g);
    open_wide(out, id);
    out += "<table class=\"facts\"><caption id=\"";
    out += id;
    out += "\">";
    out += operation_names[g.operation];
    out += ' ';
    out += range_of(g.operation, g.range).label;
    out += ": ";
    out += how_to_read(g);
    out += "</caption><thead><tr><td></td>";
    for (uint32_t column : g.columns) {
        out += "<th scope=\"col\">";
        append_decimal(out, column);
        out += "</th>";
    }
    out += "</tr></thead><tbody>";
    for (uint32_t row : g.rows) {
        out += "<tr><th scope=\"row\">";
        append_decimal(out, row);
        out += "</th>";
        for (uint32_t column : g.columns) {
            uint32_t a = 0, b = 0;
            if (cell_fact(g, row, column, &a, &b))
                fact_cell(out, find_fact(l, g.operation, a, b));
            else
                out += "<td class=\"x\"></td>"; // outside the range
        }
        out += "</tr>";
    }
    out += "</tbody></table></div>\n";
}

// The bars of answers, and over them the answers in time, a week each; the table after it says the same.
void week_chart(std::string& out, const std::vector<week_tally>& weeks)
{
    uint32_t most = 1;
    for (const week_tally& w : weeks)
        most = std::max(most, w.answers);
    constexpr uint32_t slot = 20, height = 80;
    uint32_t width = static_cast<uint32_t>(weeks.size()) * slot;
    out += "<svg class=\"weeks\" viewBox=\"0 0 ";
    append_decimal(out, width);
    out += ' ';
    append_decimal(out, height + 1);
    out += "\" aria-hidden=\"true\"><path d=\"M0 ";
    append_decimal(out, height);
    out += 'h';
    append_decimal(out, width);
    out += "\" stroke=\"#4a5262\"/>";
    // All answers in a light bar, the answers in time in a dark one over it.
    for (bool in_time : {false, true}) {
        out += in_time ? "<g fill=\"#2f7d32\">" : "<g fill=\"#7d8fb3\">";
        for (size_t n = 0; n < weeks.size(); n++) {
            uint32_t value = in_time ? weeks[n].in_time : weeks[n].answers;
            uint32_t tall = static_cast<uint32_t>(uint64_t{value} * height / most);
            if (tall == 0)
                continue;
            out += "<rect x=\"";
            append_decimal(out, n * slot + 3);
            out += "\" y=\"";
            append_decimal(out, height - tall);
            out += "\" width=\"14\" height=\"";
            append_decimal(out, tall);
            out += "\"/>";
        }
        out += "</g>";
    }
    out += "</svg>";
}

void week_table(std::string& out, const std::vector<week_tally>& weeks, size_t index)
{
    std::string id = "w" + std::to_string(index);
    open_wide(out, id);
    out += "<table class=\"weeks\"><caption id=\"";
    out += id;
    out += "\">Answers week by week</caption><thead><tr><th scope=\"col\">Week of</th><th scope=\"col\" "
           "class=\"n\">Answers</th><th scope=\"col\" class=\"n\">In time</th></tr></thead><tbody>";
    for (const week_tally& w : weeks) {
        out += "<tr><th scope=\"row\">";
        out += iso_date(w.monday);
        out += "</th><td class=\"n\">";
        append_decimal(out, w.answers);
        out += "</td><td class=\"n\">";
        append_decimal(out, w.in_time);
        out += "</td></tr>";
    }
    out += "</tbody></table></div>";
}

} // namespace

void append_short_seconds(std::string& out, uint32_t ms)
{
    append_decimal(out, ms / 1000);
    out += '.';
    append_decimal(out, ms / 100 % 10);
    out += 's';
}

void learner_weeks(std::string& out, const class_data&, const learner& l, size_t index)
{
    std::vector<week_tally> weeks = recent_weeks(l);
    if (weeks.empty())
        return;
    out += "<h4>Progress</h4><div class=\"progress\"><div class=\"chart\">";
    week_chart(out, weeks);
    out += "<p class=\"legend\"><span class=\"bar\"></span>answers <span class=\"bar in\"></span>in time, a week "
           "each</p></div>";
    week_table(out, weeks, index);
    out += "</div>";
    uint32_t earlier_weeks = 0, earlier = 0, earlier_in_time = 0;
    for (const week_tally& w : l.weeks)
        if (w.monday < weeks.front().monday) {
            earlier_weeks++;
            earlier += w.answers;
            earlier_in_time += w.in_time;
        }
    if (earlier_weeks > 0) {
        out += "<p>Before these weeks: ";
        append_decimal(out, earlier);
        out += earlier == 1 ? " answer, " : " answers, ";
        append_decimal(out, earlier_in_time);
        out += " in time, in ";
        append_decimal(out, earlier_weeks);
        out += earlier_weeks == 1 ? " week.</p>" : " weeks.</p>";
    }
    out += '\n';
}

void learner_fact_grids(std::string& out, const class_data&, const learner& l, size_t index)
{
    std::vector<fact_grid> grids = grids_of(l);
    if (grids.empty())
        return;
    out += "<h4>Facts</h4><p class=\"fkey\">Each box is one fact: its answers in time / all its answers, and its "
           "best time. <span class=\"swatch f1\">&#x2717; not known</span> (last answered wrongly) <span "
           "class=\"swatch f2\">~ known but slow</span> <span class=\"swatch f3\">&#x2713; fluent</span> (2 of the "
           "last 3 answers in time within 3 s) <span class=\"swatch\">not yet seen</span></p>\n";
    for (const fact_grid& g : grids)
        grid_table(out, l, index, g);
}
