// Writes the class report's web page: the files, the class table and a section per learner.
#include "class_report/html_page.h"

#include "class_report/code_page.h"
#include "quiz/modes.h"
#include "report/levels.h"

#include <charconv>

namespace {

// Printed in black on the shading, the page reads the same without colour: every cell says its
// figures in words. Colours are kept in print, where browsers drop backgrounds by default.
constexpr char style[] = R"(<style>
:root{--ink:#1d2330;--soft:#5b6475;--line:#c9ced8;--s0:#f6c9c3;--s1:#fbdcae;--s2:#fdf0a6;--s3:#c6e8c4}
*{box-sizing:border-box;-webkit-print-color-adjust:exact;print-color-adjust:exact}
body{font:10pt/1.35 "Segoe UI",Arial,"Liberation Sans",sans-serif;color:var(--ink);margin:0 auto;padding:1.5em;max-width:62em}
h1{font-size:18pt;margin:0}h2{font-size:13pt;margin:1.4em 0 .5em;border-bottom:2px solid var(--ink)}
h3{font-size:11pt;margin:0 0 .2em}
header.top{display:flex;gap:1em;align-items:center}header.top p{margin:.2em 0 0;color:var(--soft)}
header.top p.warn,tr.bad td{color:#8a1c10}
table{border-collapse:collapse;width:100%}
th,td{border:1px solid var(--line);padding:.2em .35em;vertical-align:top;text-align:left}
th{background:#eef0f4;font-weight:600}
td.n,th.n{text-align:right}
table.files td:last-child{width:14em}
table.class{font-size:9pt}table.class td.op{text-align:right;white-space:nowrap}
table.class td.op small{display:block;color:var(--soft)}
table.class a{color:inherit}
.s0{background:var(--s0)}.s1{background:var(--s1)}.s2{background:var(--s2)}.s3{background:var(--s3)}
.nd{background:repeating-linear-gradient(135deg,#eceef2 0 4px,#f8f9fb 4px 8px);color:var(--soft)}
article{margin:1.2em 0 0;break-inside:avoid;page-break-inside:avoid}
article p.sum{margin:0 0 .4em;display:flex;gap:.8em;align-items:center;flex-wrap:wrap}
.src{font-weight:400;color:var(--soft);font-size:9pt}
table.grid{table-layout:fixed;font-size:8pt}table.grid th{width:3.2em}
table.grid td{line-height:1.25;padding:.15em .3em}table.grid i{display:block;font-style:normal;color:var(--soft)}
.notes{margin:.4em 0 0;white-space:pre-wrap;border-left:3px solid var(--line);padding:.1em .6em}
.none{color:var(--soft)}
footer{margin-top:2em;color:var(--soft);font-size:9pt}footer span{display:inline-block;width:1.2em;height:.9em;border:1px solid var(--line);vertical-align:middle}
@page{margin:12mm 10mm}
@media print{body{padding:0;max-width:none;font-size:9pt}thead{display:table-header-group}tr{break-inside:avoid;page-break-inside:avoid}
a{text-decoration:none}h2{break-after:avoid;page-break-after:avoid}}
</style>
)";

// The four arithmetic signs, as on the program's icon.
constexpr char logo[] =
    R"(<svg class="logo" width="44" height="44" viewBox="0 0 44 44" role="img" aria-label="Sumtrail">)"
    R"(<rect width="44" height="44" rx="6" fill="#111"/>)"
    R"(<path d="M6 13h12M12 7v12" stroke="#eb2828" stroke-width="3"/>)"
    R"(<path d="M26 13h12" stroke="#28c83c" stroke-width="3"/>)"
    R"(<path d="M7 26l10 10M17 26L7 36" stroke="#1ed2e6" stroke-width="3"/>)"
    R"(<path d="M26 31h12" stroke="#ffe11e" stroke-width="3"/><circle cx="32" cy="26" r="1.8" fill="#ffe11e"/>)"
    R"(<circle cx="32" cy="36" r="1.8" fill="#ffe11e"/></svg>)";

// The frame of the level meter, drawn once and used by every learner: seven boxes, one per
// level, over the filled part.
constexpr char meter_frame[] =
    R"(<svg width="0" height="0" style="position:absolute" aria-hidden="true"><defs><g id="meter">)"
    R"(<path d="M19 0h2v14h-2zM40 0h2v14h-2zM61 0h2v14h-2zM82 0h2v14h-2zM103 0h2v14h-2zM124 0h2v14h-2z" fill="#fff"/>)"
    R"(<path d="M.5 1.5h18v11h-18zM21.5 1.5h18v11h-18zM42.5 1.5h18v11h-18zM63.5 1.5h18v11h-18zM84.5 1.5h18v11h-18z)"
    R"(M105.5 1.5h18v11h-18zM126.5 1.5h18v11h-18z" fill="none" stroke="#5b6475"/></g></defs></svg>)";

// The shading of a score: below 50%, 50 to 69, 70 to 84, and the full points from 85%.
const char* shade(uint32_t percent)
{
    if (percent >= 85)
        return "s3";
    if (percent >= 70)
        return "s2";
    return percent >= 50 ? "s1" : "s0";
}

void counted(std::string& out, size_t n, const char* one, const char* more)
{
    append_decimal(out, n);
    out += ' ';
    out += n == 1 ? one : more;
}

void open_page(std::string& out, const class_data& data)
{
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>Sumtrail class report, ";
    append_html(out, data.made_at);
    out += "</title>\n";
    out += style;
    out += "</head>\n<body>\n";
    out += meter_frame;
    out += "\n<header class=\"top\">";
    out += logo;
    out += "<div><h1>Sumtrail class report</h1><p>Made ";
    append_html(out, data.made_at);
    out += " from ";
    size_t unused = 0;
    for (const source_file& s : data.sources)
        unused += !s.problem.empty();
    counted(out, data.sources.size() - unused, "file", "files");
    out += " &middot; ";
    counted(out, data.learners.size(), "learner", "learners");
    out += "</p>";
    if (unused) {
        out += "<p class=\"warn\">";
        counted(out, unused, "file", "files");
        out += " could not be used: see <a href=\"#files\">Files</a>.</p>";
    }
    out += "</div></header>\n";
}

void files_section(std::string& out, const class_data& data)
{
    out += "<section class=\"files\" id=\"files\"><h2>Files</h2>\n<table class=\"files\">"
           "<thead><tr><th>Source</th><th>File</th><th>Learners</th></tr></thead><tbody>\n";
    for (const source_file& s : data.sources) {
        out += s.problem.empty() ? "<tr><td>" : "<tr class=\"bad\"><td>";
        append_html(out, s.label);
        out += "</td><td>";
        append_html(out, s.shown);
        out += "</td><td>";
        if (s.problem.empty())
            append_decimal(out, s.learners);
        else {
            out += "Not used: ";
            append_html(out, s.problem);
        }
        out += "</td></tr>\n";
    }
    out += "</tbody></table></section>\n";
}

// A learner's name; a learner without one still gets something to read and to click.
void append_name(std::string& out, const learner& l)
{
    if (l.name_utf8.empty())
        out += "<span class=\"none\">(no name)</span>";
    else
        append_html(out, l.name_utf8);
}

void class_row(std::string& out, const class_data& data, const learner& l, size_t index)
{
    out += "<tr><td><a href=\"#l";
    append_decimal(out, index);
    out += "\">";
    append_name(out, l);
    out += "</a></td><td>";
    append_html(out, data.sources[l.source].label);
    out += "</td><td class=\"n\">";
    append_decimal(out, l.score.total);
    out += "</td><td>";
    out += level_of(l.score.total).text;
    out += "</td><td>";
    out += grade_text(l.score.total);
    out += "</td>";
    for (const operation_score& op : l.score.operations) {
        if (op.answered == 0) {
            out += "<td class=\"op\">&ndash;</td>";
            continue;
        }
        out += "<td class=\"op ";
        out += shade(op.percent);
        out += "\">";
        append_decimal(out, op.answered);
        out += "<small>";
        append_decimal(out, op.percent);
        out += "%</small></td>";
    }
    out += "</tr>\n";
}

void class_section(std::string& out, const class_data& data)
{
    out += "<section class=\"overview\"><h2>Class</h2>\n<table class=\"class\"><thead>"
           "<tr><th rowspan=\"2\">Learner</th><th rowspan=\"2\">Source</th><th rowspan=\"2\" class=\"n\">Points</th>"
           "<th rowspan=\"2\">Level</th><th rowspan=\"2\">Grade</th>"
           "<th colspan=\"6\">Answers, and % correct in time</th></tr><tr>";
    for (const char* name : operation_names) {
        out += "<th class=\"n\">";
        out += name;
        out += "</th>";
    }
    out += "</tr></thead><tbody>\n";
    if (data.learners.empty())
        out += "<tr><td colspan=\"11\" class=\"none\">These files hold no learners.</td></tr>\n";
    for (size_t i = 0; i < data.learners.size(); i++)
        class_row(out, data, data.learners[i], i);
    out += "</tbody></table></section>\n";
}

// The boxes of the levels below the learner's full, and the learner's own level filled as far as
// the grade has come.
void level_meter(std::string& out, uint32_t points)
{
    uint32_t measure = grade_measure(points);
    uint32_t filled = level_number(points) * 21 + (measure >= 100 ? 19 : measure * 19 / 100);
    out += "<svg width=\"146\" height=\"14\" role=\"img\" aria-label=\"";
    out += level_of(points).text;
    out += "\"><rect x=\"1\" y=\"1\" height=\"12\" fill=\"#2f7d32\" width=\"";
    append_decimal(out, filled);
    out += "\"/><use href=\"#meter\"/></svg>";
}

char* put_number(char* at, char* end, uint32_t n) { return std::to_chars(at, end, n).ptr; }

char* put_text(char* at, const char* text)
{
    while (*text)
        *at++ = *text++;
    return at;
}

// One box of the grid: the range, correct / answered (percent), and the points or "Not enough data".
void grid_cell(std::string& out, uint32_t k, uint32_t i, const range_score& s)
{
    char cell[160];
    char* end = cell + sizeof cell;
    char* at = put_text(cell, "<td class=\"");
    at = put_text(at, s.enough_data ? shade(s.percent) : "nd");
    at = put_text(at, "\"><i>");
    at = put_text(at, range_of(k, i).label);
    at = put_text(at, "</i>");
    at = put_number(at, end, s.correct);
    at = put_text(at, " / ");
    at = put_number(at, end, s.answered);
    at = put_text(at, " (");
    at = put_number(at, end, s.percent);
    at = put_text(at, "%)<br>");
    if (s.enough_data) {
        at = put_number(at, end, s.points);
        at = put_text(at, " points</td>");
    } else {
        at = put_text(at, "Not enough data</td>");
    }
    out.append(cell, at);
}

void learner_section(std::string& out, const class_data& data, const learner& l, size_t index)
{
    out += "<article id=\"l";
    append_decimal(out, index);
    out += "\"><h3>";
    append_name(out, l);
    out += " <span class=\"src\">";
    append_html(out, data.sources[l.source].label);
    out += "</span></h3><p class=\"sum\"><b>";
    append_decimal(out, l.score.total);
    out += " points</b><span>";
    out += level_of(l.score.total).text;
    out += ", ";
    out += grade_text(l.score.total);
    out += "</span>";
    level_meter(out, l.score.total);
    out += "</p>\n<table class=\"grid\">";
    for (uint32_t k = 0; k < operation_count; k++) {
        out += "<tr><th>";
        out += operation_names[k];
        out += "</th>";
        for (uint32_t i = 0; i < range_count; i++)
            grid_cell(out, k, i, l.score.ranges[k][i]);
        out += "</tr>";
    }
    out += "</table>\n";
    if (l.notes_utf8.empty())
        out += "<div class=\"notes none\">No notes</div>";
    else {
        out += "<div class=\"notes\">";
        append_html(out, l.notes_utf8);
        out += "</div>";
    }
    out += "</article>\n";
}

void close_page(std::string& out)
{
    out += "<footer><p>In each box: the range, the answers correct in time / all answers (the percent), and the "
           "points earned. A range earns its full points from 85% on. Shading: <span class=\"s3\"></span> 85% and "
           "more, <span class=\"s2\"></span> 70&ndash;84%, <span class=\"s1\"></span> 50&ndash;69%, "
           "<span class=\"s0\"></span> below 50%, <span class=\"nd\"></span> 10 answers or fewer: Not enough data, "
           "no points yet.</p></footer>\n</body>\n</html>\n";
}

} // namespace

std::string html_page(const class_data& data)
{
    std::string out;
    out.reserve(8192 + data.learners.size() * 3072);
    open_page(out, data);
    class_section(out, data);
    out += "<section class=\"learners\"><h2>Learners</h2>\n";
    for (size_t i = 0; i < data.learners.size(); i++)
        learner_section(out, data, data.learners[i], i);
    out += "</section>\n";
    files_section(out, data);
    close_page(out);
    return out;
}
