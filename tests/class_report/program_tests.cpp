// The built SumtrailReport as a user runs it: files it cannot use, exit codes, merged files, untouched inputs, the page.
#include "class_report/csv_reader.h"
#include "class_report/learner_tables.h"
#include "class_report/tool_run.h"
#include "platform/platform.h"
#include "store/user_table.h"
#include "support/common/test_files.h"
#include "text/text.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "support/win32/program_file.h"

#include <windows.h>
#endif

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The last line on standard error whenever not one named file could be read; it follows the one
// line given to each file, and a run where any file was read never prints it.
constexpr char nothing_read[] = "SumtrailReport: no report made: no learners' file could be read";

// Reads the whole file as raw bytes and keeps them unchanged in a string, so the UTF-8 text and
// any byte-order mark stay as written.
std::string text_of(const std::string& path)
{
    std::vector<uint8_t> bytes = read_bytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The rows of a CSV table the program wrote, without its byte-order mark and header.
std::vector<csv_row> rows_of(const std::string& path)
{
    // The first 3 bytes are skipped as the byte-order mark; a file shorter than that, or text that
    // read_csv rejects, fails the test with the path named.
    std::string text = text_of(path);
    std::vector<csv_row> rows;
    EXPECT_TRUE(text.size() >= 3 && read_csv(text.substr(3), &rows)) << path;
    // The first row is the header; removing it leaves only learners' rows, and an empty table
    // gives an empty vector.
    if (!rows.empty())
        rows.erase(rows.begin());
    return rows;
}

// Counts matches that do not overlap: each search starts after the end of the last match, so "aa"
// is found once in "aaa".
size_t count_of(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        n++;
    return n;
}

// Only words[0][0] is set, which the tests read as Add 1-10, with answered before correct:
// named("Kip", 11, 5) shows on the page as "5 / 11 (45%)". The defaults leave that range with no
// answers.
crafted_learner named(const std::string& name, uint32_t add_answered = 0, uint32_t add_correct = 0)
{
    crafted_learner l;
    l.name = name;
    l.words[0][0] = word_of(add_answered, add_correct);
    return l;
}

// Each learner gets 20 answers with 18 correct in Add 1-10; at 90% over more than 10 answers,
// nobody in such a class needs attention.
std::vector<uint8_t> class_of(std::vector<std::string> names)
{
    std::vector<crafted_learner> learners;
    for (const std::string& n : names)
        learners.push_back(named(n, 20, 18));
    return learners_file_bytes(learners);
}

// Each test gets its own folder; the three output paths lie inside it and are deleted with it.
class Program : public ::testing::Test {
protected:
    test_folder folder;
    // The tool is given only the --csv path; the learners' table appears beside it with
    // "-learners" added, as the dated names in a later test also show.
    std::string html = folder.path("out.htm"), csv = folder.path("out.csv"), learners_csv = folder.path("out-learners.csv");

    // Passes --no-open so that no browser starts, then the input files in the order given;
    // run_tool returns the exit code and both output streams.
    tool_result report(std::vector<std::string> files)
    {
        std::vector<std::string> args = {"--html", native(html), "--csv", native(csv), "--no-open"};
        for (const std::string& f : files)
            args.push_back(native(f));
        return run_tool(args);
    }

    // A failed write is recorded with EXPECT rather than ASSERT, so the test continues and the
    // path is returned either way.
    std::string write_class(const std::string& name, std::vector<std::string> names)
    {
        std::string path = folder.path(name);
        EXPECT_TRUE(write_bytes(path, class_of(names)));
        return path;
    }
};

// A good file changed into a bad one, and the line the program gives it.
struct bad_file {
    const char* name;
    // A plain function pointer; each lambda in bad_files captures nothing and so converts to one.
    std::vector<uint8_t> (*bytes)();
    const char* reason;
};

// Five learners, and so five record slots, which the "one byte short" and "huge count" reasons
// rely on.
std::vector<uint8_t> five() { return class_of({"Ann", "Bo", "Kip", "Nell", "Zed"}); }

// b is taken by value, so the caller's copy stays unchanged and the altered bytes are returned.
std::vector<uint8_t> with_word(std::vector<uint8_t> b, size_t at, uint32_t v)
{
    put_word_at(b, at, v);
    return b;
}

// The expected sizes fit 600 bytes per record slot after 1924 bytes: 5 × 600 + 1924 = 4924 for the
// good five-learner file, and 4294967295 × 600 + 1924 = 2576980378924 for the largest count, so
// the program must work out the needed size without 32-bit wraparound.
const bad_file bad_files[] = {
    {"empty.lbf", [] { return std::vector<uint8_t>(); }, "is empty"},
    {"letter.txt", [] { return std::vector<uint8_t>{'D', 'e', 'a', 'r'}; },
     "is not a Sumtrail learners' file: it does not begin with DATA1000"},
    {"other version.lbf", [] { auto b = five(); b[7] = '1'; return b; },
     "is not a Sumtrail learners' file: it does not begin with DATA1000"},
    {"header cut.lbf", [] { auto b = five(); b.resize(1000); return b; },
     "is cut short: 1000 bytes, too few for its header"},
    {"field table cut.lbf", [] { auto b = five(); b.resize(1500); return b; },
     "is cut short: 1500 bytes, too few for its field table"},
    {"three fields.lbf", [] { return with_word(five(), 1356, 3); },
     "is not a learners' file: its records have 3 fields, not 60"},
    {"name field.lbf", [] { return with_word(five(), 1444 + 8, 12); },
     "is not a learners' file: field 2 is not of the kind a learners' file has"},
    {"one byte short.lbf", [] { auto b = five(); b.pop_back(); return b; },
     "is cut short: 4923 bytes, but its 5 record slots need 4924"},
    {"no slots.lbf", [] { return with_word(five(), 1360, 0); }, "is damaged: its header counts no record slots"},
    {"huge count.lbf", [] { return with_word(five(), 1360, 0xFFFFFFFF); },
     "is cut short: 4924 bytes, but its 4294967295 record slots need 2576980378924"},
};

} // namespace

// Each bad file is run alone, so every run has no readable input, must print that file's line
// followed by nothing_read, and must exit with 2.
TEST_F(Program, EachFileItCannotUseGetsOneLineAndExitCodeTwo)
{
    std::vector<std::string> all;
    for (const bad_file& bad : bad_files) {
        std::string path = folder.path(bad.name);
        ASSERT_TRUE(write_bytes(path, bad.bytes()));
        all.push_back(path);
        tool_result run = report({path});
        EXPECT_EQ(run.exit_code, 2) << bad.name;
        EXPECT_EQ(run.err_lines(), (std::vector<std::string>{native(path) + ": " + bad.reason, nothing_read}));
    }
    // A missing path and a folder given a file's name are run together, to check that each gets
    // its own line, in order, before the single nothing_read.
    std::string missing = folder.path("missing.lbf"), a_folder = folder.path("a folder.lbf");
    ASSERT_TRUE(plat::create_folder(a_folder.c_str()));
    tool_result run = report({missing, a_folder});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err_lines(), (std::vector<std::string>{native(missing) + ": no such file",
                                                          native(a_folder) + ": is a folder, not a file", nothing_read}));
    // read_bytes of the never-created page is empty, so this passes only if no page was written at
    // all.
    EXPECT_TRUE(read_bytes(html).empty()) << "no report without learners";
}

// The same ten bad files, but with one good file among them: one readable file is enough for exit
// code 0, while every bad file still gets its line and nothing_read is not printed.
TEST_F(Program, TheOtherFilesAreStillReported)
{
    std::vector<std::string> files;
    std::vector<std::string> lines;
    for (const bad_file& bad : bad_files) {
        std::string path = folder.path(bad.name);
        ASSERT_TRUE(write_bytes(path, bad.bytes()));
        files.push_back(path);
        lines.push_back(native(path) + ": " + bad.reason);
    }
    // Putting the good file at position 3, among the bad ones, checks that reading goes on both
    // before it and after it.
    files.insert(files.begin() + 3, write_class("SUTR.lbf", {"Ann", "Bo"}));
    tool_result run = report(files);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err_lines(), lines);
    std::vector<csv_row> learners = rows_of(learners_csv);
    ASSERT_EQ(learners.size(), 2u);
    EXPECT_EQ(learners[0][0], "Ann");
    EXPECT_EQ(learners[1][0], "Bo");
    std::string page = text_of(html);
    for (const bad_file& bad : bad_files) {
        std::string reason = bad.reason;
        // The page writes an apostrophe as &#39;, so each expected reason is escaped the same way
        // before it is searched for.
        for (size_t at; (at = reason.find('\'')) != std::string::npos;)
            reason.replace(at, 1, "&#39;");
        EXPECT_NE(page.find("Not used: " + reason), std::string::npos) << bad.name;
    }
    // 10 is the number of entries in bad_files; none of them gives a learner.
    EXPECT_NE(page.find("10 files could not be used"), std::string::npos);
}

#ifdef _WIN32
// The test holds the file open with share_none, so the tool cannot open it at all. That file must
// be named as locked, the other file must still be reported, and the exit code stays 0.
TEST_F(Program, AFileLockedByAnotherProgramIsNamed)
{
    std::string locked = write_class("SUTR.lbf", {"Ann"}), other = write_class("other.lbf", {"Bo"});
    plat::file holder = plat::open_file(locked.c_str(), plat::access_read_write, plat::share_none, plat::open_existing);
    ASSERT_NE(holder, nullptr);
    tool_result run = report({locked, other});
    // The handle is closed before any assertion that could end the test, so the file does not stay
    // locked when the folder is removed.
    plat::close_file(holder);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err_lines(), std::vector<std::string>{locked + ": is locked: another program has it open and lets no "
                                                                  "one else read it"});
    ASSERT_EQ(rows_of(learners_csv).size(), 1u);
    EXPECT_EQ(rows_of(learners_csv)[0][0], "Bo");
}
#endif

// The tool must read a table while another holder keeps it open for writing, and must not take
// that holder's write access away.
TEST_F(Program, ATableSumtrailHoldsOpenIsReadAndLeftToIt)
{
    std::string path = write_class("SUTR.lbf", {"Ann", "Bo", "Kip", "Nell", "Tova"});
    // Held the way Sumtrail holds its table for its whole run: mapped for writing, others may only read.
    auto holder = std::make_unique<store_state>();
    store_state& held = *holder;
    text_copy(held.path, path.c_str());
    held.writable = true;
    // open_store returning 1 is treated as success here; the table is then held open for writing
    // until close_store.
    ASSERT_EQ(open_store(&held), 1);
    tool_result run = report({path});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(rows_of(learners_csv).size(), 5u);
    // The holder can still write while and after the report is made.
    held.scratch_number = word_of(30, 29);
    // After the run, a write through the holder must still succeed, here returning 2.
    EXPECT_EQ(write_field(&held, 0, statistics_field(0, 0)), 2);
    close_store(&held);
    // Reading the file after close_store checks that the holder's value reached the file at the
    // place the test reads, so the report did not block or undo the write.
    EXPECT_EQ(word_in(read_bytes(path), table_record_area + 4 + 364), word_of(30, 29));
}

// The tool must neither change an input file's bytes nor touch its write time, whatever the file
// is named.
TEST_F(Program, InputsAreByteForByteTheSameAfterARun)
{
    std::vector<std::string> inputs = {write_class("SUTR.lbf", {"Ann", "Bo"}), write_class("SUTR.lbf Bak", {"Ann"}),
                                       write_class("copy from the laptop.dat", {"Kip", "Zed"})};
    std::vector<std::vector<uint8_t>> before;
    std::vector<uint64_t> times;
    for (const std::string& path : inputs) {
        before.push_back(read_bytes(path));
        uint64_t t = 0;
        ASSERT_TRUE(plat::file_write_time(path.c_str(), &t));
        times.push_back(t);
    }
    // Without this pause, a write within the same tick of a file system's clock could leave the
    // time unchanged and go unnoticed.
    plat::sleep_ms(1100); // a write now would leave another time
    tool_result run = report(inputs);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    for (size_t i = 0; i < inputs.size(); i++) {
        EXPECT_EQ(read_bytes(inputs[i]), before[i]) << inputs[i];
        uint64_t t = 0;
        ASSERT_TRUE(plat::file_write_time(inputs[i].c_str(), &t));
        EXPECT_EQ(t, times[i]) << inputs[i];
    }
    // 2 + 1 + 2 = 5: the same name in two files gives two rows, not one merged learner.
    EXPECT_EQ(rows_of(learners_csv).size(), 5u);
}

// The same learner name in two rooms must appear twice, each with its own source, while a file
// named twice is read only once.
TEST_F(Program, TwoFilesMergeIntoOneReportWithTheirSources)
{
    ASSERT_TRUE(plat::create_folder(folder.path("Room 4").c_str()));
    ASSERT_TRUE(plat::create_folder(folder.path("Room 7").c_str()));
    std::string room4 = write_class("Room 4\\SUTR.lbf", {"Ann", "Kip", "Zed"});
    std::string room7 = write_class("Room 7\\SUTR.lbf", {"Bo", "Kip"});
    // room4 is given again at the end; the notice about it goes to standard output, not standard
    // error, and the exit code stays 0.
    tool_result run = report({room4, room7, room4});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find(native(room4) + ": named more than once; its learners are reported once"), std::string::npos)
        << run.out;
    std::string r4 = native("Room 4\\SUTR.lbf"), r7 = native("Room 7\\SUTR.lbf");
    // Rows are expected in order of name and then source: the two Kips come out as Room 4 then
    // Room 7, between Bo and Zed.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Ann", r4}, {"Bo", r7}, {"Kip", r4}, {"Kip", r7}, {"Zed", r4}};
    std::vector<csv_row> learners = rows_of(learners_csv);
    ASSERT_EQ(learners.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(learners[i][0], expected[i].first) << i;
        EXPECT_EQ(learners[i][1], expected[i].second) << i;
    }
    std::vector<csv_row> ranges = rows_of(csv);
    // Each learner has 42 rows in the ranges table, so row 3 × 42 = 126 is the first row of the
    // fourth learner, the Kip from Room 7.
    ASSERT_EQ(ranges.size(), 5u * 42);
    EXPECT_EQ(ranges[3 * 42][0], "Kip");
    EXPECT_EQ(ranges[3 * 42][1], r7);

    std::string page = text_of(html);
    EXPECT_EQ(count_of(page, "<article "), 5u);
    EXPECT_EQ(count_of(page, ">Kip</a>"), 2u) << "two rows of the class table";
    EXPECT_NE(page.find(">" + r4 + "</td><td class=\"n\">"), std::string::npos);
    EXPECT_NE(page.find(">" + r7 + "</td><td class=\"n\">"), std::string::npos);
    // The class table and the learners' pages in the tables' order, each Kip with the file.
    std::vector<std::string> rows, pages;
    // Each class-table row starts with a link to a learner's section; the link text is taken up to
    // the next tag.
    for (size_t at = page.find("<tr><th scope=\"row\"><a href=\"#l"); at != std::string::npos;
         at = page.find("<tr><th scope=\"row\"><a href=\"#l", at + 1)) {
        size_t name = page.find('>', page.find("<a ", at)) + 1;
        rows.push_back(page.substr(name, page.find('<', name) - name));
    }
    for (size_t at = page.find("<h3 id=\"h"); at != std::string::npos; at = page.find("<h3 id=\"h", at + 1)) {
        // Each learner section heading holds the name and then a src span; 18 is the length of
        // "<span class=\"src\">", so source starts at the label itself.
        size_t name = page.find('>', at) + 1, source = page.find("<span class=\"src\">", name) + 18;
        pages.push_back(page.substr(name, page.find(" <", name) - name) + " " + page.substr(source, page.find('<', source) - source));
    }
    ASSERT_EQ(rows.size(), expected.size());
    ASSERT_EQ(pages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(rows[i], expected[i].first) << i;
        EXPECT_EQ(pages[i], expected[i].first + " " + expected[i].second) << i;
    }
    EXPECT_NE(page.find("from 2 files &middot; 5 learners"), std::string::npos);
}

// Each mistake must be caught before anything is read or written: exit code 1 and exactly one line
// on standard error.
TEST_F(Program, CommandLineMistakesExitWithOne)
{
    // taken ends in .csv yet holds learners, so it is refused as an output by its content, not by
    // its extension.
    std::string input = write_class("SUTR.lbf", {"Ann"}), taken = write_class("class-learners.csv", {"Bo"});
    std::vector<uint8_t> before = read_bytes(input), before_taken = read_bytes(taken);
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"--bogus", native(input)}, "SumtrailReport: unknown option --bogus (see SumtrailReport --help)"},
        {{native(input), "--html"}, "SumtrailReport: --html needs a file name (see SumtrailReport --help)"},
        {{"--html", native(input), native(input)},
         "SumtrailReport: " + native(input) + " is a learners' file; the report never writes over one (see "
                                              "SumtrailReport --help)"},
        {{"--csv", native(folder.path("class.csv")), native(input), native(taken)},
         "SumtrailReport: " + native(taken) + " is a learners' file; the report never writes over one (see "
                                              "SumtrailReport --help)"},
        {{"--html", native(html), "--csv", native(html), native(input)},
         "SumtrailReport: " + native(html) + " is named for two outputs (see SumtrailReport --help)"},
    };
    for (const auto& c : cases) {
        tool_result run = run_tool(c.args);
        EXPECT_EQ(run.exit_code, 1) << c.line;
        EXPECT_EQ(run.err_lines(), std::vector<std::string>{c.line});
    }
    // Neither refused output was written over, and no page appeared from any of the failed runs.
    EXPECT_EQ(read_bytes(input), before);
    EXPECT_EQ(read_bytes(taken), before_taken);
    EXPECT_TRUE(read_bytes(html).empty());

    tool_result help = run_tool({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    // find returning 0 means the help text begins with this usage line.
    EXPECT_EQ(help.out.find("Usage: SumtrailReport [--html FILE] [--csv FILE] [--no-open] [FILE ...]"), 0u);
    EXPECT_NE(help.out.find("Exit code: 0 report written, 1 bad command line, 2 no learners' file could be read,"),
              std::string::npos);
}

// The page's folder does not exist, so writing fails after the input was read; that gives exit
// code 3 and one line naming the page.
TEST_F(Program, AReportThatCannotBeWrittenExitsWithThree)
{
    std::string input = write_class("SUTR.lbf", {"Ann"});
    std::string nowhere = folder.path("no such folder\\out.htm");
    tool_result run = run_tool({"--html", native(nowhere), "--no-open", native(input)});
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_EQ(run.err_lines(), std::vector<std::string>{native(nowhere) + ": cannot be written"});
}

// The program is copied into the table's folder and run with another folder as the current one, so
// finding SUTR.lbf can only come from looking beside the program.
TEST_F(Program, WithoutFilesItReadsTheTableBesideIt)
{
    ASSERT_TRUE(copy_program(folder.dir()));
    write_class("SUTR.lbf", {"Ann", "Bo", "Kip"});
    test_folder elsewhere;
    // With --csv but no --html and no input files, the learners' table must still come from the
    // copied program's folder.
    tool_result run = run_tool({"--csv", native(csv), "--no-open"}, elsewhere.dir(), program_in(folder.dir()));
    EXPECT_EQ(run.exit_code, 0) << run.err;
    std::vector<csv_row> learners = rows_of(learners_csv);
    ASSERT_EQ(learners.size(), 3u);
    EXPECT_EQ(learners[0][1], source_label(folder, "SUTR.lbf"));
}

// With no output named, each run writes four files into the documents folder, and the second run
// must take new names instead of writing over the first.
TEST_F(Program, WithoutOutputsItWritesDatedFilesAndNeverReplacesAnEarlierReport)
{
    std::string input = write_class("SUTR.lbf", {"Ann"});
    test_folder documents;
    documents_redirect to(documents.dir()); // on the host, the current folder is the place
    for (int run = 1; run <= 2; run++) {
        tool_result result = run_tool({"--no-open", native(input)}, documents.dir());
        EXPECT_EQ(result.exit_code, 0) << result.err;
    }
    std::vector<std::string> names = file_names(documents.dir());
    // 2 runs × 4 files = 8; a run that wrote over the earlier files would leave 4.
    ASSERT_EQ(names.size(), 8u);
    // "Sumtrail class report " is 22 characters long, so the next 10 characters are the date,
    // which is later checked for the YYYY-MM-DD shape.
    std::string date = names[0].substr(22, 10);
    // The second run's names carry " (2)"; since a space sorts before '-' and '.', those names
    // come first in this order.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Sumtrail class report " + date + " (2)-facts.csv", "Sumtrail class report " + date + " (2)-learners.csv",
                         "Sumtrail class report " + date + " (2).csv", "Sumtrail class report " + date + " (2).htm",
                         "Sumtrail class report " + date + "-facts.csv", "Sumtrail class report " + date + "-learners.csv",
                         "Sumtrail class report " + date + ".csv", "Sumtrail class report " + date + ".htm"}));
    EXPECT_TRUE(date.size() == 10 && date[4] == '-' && date[7] == '-') << date;
}

TEST_F(Program, NamesAndNotesAreConvertedAndEscaped)
{
    // Names and notes are written in a single-byte encoding; the expected rows show each byte
    // turned into its UTF-8 form, with one byte becoming U+FFFD.
    std::vector<crafted_learner> learners = {named("Zo\xeb"), named("\x80uro\x81"), named("<b>Bold</b> & co"),
                                             named("Smith, \"Jo\"")};
    learners[0].notes = "Line one\r\nLine \"two\", with <tags> & \x93quotes\x94";
    std::string path = folder.path("SUTR.lbf");
    ASSERT_TRUE(write_bytes(path, learners_file_bytes(learners)));
    tool_result run = report({path});
    ASSERT_EQ(run.exit_code, 0) << run.err;

    std::vector<csv_row> rows = rows_of(learners_csv);
    std::vector<std::string> names;
    for (const csv_row& row : rows)
        names.push_back(row[0]);
    // Sorted only so the comparison does not depend on the order the table uses.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"<b>Bold</b> & co", "Smith, \"Jo\"", "Zo\xc3\xab", "\xe2\x82\xacuro\xef\xbf\xbd"}));
    for (const csv_row& row : rows) {
        if (row[0] == "Zo\xc3\xab") {
            // The CSV keeps the notes as they are, with line breaks, quotes and angle brackets
            // intact; only the encoding changes.
            EXPECT_EQ(row[5], "Line one\r\nLine \"two\", with <tags> & \xe2\x80\x9cquotes\xe2\x80\x9d");
        }
    }

    std::string page = text_of(html);
    // On the page the same text is escaped, so raw markup in a name is never shown as markup.
    EXPECT_NE(page.find("&lt;b&gt;Bold&lt;/b&gt; &amp; co"), std::string::npos);
    EXPECT_EQ(page.find("<b>Bold</b>"), std::string::npos);
    EXPECT_NE(page.find("Smith, &quot;Jo&quot;"), std::string::npos);
    EXPECT_NE(page.find("Line one\r\nLine &quot;two&quot;, with &lt;tags&gt; &amp; \xe2\x80\x9cquotes\xe2\x80\x9d"),
              std::string::npos);
}

// Nothing on the page may be fetched from elsewhere: styles, the SVG and the print margins are all
// inline.
TEST_F(Program, ThePageIsSelfContained)
{
    std::vector<crafted_learner> learners = {named("Ann", 20, 20), named("Bo"), named("Kip", 11, 5)};
    learners[2].notes = "Started today";
    std::string path = folder.path("SUTR.lbf");
    ASSERT_TRUE(write_bytes(path, learners_file_bytes(learners)));
    ASSERT_EQ(report({path}).exit_code, 0);
    std::string page = text_of(html);
    EXPECT_EQ(page.find("<!DOCTYPE html>\n<html lang=\"en\">"), 0u);
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    for (const char* fetched : {"<script src", "src=", "http:", "https:", "url(", "@import", "<link", "<iframe", "<img"})
        EXPECT_EQ(page.find(fetched), std::string::npos) << fetched;
    EXPECT_NE(page.find("<style>"), std::string::npos);
    EXPECT_NE(page.find("<svg "), std::string::npos);
    EXPECT_NE(page.find("@page"), std::string::npos) << "margins for printing";
    EXPECT_EQ(count_of(page, "<article "), 3u);
    // 42 range cells per learner × 3 learners is 126; only Ann's and Kip's Add 1-10 hold answers,
    // so 124 cells are marked as having no data, Bo's included.
    EXPECT_EQ(count_of(page, "<td class=\"nd\">"), 42u * 3 - 2) << "every pair but Ann's and Kip's Add 1-10";
    EXPECT_NE(page.find("<td class=\"s3\"><b>1-10</b>20 / 20 (100%)<br>1 points</td>"), std::string::npos);
    // 5 / 11 is 45.45%, shown as 45%: the percentage is cut, not rounded. At under 50% the cell is
    // shaded s0 with 0 points.
    EXPECT_NE(page.find("<td class=\"s0\"><b>1-10</b>5 / 11 (45%)<br>0 points</td>"), std::string::npos);
    EXPECT_NE(page.find("<div class=\"notes\">Started today</div>"), std::string::npos);
    EXPECT_EQ(count_of(page, "<div class=\"notes none\">No notes</div>"), 2u);
    EXPECT_NE(page.find("Made 2"), std::string::npos) << "the date";
    EXPECT_NE(page.find("<p class=\"made\">Sumtrail class report, 2"), std::string::npos) << "on each learner's page";
    EXPECT_NE(page.find(source_label(folder, "SUTR.lbf")), std::string::npos) << "the file";
}

namespace {

// Each entry gives words[operation][range] = word, and a later entry for the same pair overrides
// an earlier one; every pair not listed stays at zero.
crafted_learner with_pairs(const std::string& name, std::vector<std::pair<std::pair<uint32_t, uint32_t>, uint32_t>> pairs)
{
    crafted_learner l;
    l.name = name;
    for (const auto& p : pairs)
        l.words[p.first.first][p.first.second] = p.second;
    return l;
}

// The text between two markers, with its tags taken out.
std::string plain_text(const std::string& html)
{
    // Every character from a '<' through the next '>' is dropped, so the tags go and their text
    // stays.
    std::string out;
    bool in_tag = false;
    for (char c : html) {
        if (c == '<' || c == '>')
            in_tag = c == '<';
        else if (!in_tag)
            out += c;
    }
    return out;
}

std::string between(const std::string& text, const std::string& from, const std::string& to)
{
    // If from is missing the result is empty; if to is missing, substr runs to the end of the
    // text.
    size_t start = text.find(from);
    if (start == std::string::npos)
        return std::string();
    start += from.size();
    return text.substr(start, text.find(to, start) - start);
}

} // namespace

// Who needs attention (a range of more than 10 answers under 50% in time), in what order, and how
// ranges and operations of 10 answers or fewer are shown: never shaded as a result.
TEST_F(Program, WeakRangesComeFirstAndTooFewAnswersAreNeverShaded)
{
    // These are the first index of words; index 0 and 1 of the second are shown as the ranges 1-10
    // and 2-9.
    const uint32_t add = 0, sub = 1, mul = 2;
    std::vector<crafted_learner> learners = {
        with_pairs("Zed", {{{mul, 1}, word_of(20, 8)}}),
        with_pairs("Abe", {{{sub, 0}, word_of(15, 6)}, {{add, 0}, word_of(8, 0)}}),
        with_pairs("Wendy", {{{sub, 1}, word_of(20, 6)}, {{mul, 0}, word_of(12, 5)}, {{add, 0}, word_of(20, 19)}}),
        with_pairs("Eli", {{{add, 0}, word_of(11, 0)}}),
        with_pairs("Ed", {{{add, 0}, word_of(8, 1)}}),            // weak, but only 8 answers
        with_pairs("Tia", {{{add, 0}, word_of(10, 0)}}),          // 10 answers: not enough
        with_pairs("Ola", {{{add, 0}, word_of(6, 6)}, {{add, 1}, word_of(5, 5)}}), // 11 in all
        with_pairs("Pam", {{{sub, 1}, word_of(20, 10)}}),         // 50% exactly
    };
    std::string path = folder.path("SUTR.lbf");
    ASSERT_TRUE(write_bytes(path, learners_file_bytes(learners)));
    ASSERT_EQ(report({path}).exit_code, 0);
    std::string page = text_of(html), label = source_label(folder, "SUTR.lbf");

    std::string attention = between(page, "<h2 id=\"attention\">Needs attention</h2>", "</section>");
    std::vector<std::string> entries;
    for (size_t at = attention.find("<li>"); at != std::string::npos; at = attention.find("<li>", at + 1))
        entries.push_back(plain_text(attention.substr(at, attention.find("</li>", at) - at)));
    // Eli at 0% comes first and Wendy, lowest at 30%, second, so the list is by each learner's
    // lowest weak range; Abe and Zed both have 40% and appear in that order. Wendy's line lists
    // both of her weak ranges, and 5 / 12 (41.67%) shows as 41%.
    EXPECT_EQ(entries, (std::vector<std::string>{
                           "Eli " + label + ": Add 1-10: 0 / 11 (0%)",
                           "Wendy " + label + ": Sub 2-9: 6 / 20 (30%); Mul 1-10: 5 / 12 (41%)",
                           "Abe " + label + ": Sub 1-10: 6 / 15 (40%)",
                           "Zed " + label + ": Mul 2-9: 8 / 20 (40%)",
                       }));
    // Eli, Wendy, Abe and Zed; Ed, Tia, Ola and Pam are left out, by answer count or by reaching
    // 50%.
    EXPECT_NE(attention.find("4 learners have"), std::string::npos);
    EXPECT_LT(page.find("How to read this report"), page.find("<table")) << "the key comes before the first table";

    // The learner's grid and the learner's row of the class table.
    auto grid = [&page](const std::string& name) {
        // A learner's grid runs from the heading's source span to the end of that learner's
        // article.
        return between(page, ">" + name + " <span class=\"src\">", "</article>");
    };
    auto row = [&page](const std::string& name) { return between(page, ">" + name + "</a></th>", "</tr>"); };
    // in_grid chooses the learner's grid or the learner's class-table row. Cells marked o are
    // whole operations: Ola's Add totals 11 and is shaded s3, while her other operations, at 0,
    // have too little data.
    const struct {
        const char* learner;
        std::string cell;
        bool in_grid;
    } cells[] = {
        {"Tia", "<td class=\"nd\"><b>1-10</b>0 / 10 (0%)<br>Not enough data</td>", true},
        {"Tia", "<td class=\"o nd\">10<br>Not enough data</td>", false},
        {"Eli", "<td class=\"s0\"><b>1-10</b>0 / 11 (0%)<br>0 points</td>", true},
        {"Eli", "<td class=\"o s0\">11<br>0%</td>", false},
        {"Ed", "<td class=\"nd\"><b>1-10</b>1 / 8 (12%)<br>Not enough data</td>", true},
        {"Ola", "<td class=\"nd\"><b>1-10</b>6 / 6 (100%)<br>Not enough data</td>", true},
        {"Ola", "<td class=\"o s3\">11<br>100%</td>", false},
        {"Ola", "<td class=\"o nd\">0<br>Not enough data</td>", false},
        {"Pam", "<td class=\"s1\"><b>2-9</b>10 / 20 (50%)<br>1 points</td>", true},
        {"Wendy", "<td class=\"s3\"><b>1-10</b>19 / 20 (95%)<br>1 points</td>", true},
    };
    // A failure names both the learner and the cell that was missing.
    for (const auto& c : cells)
        EXPECT_NE((c.in_grid ? grid(c.learner) : row(c.learner)).find(c.cell), std::string::npos) << c.learner << " " << c.cell;

    // A second report over the same output paths, where each learner has 18 of 20, checks the
    // sentence shown when the list is empty.
    std::string everyone_fine = write_class("fine.lbf", {"Ann", "Bo"});
    ASSERT_EQ(report({everyone_fine}).exit_code, 0);
    page = text_of(html);
    EXPECT_NE(page.find("<p>Nobody needs attention: no learner has a range answered more than 10 times with less "
                        "than 50% correct in time.</p>"),
              std::string::npos);
    // No list item anywhere on the page, not only in that section.
    EXPECT_EQ(page.find("<li>"), std::string::npos);
}

TEST_F(Program, ALearnerWithoutANameAndAFileWithoutLearners)
{
    std::string empty_table = folder.path("empty class.lbf");
    // A file holding no learners still reads without error, so it gives exit code 0 and an empty
    // learners' table, unlike an unreadable one.
    ASSERT_TRUE(write_bytes(empty_table, learners_file_bytes({}, 10)));
    tool_result run = report({empty_table});
    EXPECT_EQ(run.exit_code, 0) << "a file without learners is read all the same";
    EXPECT_TRUE(run.err.empty()) << run.err;
    EXPECT_NE(text_of(html).find("These files hold no learners."), std::string::npos);
    EXPECT_TRUE(rows_of(learners_csv).empty());

    std::string table = folder.path("SUTR.lbf");
    ASSERT_TRUE(write_bytes(table, learners_file_bytes({named(""), named("Ann")})));
    ASSERT_EQ(report({table}).exit_code, 0);
    std::string page = text_of(html);
    // The placeholder appears once in the class table and once in the learner's section; the CSV
    // keeps the empty name.
    EXPECT_EQ(count_of(page, "<span class=\"none\">(no name)</span>"), 2u) << "in the class table and its section";
    std::vector<csv_row> rows = rows_of(learners_csv);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "");
}

#ifdef _WIN32
// The page opens with whatever Windows opens web pages with; here a stand-in that notes what it was given.
TEST_F(Program, ThePageOpensInTheDefaultBrowser)
{
    std::string table = write_class("SUTR.lbf", {"Ann"});
    std::string noted = folder.path("opened.txt");
    {
        // The redirect makes the shell write the path it is given into noted; it is undone when
        // this block ends.
        page_opener_redirect opener("cmd.exe /c echo %1> \"" + noted + "\"");
        tool_result run = run_tool({"--html", html, table});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        // The opener runs apart from the tool, so this waits up to 200 × 50 ms = 10 s for the
        // file, then 200 ms more so that the echo has finished writing.
        for (int waited = 0; waited < 200 && read_bytes(noted).empty(); waited++)
            plat::sleep_ms(50);
        plat::sleep_ms(200);
    }
    std::string opened = text_of(noted);
    // echo ends its output with a line break, which is trimmed before the path is compared.
    while (!opened.empty() && (opened.back() == '\n' || opened.back() == '\r' || opened.back() == ' '))
        opened.pop_back();
    EXPECT_EQ(opened, html);

    ASSERT_TRUE(plat::delete_file(noted.c_str()));
    {
        page_opener_redirect opener("cmd.exe /c echo %1> \"" + noted + "\"");
        EXPECT_EQ(run_tool({"--html", html, "--no-open", table}).exit_code, 0);
        // A full second, in which an opener would have written the file; it must still not exist
        // afterwards.
        plat::sleep_ms(1000);
    }
    EXPECT_TRUE(read_bytes(noted).empty()) << "--no-open opens nothing";
}

// Its icon, manifest and version record travel inside the program file, as Sumtrail's do.
TEST(ProgramFile, CarriesItsIconManifestAndVersionRecord)
{
    // The group must hold exactly four images, in this order of size and bit depth.
    std::vector<icon_image> found = icon_group_images(tool_program, 510);
    ASSERT_EQ(found.size(), 4u) << "four images";
    const icon_image images[] = {{48, 32}, {32, 32}, {16, 32}, {32, 8}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(found[i].size, images[i].size);
        EXPECT_EQ(found[i].bits, images[i].bits);
    }
    std::string text = manifest_text(tool_program);
    ASSERT_FALSE(text.empty());
    // The manifest must name the x86 architecture, run as the invoking user, and hold both
    // identifiers.
    for (const char* part : {"processorArchitecture=\"x86\"", "level=\"asInvoker\"", "{e2011457-1546-43c5-a5fe-008deee3d3f0}",
                             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    const struct {
        const char* name;
        const char* value;
    } values[] = {{"ProductName", "Sumtrail 1.9"},
                  {"FileDescription", "Sumtrail Class Report"},
                  {"OriginalFilename", "SumtrailReport.exe"}};
    // Each version string must match exactly, not merely contain the value.
    for (const auto& v : values)
        EXPECT_EQ(version_string(tool_program, v.name), v.value) << v.name;
}
#endif
