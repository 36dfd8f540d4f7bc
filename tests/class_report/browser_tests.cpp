// The class report's page in a real browser, headless Chromium on the host: it loads whole, and it prints.
#include "class_report/learner_tables.h"
#include "class_report/tool_run.h"
#include "support/common/test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#ifndef _WIN32

#include <unistd.h>

namespace {

std::string find_chromium()
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin";
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/chromium";
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

size_t count_of(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        n++;
    return n;
}

// A fresh profile each time, and nothing that reaches out to the network.
std::vector<std::string> headless(const test_folder& profile)
{
    return {"--headless",      "--no-sandbox",          "--disable-gpu",  "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--user-data-dir=" + native(profile.dir())};
}

} // namespace

TEST(Browser, ThePageLoadsWholeAndPrints)
{
    std::string chromium = find_chromium();
    ASSERT_FALSE(chromium.empty()) << "chromium is needed: run scripts/bootstrap";
    test_folder folder, profile;
    std::vector<crafted_learner> learners(3);
    const char* names[] = {"Ann", "Zo\xeb <&>", "Kip"};
    for (size_t i = 0; i < learners.size(); i++) {
        learners[i].name = names[i];
        learners[i].words[i][i] = word_of(40, 36);
    }
    learners[1].notes = "Two\r\nlines";
    std::string table = folder.path("SUTR.lbf"), page = folder.path("class.htm");
    ASSERT_TRUE(write_bytes(table, learners_file_bytes(learners)));
    ASSERT_EQ(run_tool({"--html", native(page), native(table)}).exit_code, 0);
    std::string url = "file://" + native(page);

    std::vector<std::string> dump = headless(profile);
    dump.insert(dump.end(), {"--dump-dom", url});
    tool_result loaded = run_tool(dump, "", chromium);
    ASSERT_EQ(loaded.exit_code, 0) << loaded.err;
    // The document as the browser built it: every learner's section and class row, the name
    // decoded from UTF-8 and its markup characters shown as text.
    EXPECT_EQ(count_of(loaded.out, "<article "), 3u);
    EXPECT_EQ(count_of(loaded.out, "<tr><td><a href=\"#l"), 3u);
    EXPECT_NE(loaded.out.find("Zo\xc3\xab &lt;&amp;&gt;"), std::string::npos);
    EXPECT_EQ(count_of(loaded.out, "<td class=\"nd\">"), 3u * 42 - 3);
    EXPECT_NE(loaded.out.find("</footer>"), std::string::npos) << "the page ends as written";

    std::string pdf = folder.path("class.pdf");
    std::vector<std::string> print = headless(profile);
    print.insert(print.end(), {"--no-pdf-header-footer", "--print-to-pdf=" + native(pdf), url});
    tool_result printed = run_tool(print, "", chromium);
    ASSERT_EQ(printed.exit_code, 0) << printed.err;
    std::vector<uint8_t> bytes = read_bytes(pdf);
    std::string text(bytes.begin(), bytes.end());
    ASSERT_EQ(text.substr(0, 5), "%PDF-");
    // Chromium prints on Letter: the class table and three learners' sections take two pages.
    size_t pages_at = text.find("/Type /Pages");
    ASSERT_NE(pages_at, std::string::npos);
    size_t count_at = text.find("/Count ", pages_at);
    ASSERT_NE(count_at, std::string::npos);
    int pages = std::atoi(text.c_str() + count_at + 7);
    EXPECT_GE(pages, 1);
    EXPECT_LE(pages, 2);
}

#endif
