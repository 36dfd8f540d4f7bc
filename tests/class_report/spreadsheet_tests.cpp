// The CSV tables as spreadsheets read them: text that looks like a formula stays text, range labels stay labels, numbers stay numbers.
#include "class_report/csv_reader.h"
#include "class_report/learner_tables.h"
#include "class_report/tool_run.h"
#include "store/fact_log.h"
#include "support/common/test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// Names and notes that a spreadsheet would run, or read as something other than text.
const struct {
    // The risky text written into the learner's name or notes.
    const char* text;  // as stored, Windows-1252
    // What the CSV reader must give back: an apostrophe only before a leading =, +, -, @, tab or
    // carriage return, so "Ann = top" comes back unchanged.
    const char* field; // the field read back: the same text behind an apostrophe where needed
} risky[] = {
    {"=1+1", "'=1+1"},
    {"+", "'+"},
    {"-5", "'-5"},
    {"@SUM(A1:A9)", "'@SUM(A1:A9)"},
    {"\tTabbed", "'\tTabbed"},
    {"\rReturned", "'\rReturned"},
    {"=HYPERLINK(\"http://x\",\"y\")", "'=HYPERLINK(\"http://x\",\"y\")"},
    {"Ann = top", "Ann = top"},
};

// Two learners per risky text: one with the text as notes under a plain name, one with it as name
// and empty notes, so each text is checked in both columns.
std::vector<crafted_learner> risky_class()
{
    std::vector<crafted_learner> learners;
    for (const auto& r : risky) {
        crafted_learner l;
        l.name = std::string("Name ") + std::to_string(learners.size()); // notes carry the risky text
        l.notes = r.text;
        // Gives every learner an Add 1-to-10 figure of 20 answered, 15 right, and a Squ figure of
        // 5 of 5, which the range-table checks below expect back.
        l.words[0][0] = word_of(20, 15);
        l.words[5][2] = word_of(5, 5);
        // Ids run 1, 2, 3, … in push order, matching the ids the answer log uses, so every learner
        // has facts.
        l.id = static_cast<uint32_t>(learners.size() + 1);
        learners.push_back(l);
        crafted_learner named = l;
        named.name = r.text; // and names too
        named.notes = "";
        named.id = static_cast<uint32_t>(learners.size() + 1);
        learners.push_back(named);
    }
    return learners;
}

// Every learner's answers in the log: 12 - 7 right in time, the square of 12 typed wrongly as 0140.
std::vector<uint8_t> risky_log(size_t learners)
{
    // A 16-byte log header followed by 40-byte records, two per learner id from 1 to the count
    // given.
    std::vector<uint8_t> bytes = {'S', 'U', 'T', 'R', 'F', 'A', 'C', 'T', 1, 0, 0, 0, 40, 0, 0, 0};
    for (uint32_t id = 1; id <= learners; id++) {
        // The subtraction answer; facts[1] below expects "12 - 7", known but slow, with 1200 ms as
        // best and last time.
        fact_answer sub{id, 20157, 1, 0, false, verdict_in_time, false, 12, 7, 5, 1, 5, 1200};
        // The wrong square; facts[2] expects "0140" as the last wrong answer, text a spreadsheet
        // must not turn into the number 140.
        fact_answer squ{id, 20157, 5, 0, false, verdict_wrong, false, 12, 0, 140, 4, 144, 5000};
        for (const fact_answer& f : {sub, squ}) {
            uint8_t record[fact_record_size];
            encode_fact(f, record);
            bytes.insert(bytes.end(), record, record + sizeof record);
        }
    }
    return bytes;
}

std::vector<csv_row> read_table(const std::string& path)
{
    std::vector<uint8_t> bytes = read_bytes(path);
    std::string text(bytes.begin(), bytes.end());
    std::vector<csv_row> rows;
    // The first three bytes are dropped before parsing; a file of three bytes or fewer fails the
    // check and gives no rows.
    EXPECT_TRUE(text.size() > 3 && read_csv(text.substr(3), &rows)) << path;
    return rows;
}

// SetUp writes the class file and its log, then runs the tool once with --csv; the tests expect
// class.csv, class-learners.csv and class-facts.csv beside each other afterwards.
class Spreadsheet : public ::testing::Test {
protected:
    test_folder folder;
    std::string table = folder.path("SUTR.lbf"), csv = folder.path("class.csv"),
                learners_csv = folder.path("class-learners.csv"), facts_csv = folder.path("class-facts.csv");

    void SetUp() override
    {
        ASSERT_TRUE(write_bytes(table, learners_file_bytes(risky_class())));
        // The log lives beside the class file, under its name plus " facts", and covers all 2 × 8
        // learner ids.
        ASSERT_TRUE(write_bytes(table + " facts", risky_log(2 * std::size(risky))));
        tool_result run = run_tool({"--csv", native(csv), native(table)});
        ASSERT_EQ(run.exit_code, 0) << run.err;
    }
};

} // namespace

// Read back by an RFC 4180 reader, every risky text is the learner's own behind one apostrophe,
// and the range table's numeric columns hold numbers or nothing.
TEST_F(Spreadsheet, RiskyTextIsQuotedBehindAnApostropheAndNumbersStayNumbers)
{
    std::vector<csv_row> learners = read_table(learners_csv), ranges = read_table(csv);
    // A header row plus one row per learner; column 0 is the name and column 5 the notes.
    ASSERT_EQ(learners.size(), 1 + 2 * std::size(risky));
    std::map<std::string, int> names, notes;
    for (size_t n = 1; n < learners.size(); n++) {
        ASSERT_EQ(learners[n].size(), 6u);
        names[learners[n][0]]++;
        notes[learners[n][5]]++;
    }
    for (const auto& r : risky) {
        // Each expected field must appear exactly once as a name and once as a note; the neutral
        // "Name k" names and empty notes cannot collide with it.
        EXPECT_EQ(names[r.field], 1) << "a name " << r.text;
        EXPECT_EQ(notes[r.field], 1) << "a note " << r.text;
    }

    ASSERT_EQ(ranges[0], (csv_row{"learner", "source", "operation", "range", "answered", "correct in time", "percent",
                                  "enough data", "points"}));
    std::map<std::string, int> labels;
    for (size_t n = 1; n < ranges.size(); n++) {
        const csv_row& row = ranges[n];
        ASSERT_EQ(row.size(), 9u);
        labels[row[3]]++;
        for (size_t column : {4, 5, 6, 8}) {
            // Answered, correct, percent and points hold digits only; only points (column 8) may
            // be empty.
            EXPECT_EQ(row[column].find_first_not_of("0123456789"), std::string::npos) << row[column];
            EXPECT_TRUE(!row[column].empty() || column == 8) << n;
        }
        EXPECT_TRUE(row[7] == "yes" || row[7] == "no") << row[7];
        // Points are empty exactly when enough data is "no".
        EXPECT_EQ(row[8].empty(), row[7] == "no") << "points only with enough data";
    }
    // 14 distinct labels across all learners, all of which must appear, none read as a date.
    EXPECT_EQ(labels.size(), 14u) << "seven labels of each family";
    for (const char* label : {"1 to 10", "2 to 9", "11 to 20", "1 to 20", "2 to 20", "10 to 99", "101 to 999", "2 to 12",
                              "13 to 24", "2 to 24", "25 to 50", "51 to 99", "2 to 99", "100 to 999"})
        EXPECT_GT(labels[label], 0) << label;
    // The first learner's first range row: Add 1 to 10 with 20 answered and 15 right gives 75
    // percent.
    const csv_row& add = ranges[1];
    EXPECT_EQ(csv_row(add.begin() + 2, add.end()), (csv_row{"Add", "1 to 10", "20", "15", "75", "yes", "0"}));
    // 42 range rows per learner, 7 per operation: index 1 + 5 × 7 + 2 = 38 is the first learner's
    // Squ third range, whose 5 answers are too few for points.
    const csv_row& squ = ranges[1 + 5 * 7 + 2];
    EXPECT_EQ(csv_row(squ.begin() + 2, squ.end()), (csv_row{"Squ", "2 to 24", "5", "5", "100", "no", ""}));

    // A line per learner and fact, the learner named as in the other tables.
    std::vector<csv_row> facts = read_table(facts_csv);
    // Two facts per learner: 1 header + 2 × 2 × 8 = 33 rows.
    ASSERT_EQ(facts.size(), 1 + 2 * 2 * std::size(risky));
    EXPECT_EQ(facts[0], (csv_row{"learner", "source", "fact", "operation", "tries", "wrong", "in time", "best time (ms)",
                                 "last time (ms)", "state", "last wrong answer"}));
    std::map<std::string, int> fact_names;
    for (size_t n = 1; n < facts.size(); n++)
        fact_names[facts[n][0]]++;
    for (const auto& r : risky)
        EXPECT_EQ(fact_names[r.field], 2) << "a name " << r.text;
    EXPECT_EQ(csv_row(facts[1].begin() + 2, facts[1].end()),
              (csv_row{"12 - 7", "Sub", "1", "0", "1", "1200", "1200", "known but slow", ""}));
    // "12\xc2\xb2" is "12" followed by the UTF-8 superscript two.
    EXPECT_EQ(csv_row(facts[2].begin() + 2, facts[2].end()),
              (csv_row{"12\xc2\xb2", "Squ", "1", "1", "0", "", "5000", "not known", "0140"}));
}

#ifndef _WIN32

namespace {

// One cell of the converted sheet, as read from its XML.
struct sheet_cell {
    std::string type; // office:value-type: string, float, date, ...; empty for an empty cell
    bool formula = false;
    std::string text; // what the cell shows
};

// Finds ` name="` in one tag and returns the value up to the next quote; a missing attribute and
// an empty value both give "".
std::string attribute(const std::string& tag, const std::string& name)
{
    size_t at = tag.find(" " + name + "=\"");
    if (at == std::string::npos)
        return std::string();
    // Steps past the leading space, the '=' and the opening quote: name.size() + 3.
    at += name.size() + 3;
    return tag.substr(at, tag.find('"', at) - at);
}

// Replaces &amp;, &lt;, &gt; and &quot;; any other entity becomes an apostrophe.
std::string decoded(std::string xml)
{
    std::string out;
    for (size_t i = 0; i < xml.size();) {
        if (xml[i] != '&') {
            out += xml[i++];
            continue;
        }
        size_t end = xml.find(';', i);
        std::string entity = xml.substr(i + 1, end - i - 1);
        out += entity == "amp" ? "&" : entity == "lt" ? "<" : entity == "gt" ? ">" : entity == "quot" ? "\"" : "'";
        i = end + 1;
    }
    return out;
}

// The cells of the first sheet of a flat OpenDocument spreadsheet, row by row.
std::vector<std::vector<sheet_cell>> sheet_rows(const std::string& xml)
{
    std::vector<std::vector<sheet_cell>> rows;
    // Each row start is scanned for cells up to that row's closing tag.
    for (size_t row = xml.find("<table:table-row"); row != std::string::npos; row = xml.find("<table:table-row", row + 1)) {
        size_t row_end = xml.find("</table:table-row>", row);
        std::vector<sheet_cell>& cells = rows.emplace_back();
        for (size_t cell = xml.find("<table:table-cell", row); cell < row_end; cell = xml.find("<table:table-cell", cell + 1)) {
            size_t tag_end = xml.find('>', cell);
            std::string tag = xml.substr(cell, tag_end - cell + 1);
            sheet_cell c;
            c.type = attribute(tag, "office:value-type");
            c.formula = !attribute(tag, "table:formula").empty();
            // A self-closing cell tag has no content, so its text stays empty.
            if (tag.back() == '>' && tag[tag.size() - 2] != '/') {
                size_t cell_end = xml.find("</table:table-cell>", tag_end);
                std::string inner = xml.substr(tag_end + 1, cell_end - tag_end - 1);
                // Several paragraphs in one cell are joined with newlines; 8 is the length of
                // "<text:p>".
                for (size_t p = inner.find("<text:p>"); p != std::string::npos; p = inner.find("<text:p>", p + 1)) {
                    size_t p_end = inner.find("</text:p>", p);
                    if (!c.text.empty())
                        c.text += '\n';
                    c.text += decoded(inner.substr(p + 8, p_end - p - 8));
                }
            }
            std::string repeated = attribute(tag, "table:number-columns-repeated");
            int times = repeated.empty() ? 1 : std::atoi(repeated.c_str());
            // Repeated columns are expanded, at most 64 copies, so a long run of repeated cells
            // adds at most 64 entries.
            for (int i = 0; i < times && i < 64; i++)
                cells.push_back(c);
        }
    }
    return rows;
}

} // namespace

// Opened in LibreOffice Calc with formulas evaluated, special numbers detected and Dutch settings
// (where "1-10" is the first of October), no cell is a formula, no range a date, and the
// numbers are numbers.
TEST_F(Spreadsheet, LibreOfficeRunsNoFormulaAndMakesNoDate)
{
    const char* soffice = "/usr/bin/soffice";
    // Passes if either binary exists, but the runs below always call /usr/bin/soffice.
    ASSERT_FALSE(read_bytes(soffice).empty() && read_bytes("/usr/bin/libreoffice").empty())
        << "libreoffice-calc-nogui is needed: run scripts/bootstrap";
    // A fresh profile folder per run, so no existing user settings change how the CSVs are read.
    test_folder profile;
    for (const std::string& path : {csv, learners_csv, facts_csv}) {
        // Comma, double quote, UTF-8, from line 1, Dutch, detect special numbers, evaluate formulas.
        tool_result run = run_tool({"-env:UserInstallation=file://" + native(profile.dir()), "--headless",
                                    "--infilter=CSV:44,34,76,1,,1043,false,true,false,false,false,-1,true",
                                    "--convert-to", "fods", "--outdir", native(folder.dir()), native(path)},
                                   "", soffice);
        ASSERT_EQ(run.exit_code, 0) << run.err;
    }
    // The converted sheets keep each CSV's base name, with the fods extension.
    std::vector<uint8_t> bytes = read_bytes(folder.path("class.fods"));
    auto ranges = sheet_rows(std::string(bytes.begin(), bytes.end()));
    bytes = read_bytes(folder.path("class-learners.fods"));
    auto learners = sheet_rows(std::string(bytes.begin(), bytes.end()));
    bytes = read_bytes(folder.path("class-facts.fods"));
    auto facts = sheet_rows(std::string(bytes.begin(), bytes.end()));
    // 16 learners × 42 range rows plus the header.
    ASSERT_EQ(ranges.size(), 1 + 2 * std::size(risky) * 42);
    ASSERT_EQ(facts.size(), 1 + 2 * 2 * std::size(risky));
    ASSERT_EQ(learners.size(), 1 + 2 * std::size(risky));

    for (const auto* rows : {&ranges, &learners, &facts})
        for (size_t n = 0; n < rows->size(); n++)
            for (size_t k = 0; k < (*rows)[n].size(); k++) {
                const sheet_cell& c = (*rows)[n][k];
                EXPECT_FALSE(c.formula) << "row " << n + 1 << " column " << k + 1 << ": " << c.text;
                // Only string, float or no type is allowed; a date, percentage or other detected
                // type fails here.
                EXPECT_TRUE(c.type.empty() || c.type == "string" || c.type == "float")
                    << "row " << n + 1 << " column " << k + 1 << " is a " << c.type << ": " << c.text;
            }
    for (size_t n = 1; n < ranges.size(); n++) {
        const std::vector<sheet_cell>& row = ranges[n];
        ASSERT_GE(row.size(), 8u);
        // A range label must stay a string and keep " to ", so "1 to 10" is not read as a date.
        EXPECT_EQ(row[3].type, "string") << "range " << row[3].text;
        EXPECT_NE(row[3].text.find(" to "), std::string::npos) << row[3].text;
        for (size_t column : {4, 5, 6})
            EXPECT_EQ(row[column].type, "float") << row[column].text;
        // An empty points cell may leave the row shorter than nine cells, hence the size check.
        EXPECT_EQ(row.size() > 8 && row[8].type == "float", row[7].text == "yes") << "points are numbers or empty";
    }
    for (size_t n = 1; n < facts.size(); n++) {
        const std::vector<sheet_cell>& row = facts[n];
        ASSERT_GE(row.size(), 10u);
        // The fact, such as "12 - 7", must stay text rather than become a subtraction result or a
        // date.
        EXPECT_EQ(row[2].type, "string") << "the fact " << row[2].text;
        // Tries, wrong, in time and last time must be numbers; best time (column 7) may be empty.
        for (size_t column : {4, 5, 6, 8})
            EXPECT_EQ(row[column].type, "float") << row[column].text;
        EXPECT_EQ(row[9].type, "string") << row[9].text;
    }
    std::map<std::string, int> shown;
    for (size_t n = 1; n < learners.size(); n++) {
        // Column 2 of the learners table is the total points, which must be a number.
        EXPECT_EQ(learners[n][2].type, "float") << "total points " << learners[n][2].text;
        shown[learners[n][0].text]++;
    }
    // The apostrophe is shown, so a reader sees that the text was the learner's own.
    for (const char* name : {"'=1+1", "'+", "'-5", "'@SUM(A1:A9)", "Ann = top"})
        EXPECT_EQ(shown[name], 1) << name;
}

#endif
