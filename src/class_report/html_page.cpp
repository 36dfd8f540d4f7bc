// Writes the class report's web page: who needs attention, the key, the class table and a page per learner.
#include "class_report/html_page.h"

#include "class_report/attention.h"
#include "class_report/code_page.h"
#include "class_report/fact_pages.h"
#include "quiz/modes.h"
#include "report/levels.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace {

// Every text is in the ink colour or the soft one, and both keep a contrast of 4.5:1 or more on
// white and on every shade (the soft one is 5.1:1 on the reddest). Each cell says its figures in
// words, so the page reads the same without colour. Fills are plain colours, which printers and
// PDF files take cheaply; shades are kept in print, where browsers drop backgrounds by default.
// Wide tables scroll inside their own box, so that the page itself never scrolls sideways.
constexpr char style[] = R"(<style>
:root{--ink:#1d2330;--soft:#4a5262;--line:#b9bfca}
*{box-sizing:border-box}
body{font:10pt/1.4 "Segoe UI",Arial,"Liberation Sans",sans-serif;color:var(--ink);background:#fff;margin:0 auto;padding:1.5em;max-width:64em;overflow-wrap:break-word}
h1{font-size:18pt;margin:0}h2{font-size:13pt;margin:1.4em 0 .5em;border-bottom:2px solid var(--ink)}
h3{font-size:12pt;margin:0}
a{color:#1747a6}
header.top{display:flex;gap:1em;align-items:center}header.top p{margin:.2em 0 0;color:var(--soft)}
.warn,tr.bad td{color:#8a1c10}
.wide{overflow-x:auto;max-width:100%}
table{border-collapse:collapse;width:100%}
caption{text-align:left;font-weight:600;padding:0 0 .3em;max-width:calc(100vw - 1.5em)}
th,td{border:1px solid var(--line);padding:.2em .35em;vertical-align:top;text-align:left;font-weight:400}
thead th{background:#eef0f4;font-weight:600}
.n{text-align:right}
.src{color:var(--soft);font-size:9pt;font-weight:400;overflow-wrap:anywhere}
.s0,.s1,.s2,.s3{-webkit-print-color-adjust:exact;print-color-adjust:exact}
.s0{background:#f6c9c3}.s1{background:#fbdcae}.s2{background:#fdf0a6}.s3{background:#c6e8c4}
.nd{background:#fff}
ul.attention{margin:.3em 0;padding-left:1.2em}ul.attention li{margin:.15em 0}
dl.key{margin:0}dl.key dt{font-weight:600;margin-top:.4em}dl.key dd{margin:0 0 0 1.2em}
.swatch{display:inline-block;border:1px solid var(--line);padding:0 .35em;margin:.1em 0}
table.class{table-layout:fixed;min-width:48em;font-size:9pt}
table.class col.name{width:16%}table.class col.src{width:15%}table.class col.pts{width:7%}
table.class col.lvl{width:7.5%}table.class col.grd{width:8.5%}
table.class th[scope=row]{font-weight:600}table.class a{color:inherit}
table.class td.o{text-align:right}
.rows{content-visibility:auto;contain-intrinsic-size:auto 200em}
.js .waiting{height:1300em}
.rows+.rows caption{padding-top:.8em}
article.learner{margin:1.6em 0 0;padding-top:.6em;border-top:2px solid var(--line);content-visibility:auto;contain-intrinsic-size:auto 26em}
article.learner p{margin:.2em 0}
p.made{color:var(--soft);font-size:9pt}
p.sum{display:flex;gap:.8em;align-items:center;flex-wrap:wrap}
table.grid{table-layout:fixed;min-width:34em;font-size:8pt;margin-top:.4em}
table.grid th{width:3.2em;font-weight:600}table.grid td{line-height:1.3;padding:.15em .3em}
table.grid b{display:block}
.notes{margin:.4em 0 0;white-space:pre-wrap;overflow-wrap:anywhere;border-left:3px solid var(--line);padding:.1em .6em}
.none{color:var(--soft)}
table.files{min-width:30em}table.files td{overflow-wrap:anywhere}
h4{font-size:10pt;margin:.8em 0 .2em}
.progress{display:flex;flex-wrap:wrap;gap:.4em 1.2em;align-items:flex-start}
.chart{flex:0 1 18em;min-width:0}svg.weeks{display:block;width:100%;height:5.5em}
.legend{font-size:8pt;color:var(--soft)}.bar{display:inline-block;width:.8em;height:.8em;margin:0 .25em 0 .6em;background:#7d8fb3;vertical-align:-.05em}.bar.in{background:#2f7d32}
.legend .bar:first-child{margin-left:0}
table.weeks{width:auto;font-size:8pt}table.weeks th,table.weeks td{padding:0 .4em}
table.facts{width:auto;font-size:7.5pt;line-height:1.2;margin-top:.6em}
table.facts th,table.facts td{min-width:3.3em;padding:.1em .2em;text-align:center;vertical-align:middle;font-weight:400}
table.facts thead th,table.facts tbody th{background:#eef0f4;font-weight:600}
table.facts i{position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0);white-space:nowrap}
table.facts td.x{background:#eef0f4}
.f1,.f2,.f3{-webkit-print-color-adjust:exact;print-color-adjust:exact}
.f1{background:#f6c9c3}.f2{background:#fdf0a6}.f3{background:#c6e8c4}
table.facts td.f1::after{content:" \2717";content:" \2717"/""}
table.facts td.f2::after{content:" ~";content:" ~"/""}
table.facts td.f3::after{content:" \2713";content:" \2713"/""}
@media (max-width:30em){body{padding:.6em}header.top{flex-wrap:wrap}}
@page{margin:12mm 10mm}
@media print{body{padding:0;max-width:none;font-size:9pt}.wide{overflow:visible}
.rows,article.learner{content-visibility:visible}table.class,table.grid,table.files{min-width:0}
thead{display:table-header-group}tr{break-inside:avoid}a{text-decoration:none;color:inherit}
h2,caption{break-after:avoid}.learners>h2{display:none}
article.learner{break-before:page;break-inside:avoid;border:0;margin:0;padding:0}
table.grid{font-size:9pt}section.files{break-before:page}
table.facts{width:100%;table-layout:fixed;font-size:6.5pt;break-inside:avoid}table.facts th,table.facts td{min-width:0;padding:0}
.progress{flex-wrap:nowrap;break-inside:avoid}h4,p.fkey{break-after:avoid}}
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
    R"(M105.5 1.5h18v11h-18zM126.5 1.5h18v11h-18z" fill="none" stroke="#4a5262"/></g></defs></svg>)";

// Rows of the class table and entries of the attention list laid out together; a browser skips
// the blocks that are off the screen.
constexpr size_t rows_per_block = 100;

// Learners' pages made into page elements together, when the page is read with scripts on.
constexpr size_t pages_per_block = 50; // the script below and the waiting height say 50 too

// A large class's pages are too many to build at once: the page would take a minute to open.
// So each block of learners' pages is written inside a noscript element, which a browser with
// scripts on keeps as plain text, and which one with scripts off shows as it is. With scripts on,
// this turns a block into page elements when it comes near the screen, when its learner is
// linked to, in the background while the reader waits, and all at once before printing. Until
// then, a waiting block keeps about its height, so the scroll bar stays true.
// The first script marks the page as read with scripts on, so that only then do waiting blocks
// take their room.
constexpr char scripts_on[] = "<script>document.documentElement.className='js'</script>\n";
constexpr char pages_on_demand[] = R"(<script>(function(){
var blocks=[].slice.call(document.querySelectorAll('div.waiting')),per=)" "50" R"(;
function show(b){if(!b||b.className!='pages waiting')return;var n=b.firstChild;b.className='pages';
b.removeChild(n);b.insertAdjacentHTML('beforeend',n.textContent);}
function showAll(){blocks.forEach(show);}
function go(){var m=/^#l([0-9]+)$/.exec(location.hash),t;if(!m)return;show(blocks[Math.floor(m[1]/per)]);
t=document.getElementById('l'+m[1]);if(t)t.scrollIntoView();}
var later=window.requestIdleCallback||function(f){return setTimeout(f,50);};
function background(){for(var i=0;i<blocks.length;i++)if(blocks[i].className=='pages waiting'){show(blocks[i]);later(background);return;}}
if(window.IntersectionObserver){var near=new IntersectionObserver(function(es){es.forEach(function(e){
if(e.isIntersecting){near.unobserve(e.target);show(e.target);}});},{rootMargin:'1500px 0px'});
blocks.forEach(function(b){near.observe(b);});}else showAll();
addEventListener('beforeprint',showAll);addEventListener('hashchange',go);
addEventListener('load',function(){go();later(background);});window.sumtrailShowAll=showAll;})();</script>
)";
static_assert(pages_per_block == 50, "the script's per and the waiting height count 50 pages a block");

// The shading of a score: below 50%, 50 to 69, 70 to 84, and the full points from 85%.
const char* shade(uint32_t percent)
{
    if (percent >= 85)
        return "s3";
    if (percent >= 70)
        return "s2";
    return percent >= weak_below_percent ? "s1" : "s0";
}

void counted(std::string& out, size_t n, const char* one, const char* more)
{
    append_decimal(out, n);
    out += ' ';
    out += n == 1 ? one : more;
}

char* put_number(char* at, char* end, uint32_t n) { return std::to_chars(at, end, n).ptr; }

char* put_text(char* at, const char* text)
{
    while (*text)
        *at++ = *text++;
    return at;
}

// A range's figures in the program's own words: "14 / 20 (70%)".
char* put_figures(char* at, char* end, const range_score& s)
{
    at = put_number(at, end, s.correct);
    at = put_text(at, " / ");
    at = put_number(at, end, s.answered);
    at = put_text(at, " (");
    at = put_number(at, end, s.percent);
    return put_text(at, "%)");
}

// A learner's name; a learner without one still gets something to read and to click.
void append_name(std::string& out, const learner& l)
{
    if (l.name_utf8.empty())
        out += "<span class=\"none\">(no name)</span>";
    else
        append_html(out, l.name_utf8);
}

void append_source(std::string& out, const class_data& data, const learner& l)
{
    out += "<span class=\"src\">";
    append_html(out, data.sources[l.source].label);
    out += "</span>";
}

// The id of learner n's page, "l12", after the given text.
void learner_id(std::string& out, const char* before, size_t n)
{
    out += before;
    out += 'l';
    append_decimal(out, n);
}

// A box that scrolls sideways when its table is wider than the screen; the keyboard reaches it too.
void open_wide(std::string& out, const std::string& labelled_by)
{
    out += "<div class=\"wide\" role=\"region\" tabindex=\"0\" aria-labelledby=\"";
    out += labelled_by;
    out += "\">";
}

void open_page(std::string& out, const class_data& data)
{
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>Sumtrail class report, ";
    append_html(out, data.made_at);
    out += "</title>\n";
    out += scripts_on;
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
    out += "</div></header>\n<main>\n";
}

// One learner's weak ranges: "Sub 2-9: 6 / 20 (30%); Mul 2-9: 10 / 24 (41%)".
void weak_ranges(std::string& out, const learner& l)
{
    const char* separator = "";
    for (uint32_t k = 0; k < operation_count; k++)
        for (uint32_t i = 0; i < range_count; i++) {
            const range_score& s = l.score.ranges[k][i];
            if (!is_weak(s))
                continue;
            char text[96];
            char* at = put_text(text, separator);
            at = put_text(at, operation_names[k]);
            at = put_text(at, " ");
            at = put_text(at, range_of(k, i).label);
            at = put_text(at, ": ");
            at = put_figures(at, text + sizeof text, s);
            out.append(text, at);
            separator = "; ";
        }
}

void attention_section(std::string& out, const class_data& data)
{
    out += "<section class=\"attention\" aria-labelledby=\"attention\"><h2 id=\"attention\">Needs attention</h2>\n";
    std::vector<attention_entry> entries = needing_attention(data);
    if (entries.empty()) {
        out += "<p>Nobody needs attention: no learner has a range answered more than 10 times with less than 50% "
               "correct in time.</p></section>\n";
        return;
    }
    out += "<p>";
    counted(out, entries.size(), "learner has", "learners have");
    out += " a range answered more than 10 times with less than 50% correct in time (answers correct in time / "
           "all answers, and the percent). The lowest percent comes first.</p>\n";
    for (size_t n = 0; n < entries.size(); n++) {
        const attention_entry& e = entries[n];
        const learner& l = data.learners[e.learner];
        if (n % rows_per_block == 0)
            out += "<div class=\"rows\"><ul class=\"attention\">\n";
        learner_id(out, "<li><a href=\"#", e.learner);
        out += "\">";
        append_name(out, l);
        out += "</a> ";
        append_source(out, data, l);
        out += ": ";
        weak_ranges(out, l);
        out += "</li>\n";
        if (n % rows_per_block == rows_per_block - 1 || n + 1 == entries.size())
            out += "</ul></div>\n";
    }
    out += "</section>\n";
}

// From the answer logs: the facts the most learners miss. Only a class with a log has the list.
void missed_section(std::string& out, const class_data& data)
{
    if (!data.any_fact_log)
        return;
    out += "<section class=\"missed\" aria-labelledby=\"missed\"><h2 id=\"missed\">Facts most often missed</h2>\n";
    if (data.most_missed.empty()) {
        out += "<p>No fact has been answered wrongly yet.</p></section>\n";
        return;
    }
    out += "<ul class=\"missed\">";
    for (const missed_fact& m : data.most_missed) {
        out += "<li><b>";
        append_html(out, m.shown);
        out += "</b>: missed by ";
        counted(out, m.learners, "learner", "learners");
        out += ", ";
        counted(out, m.times, "time", "times");
        out += " in all</li>";
    }
    out += "</ul></section>\n";
}

// The labels of the ranges answered within 12 seconds, as "10-99 and 101-999".
std::string slow_range_labels(uint32_t operation)
{
    std::string labels;
    for (uint32_t i = 0; i < range_count; i++)
        if (time_limit_ms(i) > time_limit_ms(0)) {
            labels += labels.empty() ? "" : " and ";
            labels += range_of(operation, i).label;
        }
    return labels;
}

void key_section(std::string& out)
{
    out += "<section class=\"key\" aria-labelledby=\"key\"><h2 id=\"key\">How to read this report</h2>\n<dl class=\"key\">\n";
    out += "<dt>In time</dt><dd>An answer counts when it is right and given within 6 seconds, or within 12 seconds "
           "in the two largest ranges (";
    out += slow_range_labels(operation_add);
    out += "; for squares ";
    out += slow_range_labels(operation_squ);
    out += "). A right answer that took longer is &ldquo;Correct... but slow&rdquo; and does not count.</dd>\n";
    out += "<dt>Answers</dt><dd>&ldquo;14 / 20 (70%)&rdquo; means 14 answers correct in time out of 20 answered: "
           "70%.</dd>\n";
    out += "<dt>Points</dt><dd>Each operation and range is worth some points: from 1 for the easiest to 99 for the "
           "hardest squares. A learner earns them in full with 85% or more in time; below that, a part of them (the "
           "percent plus 15, out of 100: 70% earns 85% of the points); nothing with no answer in time. A learner can "
           "earn 1,036 points in all.</dd>\n";
    out += "<dt>Level and grade</dt><dd>The level comes from all the points a learner has earned: Level 0 from 0 "
           "points, Level 1 from 10, Level 2 from 50, Level 3 from 100, Level 4 from 200, Level 5 from 400 and Level 6 "
           "from 800. The grade tells how far the learner has come within that level: D Grade at its start, C Grade "
           "from a fifth of the way, B Grade from half way, A Grade from three quarters and A+ Grade from 97%. The bar "
           "beside each learner's level shows the same.</dd>\n";
    out += "<dt>Not enough data</dt><dd>A range answered 10 times or fewer has not been practised enough to judge: it "
           "earns no points yet, is not shaded, and never puts a learner under Needs attention. In the class table, "
           "an operation answered 10 times or fewer in all says so too.</dd>\n";
    out += "<dt>Shading</dt><dd><span class=\"swatch s3\">85% and more</span> <span class=\"swatch s2\">70 to "
           "84%</span> <span class=\"swatch s1\">50 to 69%</span> <span class=\"swatch s0\">below 50%</span> "
           "<span class=\"swatch nd\">Not enough data</span></dd>\n";
    out += "<dt>Needs attention</dt><dd>A learner with a range answered more than 10 times and less than 50% of the "
           "answers in time.</dd>\n</dl></section>\n";
}

void class_row(std::string& out, const class_data& data, const learner& l, size_t index)
{
    learner_id(out, "<tr><th scope=\"row\"><a href=\"#", index);
    out += "\">";
    append_name(out, l);
    out += "</a></th><td>";
    append_html(out, data.sources[l.source].label);
    out += "</td><td class=\"n\">";
    append_decimal(out, l.score.total);
    out += "</td><td>";
    out += level_of(l.score.total).text;
    out += "</td><td>";
    out += grade_text(l.score.total);
    out += "</td>";
    for (const operation_score& op : l.score.operations) {
        char cell[96];
        char* end = cell + sizeof cell;
        // As a range, an operation is judged only from more than 10 answers in all.
        bool enough = op.answered > 10;
        char* at = put_text(cell, "<td class=\"o ");
        at = put_text(at, enough ? shade(op.percent) : "nd");
        at = put_text(at, "\">");
        at = put_number(at, end, op.answered);
        at = put_text(at, "<br>");
        if (enough) {
            at = put_number(at, end, op.percent);
            at = put_text(at, "%</td>");
        } else {
            at = put_text(at, "Not enough data</td>");
        }
        out.append(cell, at);
    }
    out += "</tr>\n";
}

void class_table_head(std::string& out, size_t first, size_t last, size_t count)
{
    out += "<table class=\"class\"><caption>Every learner's points, level and grade, and per operation the answers "
           "and the percent correct in time";
    if (first > 0 || last < count) {
        out += " (learners ";
        append_decimal(out, first + 1);
        out += " to ";
        append_decimal(out, last);
        out += " of ";
        append_decimal(out, count);
        out += ")";
    }
    out += "</caption><colgroup><col class=\"name\"><col class=\"src\"><col class=\"pts\"><col class=\"lvl\">"
           "<col class=\"grd\"><col span=\"6\"></colgroup><thead><tr><th rowspan=\"2\" scope=\"col\">Learner</th>"
           "<th rowspan=\"2\" scope=\"col\">Source</th><th rowspan=\"2\" scope=\"col\" class=\"n\">Points</th>"
           "<th rowspan=\"2\" scope=\"col\">Level</th><th rowspan=\"2\" scope=\"col\">Grade</th>"
           "<th colspan=\"6\" scope=\"colgroup\">Answers, and % correct in time</th></tr><tr>";
    for (const char* name : operation_names) {
        out += "<th scope=\"col\" class=\"n\">";
        out += name;
        out += "</th>";
    }
    out += "</tr></thead><tbody>\n";
}

void class_section(std::string& out, const class_data& data)
{
    out += "<section class=\"overview\" aria-labelledby=\"class\"><h2 id=\"class\">Class</h2>\n";
    open_wide(out, "class");
    size_t count = data.learners.size();
    if (count == 0) {
        class_table_head(out, 0, 0, 0);
        out += "<tr><td colspan=\"11\" class=\"none\">These files hold no learners.</td></tr>\n</tbody></table>";
    }
    for (size_t first = 0; first < count; first += rows_per_block) {
        size_t last = std::min(count, first + rows_per_block);
        out += "<div class=\"rows\">";
        class_table_head(out, first, last, count);
        for (size_t n = first; n < last; n++)
            class_row(out, data, data.learners[n], n);
        out += "</tbody></table></div>\n";
    }
    out += "</div></section>\n";
}

// The boxes of the levels below the learner's full, and the learner's own level filled as far as
// the grade has come; its text says the same in words.
void level_meter(std::string& out, uint32_t points)
{
    uint32_t measure = grade_measure(points);
    uint32_t level = level_number(points);
    uint32_t filled = level * 21 + (measure >= 100 ? 19 : measure * 19 / 100);
    out += "<svg width=\"146\" height=\"14\" role=\"img\" aria-label=\"";
    out += level_of(points).text;
    out += ", ";
    out += grade_text(points);
    if (level < 6) {
        out += ": ";
        append_decimal(out, measure);
        out += "% of the way to Level ";
        append_decimal(out, level + 1);
    } else {
        out += ": the top level";
    }
    out += "\"><rect x=\"1\" y=\"1\" height=\"12\" fill=\"#2f7d32\" width=\"";
    append_decimal(out, filled);
    out += "\"/><use href=\"#meter\"/></svg>";
}

// One box of the grid: the range, correct / answered (percent), and the points or "Not enough data".
void grid_cell(std::string& out, uint32_t k, uint32_t i, const range_score& s)
{
    char cell[160];
    char* end = cell + sizeof cell;
    char* at = put_text(cell, "<td class=\"");
    at = put_text(at, s.enough_data ? shade(s.percent) : "nd");
    at = put_text(at, "\"><b>");
    at = put_text(at, range_of(k, i).label);
    at = put_text(at, "</b>");
    at = put_figures(at, end, s);
    at = put_text(at, "<br>");
    if (s.enough_data) {
        at = put_number(at, end, s.points);
        at = put_text(at, " points</td>");
    } else {
        at = put_text(at, "Not enough data</td>");
    }
    out.append(cell, at);
}

// The parts of a learner's page, each standing alone for a parent when printed. A further part
// is one more function in the list in learner_page.
void learner_heading(std::string& out, const class_data& data, const learner& l, size_t index)
{
    learner_id(out, "<h3 id=\"h", index);
    out += "\">";
    append_name(out, l);
    out += " ";
    append_source(out, data, l);
    out += "</h3><p class=\"made\">Sumtrail class report, ";
    append_html(out, data.made_at);
    out += "</p>";
}

void learner_level(std::string& out, const class_data&, const learner& l, size_t)
{
    out += "<p class=\"sum\"><b>";
    append_decimal(out, l.score.total);
    out += " points</b><span>";
    out += level_of(l.score.total).text;
    out += ", ";
    out += grade_text(l.score.total);
    out += "</span>";
    level_meter(out, l.score.total);
    out += "</p>\n";
}

void learner_grid(std::string& out, const class_data&, const learner& l, size_t index)
{
    std::string heading;
    learner_id(heading, "h", index);
    open_wide(out, heading);
    out += "<table class=\"grid\"><caption>Answers correct in time / all answers (percent), and points, by operation "
           "and range</caption>";
    for (uint32_t k = 0; k < operation_count; k++) {
        out += "<tr><th scope=\"row\">";
        out += operation_names[k];
        out += "</th>";
        for (uint32_t i = 0; i < range_count; i++)
            grid_cell(out, k, i, l.score.ranges[k][i]);
        out += "</tr>";
    }
    out += "</table></div>\n";
}

void learner_notes(std::string& out, const class_data&, const learner& l, size_t)
{
    if (l.notes_utf8.empty()) {
        out += "<div class=\"notes none\">No notes</div>";
        return;
    }
    out += "<div class=\"notes\">";
    append_html(out, l.notes_utf8);
    out += "</div>";
}

// Seconds with one decimal: 2310 ms reads "2.3 s".
void append_seconds(std::string& out, uint32_t ms)
{
    append_decimal(out, ms / 1000);
    out += ".";
    append_decimal(out, ms / 100 % 10);
    out += " s";
}

// From the answer log: the facts to practise next, each as it was shown, with its best time and
// the answers typed wrongly.
void learner_practice(std::string& out, const class_data&, const learner& l, size_t index)
{
    if (l.id == 0)
        return; // no answer of this learner is in a log yet
    learner_id(out, "<h4 id=\"p", index);
    out += "\">Practise next</h4>";
    if (l.practise.empty()) {
        out += "<p class=\"practise none\">Nothing yet: every fact met so far was answered right within 3 s.</p>\n";
        return;
    }
    out += "<ul class=\"practise\">";
    for (const fact_summary& f : l.practise) {
        out += "<li><b>";
        append_html(out, f.shown);
        out += "</b>: ";
        if (f.best_ms == 0) {
            out += "never right yet";
        } else {
            out += "best ";
            append_seconds(out, f.best_ms);
        }
        if (!f.wrongly.empty()) {
            out += "; answered ";
            for (size_t i = 0; i < f.wrongly.size(); i++) {
                if (i > 0)
                    out += ", ";
                append_html(out, f.wrongly[i]);
            }
        }
        out += "</li>";
    }
    out += "</ul>\n";
}

void learner_page(std::string& out, const class_data& data, const learner& l, size_t index)
{
    using part = void (*)(std::string&, const class_data&, const learner&, size_t);
    static const part parts[] = {learner_heading, learner_level, learner_grid, learner_practice,
                                 learner_notes,   learner_weeks, learner_fact_grids};
    learner_id(out, "<article class=\"learner\" id=\"", index);
    learner_id(out, "\" aria-labelledby=\"h", index);
    out += "\">";
    for (part p : parts)
        p(out, data, l, index);
    out += "</article>\n";
}

void files_section(std::string& out, const class_data& data)
{
    out += "<section class=\"files\" aria-labelledby=\"files\"><h2 id=\"files\">Files</h2>\n";
    open_wide(out, "files");
    out += "<table class=\"files\"><caption>The learners' files this report was made from</caption>"
           "<thead><tr><th scope=\"col\">Source</th><th scope=\"col\">File</th><th scope=\"col\">Learners</th></tr>"
           "</thead><tbody>\n";
    for (const source_file& s : data.sources) {
        out += s.problem.empty() ? "<tr><td>" : "<tr class=\"bad\"><td>";
        append_html(out, s.label);
        out += "</td><td>";
        append_html(out, s.shown);
        out += "</td><td>";
        if (s.problem.empty()) {
            append_decimal(out, s.learners);
            if (!s.log_note.empty()) {
                out += "; ";
                append_html(out, s.log_note);
            }
        } else {
            out += "Not used: ";
            append_html(out, s.problem);
        }
        out += "</td></tr>\n";
    }
    out += "</tbody></table></div></section>\n";
}

} // namespace

std::string html_page(const class_data& data)
{
    std::string out;
    out.reserve(16384 + data.learners.size() * 3584);
    open_page(out, data);
    attention_section(out, data);
    missed_section(out, data);
    key_section(out);
    class_section(out, data);
    out += "<section class=\"learners\" aria-labelledby=\"learners\"><h2 id=\"learners\">Learners</h2>\n";
    for (size_t first = 0; first < data.learners.size(); first += pages_per_block) {
        out += "<div class=\"pages waiting\"><noscript>";
        for (size_t n = first; n < std::min(data.learners.size(), first + pages_per_block); n++)
            learner_page(out, data, data.learners[n], n);
        out += "</noscript></div>\n";
    }
    out += "</section>\n";
    files_section(out, data);
    out += "</main>\n";
    out += pages_on_demand;
    out += "</body>\n</html>\n";
    return out;
}
