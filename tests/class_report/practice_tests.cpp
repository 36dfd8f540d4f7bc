// What the answer log beside a learners' file gives the report: "Practise next", the grids of facts, the weeks; the facts the class misses most; a log missing, unreadable or missing answers is said.
#include "class_report/html_page.h"
#include "class_report/learners_file.h"
#include "class_report/practice.h"
#include "class_report/learner_tables.h"
#include "store/fact_log.h"
#include "support/common/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

fact_answer answer(uint32_t id, uint8_t operation, uint32_t a, uint32_t b, uint8_t verdict, uint32_t typed,
                   uint8_t digits, uint32_t ms)
{
    fact_answer f{};
    f.learner_id = id;
    f.operation = operation;
    f.a = a;
    f.b = b;
    f.verdict = verdict;
    f.typed = typed;
    f.typed_digits = digits;
    f.ms = ms;
    return f;
}

fact_answer in_range(fact_answer f, uint8_t range)
{
    f.range = range;
    return f;
}

fact_answer slashed(fact_answer f)
{
    f.slash = true;
    return f;
}

fact_answer on_day(fact_answer f, uint32_t day)
{
    f.day = day;
    return f;
}

// A log: the header, the folded records given (a folded log begins with them), then the answers.
std::vector<uint8_t> log_of(const std::vector<fact_answer>& answers, const std::vector<std::vector<uint8_t>>& folded = {})
{
    std::vector<uint8_t> bytes = {'S', 'U', 'T', 'R', 'F', 'A', 'C', 'T', 1, 0, 0, 0, 40, 0, 0, 0};
    for (const std::vector<uint8_t>& record : folded)
        bytes.insert(bytes.end(), record.begin(), record.end());
    for (const fact_answer& f : answers) {
        uint8_t record[fact_record_size];
        encode_fact(f, record);
        bytes.insert(bytes.end(), record, record + sizeof record);
    }
    return bytes;
}

std::vector<uint8_t> week_record(const week_tally& w)
{
    uint8_t record[fact_record_size];
    encode_week(w, record);
    return std::vector<uint8_t>(record, record + sizeof record);
}

std::vector<uint8_t> start_record(const learner_start& s)
{
    uint8_t record[fact_record_size];
    encode_start(s, record);
    return std::vector<uint8_t>(record, record + sizeof record);
}

// A learner with its id in the log, and as many answers of Add 1-10 counted in the file.
crafted_learner with_id(const std::string& name, uint32_t id, uint32_t answered = 0)
{
    crafted_learner l;
    l.name = name;
    l.id = id;
    l.words[0][0] = word_of(answered, 0);
    return l;
}

// The report's page for one learners' file and the log beside it (none when log is null).
std::string report_for(const test_folder& folder, const std::vector<crafted_learner>& learners,
                       const std::vector<uint8_t>* log, std::string* note)
{
    std::string path = folder.path("SUTR.lbf");
    write_bytes(path, learners_file_bytes(learners));
    if (log)
        write_bytes(path + " facts", *log);
    class_data data;
    data.sources.push_back(source_file{});
    data.sources[0].path = path;
    data.sources[0].problem = read_learners_file(path, 0, data.learners);
    *note = data.sources[0].log_note =
        read_practice(data.sources[0], 0, data.learners, &data.most_missed, &data.sources[0].log_read);
    data.any_fact_log = data.sources[0].log_read;
    keep_most_missed(&data.most_missed);
    return html_page(data);
}

// Kip (7) and Lu (9), and the log of the answers given beside them.
std::string page_for(const test_folder& folder, const std::vector<fact_answer>* answers, std::string* note)
{
    std::vector<uint8_t> log = answers ? log_of(*answers) : std::vector<uint8_t>();
    return report_for(folder, {with_id("Kip", 7), with_id("Lu", 9)}, answers ? &log : nullptr, note);
}

// One cell of a grid as written: the n-th (from 1) of the row headed row, in the table of that caption.
std::string cell_at(const std::string& page, const std::string& caption, const std::string& row, size_t n)
{
    size_t table = page.find(">" + caption + ":");
    if (table == std::string::npos)
        return "no grid " + caption;
    size_t at = page.find("<tr><th scope=\"row\">" + row + "</th>", table);
    if (at > page.find("</table>", table))
        return "no row " + row;
    for (size_t i = 0; i < n; i++)
        at = page.find("<td", at + 1);
    return page.substr(at, page.find("</td>", at) + 5 - at);
}

} // namespace

TEST(Practice, TheFactsMostOftenWrongComeFirstAsShownAndAsTyped)
{
    test_folder folder;
    const std::vector<fact_answer> answers = {
        answer(7, 0, 7, 5, verdict_wrong, 13, 2, 3000),   // 7 + 5, answered 13
        answer(7, 2, 6, 7, verdict_slow, 42, 2, 9000),    // 6 X 7, right but slow
        answer(7, 0, 7, 5, verdict_wrong, 130, 4, 4000),  // 7 + 5 again: 0130, as typed
        answer(7, 0, 3, 4, verdict_in_time, 7, 1, 1500),  // 3 + 4: fluent, nothing to practise
        slashed(answer(7, 3, 56, 8, verdict_wrong, 5, 1, 2000)), // 56 / 8, answered 5
        answer(7, 3, 56, 8, verdict_wrong, 6, 3, 2000),   // 56 : 8, the same fact, answered 006
        answer(9, 1, 9, 4, verdict_in_time, 5, 1, 1200),  // Lu: fluent
        answer(4, 0, 7, 5, verdict_wrong, 11, 2, 3000),   // a learner no longer in the file
    };
    std::string note;
    std::string page = page_for(folder, &answers, &note);
    EXPECT_EQ(note, "");
    size_t kip = page.find("Practise next");
    ASSERT_NE(kip, std::string::npos);
    size_t first = page.find("<li><b>7 + 5</b>: never right yet; answered 13, 0130</li>", kip);
    size_t second = page.find("<li><b>56 : 8</b>: never right yet; answered 5, 006</li>", kip);
    size_t third = page.find("<li><b>6 X 7</b>: best 9.0 s</li>", kip);
    EXPECT_NE(first, std::string::npos) << page.substr(kip, 600);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_EQ(page.find("3 + 4"), std::string::npos) << "a fluent fact is not to practise";
    EXPECT_NE(page.find("Nothing yet: every fact met so far was answered right within 3 s.", third),
              std::string::npos)
        << "Lu";

    // For the class: the facts the most learners miss, then the most often.
    size_t missed = page.find("Facts most often missed");
    ASSERT_NE(missed, std::string::npos);
    EXPECT_LT(missed, kip);
    size_t most = page.find("<li><b>7 + 5</b>: missed by 1 learner, 2 times in all</li>", missed);
    size_t next = page.find("<li><b>56 : 8</b>: missed by 1 learner, 2 times in all</li>", missed);
    EXPECT_EQ(page.find("56 / 8"), std::string::npos) << "one fact, as last shown";
    EXPECT_NE(most, std::string::npos);
    EXPECT_LT(most, next);
}

TEST(Practice, AMissingOrUnreadableLogIsSaid)
{
    test_folder folder;
    std::string note;
    std::string page = report_for(folder, {with_id("Kip", 0, 12)}, nullptr, &note);
    EXPECT_EQ(note, "no answer log beside it");
    EXPECT_NE(page.find("no answer log beside it"), std::string::npos);
    EXPECT_EQ(page.find("Facts most often missed"), std::string::npos) << "no list without a log";
    page_for(folder, nullptr, &note);
    EXPECT_EQ(note, "no answer log beside it, though 2 of its learners have answered since answers were first "
                    "logged: it was moved or deleted, or its folder could not be written")
        << "ids are drawn at a learner's first answer after the log began";
    write_bytes(folder.path("SUTR.lbf facts"), {'n', 'o', 't', ' ', 'a', ' ', 'l', 'o', 'g'});
    page_for(folder, nullptr, &note);
    EXPECT_EQ(note, "its answer log could not be read");
}

// The file counts every answer; the log holds those since a learner's start record, or all of them.
TEST(Practice, ALogMissingAnswersIsSaid)
{
    const struct {
        std::vector<crafted_learner> learners;
        std::vector<std::vector<uint8_t>> starts;
        const char* note;
    } cases[] = {
        // Kip: 5 counted before, 3 logged, 10 in the file; Ned: 4 before, 2 logged, 6 in the file.
        {{with_id("Kip", 7, 10), with_id("Ned", 11, 6), with_id("Mo", 0, 10)},
         {start_record({7, 20157, 5}), start_record({11, 20157, 4})},
         "its answer log stopped for a while: answers of 1 learner are not in it"},
        {{with_id("Kip", 7, 8), with_id("Ned", 11, 6)}, {start_record({7, 20157, 5}), start_record({11, 20157, 4})}, ""},
        // Without a start record, only a learner with nothing in the log.
        {{with_id("Kip", 7, 50), with_id("Ned", 11, 6), with_id("Lu", 9, 1)}, {},
         "its answer log stopped for a while: answers of 1 learner are not in it"},
        {{with_id("Kip", 7, 50), with_id("Lu", 9, 1), with_id("Zed", 12, 1)}, {start_record({12, 20157, 0})},
         "its answer log stopped for a while: answers of 2 learners are not in it"},
    };
    const std::vector<fact_answer> answers = {
        answer(7, 0, 3, 4, verdict_in_time, 7, 1, 1500), answer(7, 0, 3, 4, verdict_in_time, 7, 1, 1500),
        answer(7, 0, 3, 5, verdict_wrong, 7, 1, 1500),   answer(11, 2, 3, 4, verdict_slow, 12, 2, 8000),
        answer(11, 2, 3, 4, verdict_in_time, 12, 2, 1500),
    };
    for (const auto& c : cases) {
        test_folder folder;
        std::vector<uint8_t> log = log_of(answers, c.starts);
        std::string note;
        std::string page = report_for(folder, c.learners, &log, &note);
        EXPECT_EQ(note, c.note) << c.learners.size();
        EXPECT_NE(page.find("Facts most often missed"), std::string::npos) << "the log was read";
    }
}

// Each fact of a range practised is a cell at its A (row) and B (column): its state in words and
// shade, answers in time / all answers, best time. A range of more than 400 facts has no grid.
TEST(Facts, GridsShowEachFactsStateAndFigures)
{
    test_folder folder;
    const std::vector<fact_answer> answers = {
        answer(7, 2, 7, 8, verdict_wrong, 54, 2, 3000),   answer(7, 2, 7, 8, verdict_in_time, 56, 2, 2000),
        answer(7, 2, 7, 8, verdict_in_time, 56, 2, 2500), // fluent: right at last, 2 of 3 within 3 s
        answer(7, 2, 6, 7, verdict_in_time, 42, 2, 4000), answer(7, 2, 6, 7, verdict_in_time, 42, 2, 4500),
        answer(7, 2, 3, 4, verdict_in_time, 12, 2, 1000), answer(7, 2, 3, 4, verdict_wrong, 13, 2, 2000),
        answer(7, 2, 9, 9, verdict_slow, 81, 2, 7000),
        answer(7, 1, 12, 7, verdict_in_time, 5, 1, 1200), // (A + B) - A: row 7, column 5
        slashed(answer(7, 3, 56, 8, verdict_wrong, 6, 1, 2000)), answer(7, 3, 56, 8, verdict_wrong, 8, 1, 2000),
        answer(7, 5, 7, 0, verdict_wrong, 48, 2, 5000),                   // Squ 2-12
        in_range(answer(7, 0, 45, 37, verdict_in_time, 82, 2, 3000), 5),  // Add 10-99: 8,100 facts
        in_range(answer(7, 5, 150, 0, verdict_in_time, 22500, 5, 9000), 6), // Squ 100-999: 899 facts
        in_range(answer(7, 0, 1, 1, verdict_in_time, 2, 1, 1000), 3),     // Add 1-20: 400 facts
    };
    std::vector<uint8_t> log = log_of(answers);
    std::string note;
    std::string page = report_for(folder, {with_id("Kip", 7)}, &log, &note);
    const struct {
        const char* grid;
        const char* row;
        size_t column; // from 1
        const char* cell;
    } cells[] = {
        {"Mul 1-10", "7", 8, "<td class=\"f3\"><i>fluent</i>2/3<br>2.0s</td>"},
        {"Mul 1-10", "6", 7, "<td class=\"f2\"><i>known but slow</i>2/2<br>4.0s</td>"},
        {"Mul 1-10", "3", 4, "<td class=\"f1\"><i>not known</i>1/2<br>1.0s</td>"},
        {"Mul 1-10", "9", 9, "<td class=\"f2\"><i>known but slow</i>0/1<br>7.0s</td>"},
        {"Mul 1-10", "2", 2, "<td><i>not yet seen</i></td>"},
        {"Sub 1-10", "7", 5, "<td class=\"f2\"><i>known but slow</i>1/1<br>1.2s</td>"},
        {"Div 1-10", "7", 8, "<td class=\"f1\"><i>not known</i>0/2</td>"},
        {"Squ 2-12", "0", 8, "<td class=\"f1\"><i>not known</i>0/1</td>"},
        {"Squ 2-12", "10", 3, "<td><i>not yet seen</i></td>"},
        {"Squ 2-12", "10", 4, "<td class=\"x\"></td>"},
        {"Add 1-20", "20", 20, "<td><i>not yet seen</i></td>"},
    };
    for (const auto& c : cells)
        EXPECT_EQ(cell_at(page, c.grid, c.row, c.column), c.cell) << c.grid << " row " << c.row << " column " << c.column;
    EXPECT_NE(page.find(">Mul 1-10: A X B, A down and B across (7 X 5 is row 7, column 5)</caption>"), std::string::npos);
    EXPECT_NE(page.find(">Div 1-10: (A X B) : B, A down and B across (35 : 5 is row 7, column 5)</caption>"),
              std::string::npos);
    EXPECT_NE(page.find("its units across (12 is row 10, column 2)</caption>"), std::string::npos)
        << "an example inside the range";
    for (const char* none : {">Add 10-99:", ">Squ 100-999:", ">Add 1-10:", ">Mul 1-20:"})
        EXPECT_EQ(page.find(none), std::string::npos) << none;
    EXPECT_NE(page.find("not known</span>"), std::string::npos) << "the key";
}

// The last 12 weeks up to the latest, skipped weeks with nothing, folded weeks too; earlier ones in a line.
TEST(Facts, WeeksAreCountedByTheirMonday)
{
    test_folder folder;
    const uint32_t monday = 20157; // 2025-03-10
    const std::vector<fact_answer> answers = {
        on_day(answer(7, 0, 3, 4, verdict_in_time, 7, 1, 1500), monday),
        on_day(answer(7, 0, 3, 4, verdict_wrong, 8, 1, 1500), monday + 6),
        on_day(answer(7, 0, 3, 4, verdict_in_time, 7, 1, 1500), monday + 14),
    };
    std::vector<uint8_t> log = log_of(answers, {week_record({7, 20031, 40, 30}), week_record({7, monday, 3, 1})});
    std::string note;
    std::string page = report_for(folder, {with_id("Kip", 7)}, &log, &note);
    size_t table = page.find("Answers week by week</caption>");
    ASSERT_NE(table, std::string::npos);
    std::string weeks = page.substr(table, page.find("</table>", table) - table);
    size_t rows = 0;
    for (size_t at = weeks.find("<tr><th scope=\"row\">"); at != std::string::npos; at = weeks.find("<tr><th", at + 1))
        rows++;
    EXPECT_EQ(rows, 12u);
    for (const char* row : {"<tr><th scope=\"row\">2025-01-06</th><td class=\"n\">0</td><td class=\"n\">0</td></tr>",
                            "<tr><th scope=\"row\">2025-03-10</th><td class=\"n\">5</td><td class=\"n\">2</td></tr>",
                            "<tr><th scope=\"row\">2025-03-17</th><td class=\"n\">0</td><td class=\"n\">0</td></tr>",
                            "<tr><th scope=\"row\">2025-03-24</th><td class=\"n\">1</td><td class=\"n\">1</td></tr>"})
        EXPECT_NE(weeks.find(row), std::string::npos) << row << "\n" << weeks;
    EXPECT_NE(page.find("<p>Before these weeks: 40 answers, 30 in time, in 1 week.</p>"), std::string::npos);
    EXPECT_NE(page.find("<svg class=\"weeks\""), std::string::npos);
}
