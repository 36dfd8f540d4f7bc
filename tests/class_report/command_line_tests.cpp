// The class report's command line: options, files, and what makes a line bad.
#include "class_report/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Options come before, between and after file names, in both the "--html name" and "--csv=name"
// forms; "-" stays a file name, and after "--" every argument, even "--c", is a file.
TEST(CommandLine, OptionsAndFilesInAnyOrder)
{
    report_options o;
    ASSERT_EQ(parse_command_line({"a.lbf", "--html", "r.htm", "--no-open", "b.lbf", "--csv=r.csv", "-", "--", "--c"}, &o),
              "");
    EXPECT_EQ(o.html, "r.htm");
    EXPECT_EQ(o.csv, "r.csv");
    EXPECT_TRUE(o.no_open);
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.files, (std::vector<std::string>{"a.lbf", "b.lbf", "-", "--c"}));

    // The same options object is reused here, so an empty line must clear what the previous call
    // set, not only add to it.
    ASSERT_EQ(parse_command_line({}, &o), "");
    EXPECT_TRUE(o.files.empty() && o.html.empty() && o.csv.empty() && !o.no_open);

    // Each spelling of help sets help even when a file name comes first.
    for (const char* help : {"--help", "-h", "/?"}) {
        ASSERT_EQ(parse_command_line({"x.lbf", help}, &o), "") << help;
        EXPECT_TRUE(o.help) << help;
    }
}

TEST(CommandLine, BadLinesSayWhatIsWrong)
{
    const struct {
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-x", "a.lbf"}, "unknown option -x"},
        {{"--html"}, "--html needs a file name"},
        {{"--csv="}, "--csv needs a file name"},
        {{"--html", "a.htm", "--html", "b.htm"}, "--html is given twice"},
        {{"--csv=a.csv", "--csv", "b.csv"}, "--csv is given twice"},
        {{"--no-open=yes"}, "unknown option --no-open=yes"},
        {{"--htmlx", "a"}, "unknown option --htmlx"},
    };
    // An empty result means the line was good; anything else is the problem as shown to the user.
    // "--csv=" with nothing after it counts as a missing name, and "--htmlx" is not read as
    // "--html".
    for (const auto& c : cases) {
        report_options o;
        EXPECT_EQ(parse_command_line(c.args, &o), c.problem) << c.args[0];
    }
}

TEST(CommandLine, LearnersAndFactsTablesGoBesideTheRangesTable)
{
    const struct {
        const char* ranges;
        const char* learners;
    } cases[] = {
        {"class.csv", "class-learners.csv"},
        {"C:\\Reports\\class.csv", "C:\\Reports\\class-learners.csv"},
        {"out/class", "out/class-learners"},
        {"my.reports\\class", "my.reports\\class-learners"},
        {"a.b.csv", "a.b-learners.csv"},
        {".csv", ".csv-learners"},
    };
    // "-learners" goes before the last extension of the file name only, so a dot in a folder name
    // or a bare ".csv" gets the suffix at the end.
    for (const auto& c : cases)
        EXPECT_EQ(learners_csv_path(c.ranges), c.learners) << c.ranges;
    EXPECT_EQ(facts_csv_path("C:\\Reports\\class.csv"), "C:\\Reports\\class-facts.csv");
    EXPECT_EQ(facts_csv_path("out/class"), "out/class-facts");
}
