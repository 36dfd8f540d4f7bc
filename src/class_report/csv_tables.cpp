// Writes the per-range, the per-learner and the per-fact CSV tables of a class report.
#include "class_report/csv_tables.h"

#include "class_report/code_page.h"
#include "class_report/practice.h"
#include "quiz/modes.h"
#include "report/levels.h"
#include "text/text.h"

namespace {

// The UTF-8 byte-order mark that begins each of the three tables.
constexpr char byte_order_mark[] = "\xEF\xBB\xBF";

// The learner and source fields with the comma after them, the same on all of a learner's lines.
std::string learner_fields(const class_data& data, const learner& l)
{
    // Built once per learner and repeated on each of its lines; the source label is found through
    // the learner's index into data.sources.
    std::string fields;
    append_csv(fields, l.name_utf8);
    fields += ',';
    append_csv(fields, data.sources[l.source].label);
    fields += ',';
    return fields;
}

// Writes n into the space left before end and returns the position just after its digits, by
// adding what number_text reports it wrote.
char* put_number(char* at, char* end, uint32_t n) { return at + number_text(at, static_cast<size_t>(end - at), n); }

char* put_text(char* at, const char* text)
{
    // Copies up to, but not including, the terminating zero, so later pieces continue the line.
    while (*text)
        *at++ = *text++;
    return at;
}

// The figures of one pair and the line's end, as "11,10,90,yes,1" or "5,5,100,no,".
void append_figures(std::string& out, const range_score& s)
{
    // The longest line is 10 + 1 + 10 + 1 + 10 digits and commas, ",yes," (5), 10 more digits and
    // CR LF (2): 49 bytes, within 80.
    char line[80];
    char* end = line + sizeof line;
    char* at = put_number(line, end, s.answered);
    *at++ = ',';
    at = put_number(at, end, s.correct);
    *at++ = ',';
    at = put_number(at, end, s.percent);
    // Without enough data the line ends ",no," and the points field is left empty.
    if (s.enough_data) {
        at = put_text(at, ",yes,");
        at = put_number(at, end, s.points);
    } else {
        at = put_text(at, ",no,");
    }
    at = put_text(at, "\r\n");
    out.append(line, at);
}

} // namespace

std::string csv_range_label(const char* label)
{
    std::string out;
    // Every hyphen is replaced, not only the first.
    for (const char* c = label; *c; c++)
        out += *c == '-' ? std::string(" to ") : std::string(1, *c);
    return out;
}

std::string ranges_csv(const class_data& data)
{
    // The operation and range fields are the same for every learner, so they are built once here
    // and reused on each learner's lines.
    std::string pairs[operation_count][range_count];
    for (uint32_t k = 0; k < operation_count; k++)
        for (uint32_t i = 0; i < range_count; i++) {
            append_csv(pairs[k][i], operation_names[k]);
            pairs[k][i] += ',';
            append_csv(pairs[k][i], csv_range_label(range_of(k, i).label));
            pairs[k][i] += ',';
        }
    std::string out = byte_order_mark;
    out += "learner,source,operation,range,answered,correct in time,percent,enough data,points\r\n";
    // A guess of 64 bytes for each line about to be written, to avoid growing the string
    // repeatedly.
    out.reserve(out.size() + data.learners.size() * operation_count * range_count * 64);
    // Lines go learner by learner, then operation, then range, in the order of data.learners.
    for (const learner& l : data.learners) {
        std::string fields = learner_fields(data, l);
        for (uint32_t k = 0; k < operation_count; k++)
            for (uint32_t i = 0; i < range_count; i++) {
                out += fields;
                out += pairs[k][i];
                append_figures(out, l.score.ranges[k][i]);
            }
    }
    return out;
}

std::string learners_csv(const class_data& data)
{
    std::string out = byte_order_mark;
    out += "learner,source,total points,level,grade,notes\r\n";
    for (const learner& l : data.learners) {
        out += learner_fields(data, l);
        // The total is a number and is written bare; level, grade and notes are text and go
        // through append_csv.
        append_decimal(out, l.score.total);
        out += ',';
        append_csv(out, level_of(l.score.total).text);
        out += ',';
        append_csv(out, grade_text(l.score.total));
        out += ',';
        append_csv(out, l.notes_utf8);
        out += "\r\n";
    }
    return out;
}

std::string facts_csv(const class_data& data)
{
    std::string out = byte_order_mark;
    out += "learner,source,fact,operation,tries,wrong,in time,best time (ms),last time (ms),state,last wrong answer\r\n";
    for (const learner& l : data.learners) {
        // A learner with no facts writes no lines here, though it still has lines in the other two
        // tables.
        if (l.facts.empty())
            continue;
        std::string fields = learner_fields(data, l);
        for (const fact_tally& t : l.facts) {
            out += fields;
            std::string shown = shown_problem(t);
            // Squares get the UTF-8 superscript two appended after the shown number.
            append_csv(out, t.operation == operation_squ ? shown + "\xC2\xB2" : shown);
            out += ',';
            // An operation outside the known ones gets an empty field rather than a name.
            append_csv(out, t.operation < operation_count ? operation_names[t.operation] : "");
            for (uint32_t n : {t.tries, t.wrong, t.in_time}) {
                out += ',';
                append_decimal(out, n);
            }
            out += ',';
            // A best time of 0 marks a fact never answered right, and leaves the field empty.
            if (t.best_ms != 0)
                append_decimal(out, t.best_ms);
            out += ',';
            append_decimal(out, t.last_ms);
            out += ',';
            append_csv(out, state_words(state_of(&t)));
            out += ',';
            // The stored digit count keeps leading zeros as typed; with no wrong answer the field
            // is empty.
            if (t.last_wrong_digits > 0)
                out += as_typed(t.last_wrong, t.last_wrong_digits);
            out += "\r\n";
        }
    }
    return out;
}
