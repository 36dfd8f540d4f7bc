// Writes the per-range and the per-learner CSV tables of a class report.
#include "class_report/csv_tables.h"

#include "class_report/code_page.h"
#include "quiz/modes.h"
#include "report/levels.h"

namespace {

constexpr char byte_order_mark[] = "\xEF\xBB\xBF";

void append_learner(std::string& out, const class_data& data, const learner& l)
{
    append_csv(out, l.name_utf8);
    out += ',';
    append_csv(out, data.sources[l.source].label);
}

void append_range_line(std::string& out, uint32_t k, uint32_t i, const range_score& s)
{
    out += ',';
    out += operation_names[k];
    out += ',';
    out += range_of(k, i).label;
    out += ',';
    append_decimal(out, s.answered);
    out += ',';
    append_decimal(out, s.correct);
    out += ',';
    append_decimal(out, s.percent);
    out += ',';
    if (s.enough_data)
        append_decimal(out, s.points);
    else
        out += "Not enough data";
    out += "\r\n";
}

} // namespace

std::string ranges_csv(const class_data& data)
{
    std::string out = byte_order_mark;
    out += "learner,source,operation,range,answered,correct in time,percent,points\r\n";
    out.reserve(data.learners.size() * operation_count * range_count * 48 + out.size());
    for (const learner& l : data.learners)
        for (uint32_t k = 0; k < operation_count; k++)
            for (uint32_t i = 0; i < range_count; i++) {
                append_learner(out, data, l);
                append_range_line(out, k, i, l.score.ranges[k][i]);
            }
    return out;
}

std::string learners_csv(const class_data& data)
{
    std::string out = byte_order_mark;
    out += "learner,source,total points,level,grade,notes\r\n";
    for (const learner& l : data.learners) {
        append_learner(out, data, l);
        out += ',';
        append_decimal(out, l.score.total);
        out += ',';
        out += level_of(l.score.total).text;
        out += ',';
        out += grade_text(l.score.total);
        out += ',';
        append_csv(out, l.notes_utf8);
        out += "\r\n";
    }
    return out;
}
