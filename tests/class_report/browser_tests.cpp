// The class report's page in a real browser, headless Chromium on the host: printed one learner a sheet, reflowed at a phone's width, checked by a WCAG engine.
#include "class_report/learner_tables.h"
#include "class_report/tool_run.h"
#include "platform/platform.h"
#include "store/fact_log.h"
#include "support/common/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#ifndef _WIN32

#include <unistd.h>

namespace {

// A program on the PATH, or "" when there is none.
std::string on_path(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin";
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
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

std::string text_of(const std::string& path)
{
    std::vector<uint8_t> bytes = read_bytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Learners in every state a page shows: each shade, too few answers, a weak range, notes of
// several lines, a long name without spaces, and the same name in two files.
std::vector<crafted_learner> varied_class(size_t count)
{
    std::vector<crafted_learner> learners(count);
    for (size_t n = 0; n < count; n++) {
        crafted_learner& l = learners[n];
        l.name = "Pupil " + std::to_string(100 + n).substr(1);
        for (uint32_t o = 0; o < 6; o++)
            for (uint32_t r = 0; r < 7; r++) {
                uint32_t answered = static_cast<uint32_t>((n * 7 + o * 5 + r * 3) % 40);
                l.words[o][r] = word_of(answered, answered * static_cast<uint32_t>((n * 13 + o * 29 + r * 17) % 101) / 100);
            }
    }
    if (count > 3) {
        learners[1].notes = "Knows the tables up to 10.\r\nNext: division with remainders, & <Mix> drills.";
        learners[2].name = "Maximiliana-Konstantinopolitanische-Zwillingsschwester";
        learners[3].name = "Zo\xeb";
        learners[3].notes = "=1+1";
    }
    return learners;
}

// The answer log of the first learners: the 400 facts of Mul 1-20 in every state, over five weeks,
// for the first; squares of 2-99 and a little subtraction for the second.
std::vector<uint8_t> varied_log()
{
    std::vector<uint8_t> bytes = {'S', 'U', 'T', 'R', 'F', 'A', 'C', 'T', 1, 0, 0, 0, 40, 0, 0, 0};
    auto put = [&bytes](uint32_t id, uint8_t operation, uint8_t range, uint32_t a, uint32_t b, uint8_t verdict, uint32_t ms,
                        uint32_t day) {
        fact_answer f{id, day, operation, range, false, verdict, false, a, b, 7, 1, 8, ms};
        uint8_t record[fact_record_size];
        encode_fact(f, record);
        bytes.insert(bytes.end(), record, record + sizeof record);
    };
    for (uint32_t a = 1; a <= 20; a++)
        for (uint32_t b = 1; b <= 20; b++) {
            uint32_t kind = (a * 7 + b * 3) % 5; // 0 never seen, then wrong, slow, fluent
            for (uint32_t n = 0; kind > 0 && n < (a + b) % 4 + 1; n++)
                put(1, 2, 3, a, b, kind == 1 ? verdict_wrong : verdict_in_time, kind == 2 ? 4500 : 1800 + 100 * n,
                    20157 + (a + b) % 35);
        }
    put(1, 2, 3, 20, 20, verdict_in_time, 9900, 20157); // the last cell's best time: 9.9s
    for (uint32_t a = 2; a <= 99; a += 3)
        put(2, 5, 5, a, 0, a % 2 ? verdict_in_time : verdict_wrong, 2000, 20160);
    put(2, 1, 0, 12, 7, verdict_in_time, 1500, 20160);
    return bytes;
}

class Browser : public ::testing::Test {
protected:
    test_folder folder, profile;
    std::string chromium = on_path("chromium");
    std::string page = folder.path("class.htm");

    void SetUp() override
    {
        ASSERT_FALSE(chromium.empty()) << "chromium is needed: run scripts/bootstrap";
        ::setenv("SUMTRAIL_REPORT_DATE", "2025-03-14 09:05", 1);
    }
    void TearDown() override { ::unsetenv("SUMTRAIL_REPORT_DATE"); }

    // The page of a class in two files, the second holding a learner of the first's names.
    void make_page(size_t learners)
    {
        std::vector<crafted_learner> first = varied_class(learners), second = {first[0]};
        second[0].notes = "On the laptop";
        first[0].id = 1;
        first[1].id = 2;
        ASSERT_TRUE(plat_folder("Room 4"));
        ASSERT_TRUE(plat_folder("Room 7"));
        ASSERT_TRUE(write_bytes(folder.path("Room 4\\SUTR.lbf"), learners_file_bytes(first, 2)));
        ASSERT_TRUE(write_bytes(folder.path("Room 7\\SUTR.lbf"), learners_file_bytes(second)));
        ASSERT_TRUE(write_bytes(folder.path("Room 4\\SUTR.lbf facts"), varied_log()));
        tool_result run = run_tool({"--html", native(page), "--no-open", native(folder.path("Room 4\\SUTR.lbf")),
                                    native(folder.path("Room 7\\SUTR.lbf")), native(folder.path("missing.lbf"))});
        ASSERT_EQ(run.exit_code, 0) << run.err;
    }

    bool plat_folder(const std::string& name) { return plat::create_folder(folder.path(name).c_str()); }

    // Chromium, headless, with a fresh profile and nothing that reaches out to the network.
    tool_result browse(std::vector<std::string> args)
    {
        std::vector<std::string> all = {"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                                        "--disable-background-networking", "--disable-component-update",
                                        "--disable-sync", "--hide-scrollbars", "--user-data-dir=" + native(profile.dir())};
        all.insert(all.end(), args.begin(), args.end());
        return run_tool(all, "", chromium);
    }
};

} // namespace

// Printed, the overview comes first and every learner then starts a sheet of their own with their
// name, the report's date, level and grade, grid and notes; a class of 34 stays small.
TEST_F(Browser, PrintsOneLearnerPerPage)
{
    std::string pdftotext = on_path("pdftotext");
    ASSERT_FALSE(pdftotext.empty()) << "poppler-utils is needed: run scripts/bootstrap";
    make_page(33); // and one more in the second file: a class of 34
    std::string pdf = folder.path("class.pdf");
    tool_result printed = browse({"--no-pdf-header-footer", "--print-to-pdf=" + native(pdf), "file://" + native(page)});
    ASSERT_EQ(printed.exit_code, 0) << printed.err;
    std::vector<uint8_t> bytes = read_bytes(pdf);
    ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + std::min<size_t>(5, bytes.size())), "%PDF-");
    EXPECT_LT(bytes.size(), 3u * 1000 * 1000) << "a class of 34 prints in less than 3 MB";

    std::string text_file = folder.path("class.txt");
    ASSERT_EQ(run_tool({native(pdf), native(text_file)}, "", pdftotext).exit_code, 0);
    std::string text = text_of(text_file);
    std::vector<std::string> pages;
    for (size_t at = 0, end; (end = text.find('\f', at)) != std::string::npos; at = end + 1)
        pages.push_back(text.substr(at, end - at));
    ASSERT_GE(pages.size(), 35u) << "the overview, then 34 learners' pages";
    EXPECT_NE(pages[0].find("Needs attention"), std::string::npos) << "the overview comes first";

    // Each learner's page, by the line under the name that only those pages carry.
    size_t learner_pages = 0;
    for (size_t p = 0; p < pages.size(); p++) {
        size_t made = count_of(pages[p], "Sumtrail class report, 2025-03-14 09:05");
        EXPECT_LE(made, 1u) << "page " << p + 1 << " holds more than one learner:\n" << pages[p];
        if (made == 0)
            continue;
        learner_pages++;
        EXPECT_NE(pages[p].find(" points"), std::string::npos) << pages[p];
        EXPECT_NE(pages[p].find("Grade"), std::string::npos) << pages[p];
        EXPECT_NE(pages[p].find("Squ"), std::string::npos) << "the whole grid: " << pages[p];
        EXPECT_TRUE(pages[p].find("No notes") != std::string::npos || pages[p].find("laptop") != std::string::npos ||
                    pages[p].find("tables up to 10") != std::string::npos || pages[p].find("=1+1") != std::string::npos)
            << "the notes: " << pages[p];
    }
    EXPECT_EQ(learner_pages, 34u);

    // The 20 by 20 grid on one sheet, its last column too.
    size_t grid_sheets = 0;
    for (const std::string& p : pages)
        if (p.find("Mul 1-20: A X B") != std::string::npos) {
            grid_sheets++;
            EXPECT_NE(p.find("9.9s"), std::string::npos) << "the last cell: " << p;
        }
    EXPECT_EQ(grid_sheets, 1u);
}

// At a phone's width (320 CSS pixels) nothing scrolls the page sideways, and axe-core finds no
// WCAG 2.1 A or AA violation there or at a desktop's width, with every learner's page shown.
TEST_F(Browser, ReflowsAtAPhonesWidthAndPassesAnAutomatedWcagCheck)
{
    std::string axe = SUMTRAIL_AXE_SCRIPT;
    ASSERT_FALSE(read_bytes(axe).empty()) << axe << " is missing: scripts/fetch-axe installs it";
    make_page(8);
    // The page with the checker after it. Its findings are written into the page, for --dump-dom to
    // bring out, or handed to the page around it when it is shown in a frame.
    std::string checked = text_of(page);
    size_t end = checked.rfind("</body>");
    ASSERT_NE(end, std::string::npos);
    checked.insert(end, "<script src=\"file://" + axe + "\"></script><script>\n"
                        "if (window.sumtrailShowAll) sumtrailShowAll();\n"
                        "axe.run(document, {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', "
                        "'wcag21aa']}}).then(function (r) {\n"
                        "  var lines = ['viewport ' + innerWidth, 'page ' + document.documentElement.scrollWidth,\n"
                        "    'learners ' + document.querySelectorAll('article.learner').length];\n"
                        "  r.violations.forEach(function (v) { v.nodes.forEach(function (n) {\n"
                        "    lines.push('violation ' + v.id + ': ' + n.target.join(' ') + ': ' + n.failureSummary); "
                        "}); });\n"
                        "  var text = '\\n' + lines.join('\\n') + '\\nend\\n';\n"
                        "  if (parent !== window) { parent.postMessage(text, '*'); return; }\n"
                        "  var out = document.createElement('pre'); out.id = 'checked';\n"
                        "  out.textContent = text; document.body.appendChild(out);\n"
                        "});\n</script>\n");
    std::string checked_page = folder.path("checked.htm");
    ASSERT_TRUE(write_text(checked_page, checked));
    // Chromium's window is at least 500 pixels wide: a phone's width is a frame of 320.
    std::string phone = folder.path("phone.htm");
    ASSERT_TRUE(write_text(phone, "<!DOCTYPE html><html lang=\"en\"><title>Phone</title><body style=\"margin:0\">"
                                  "<iframe title=\"page\" src=\"checked.htm\" style=\"width:320px;height:900px;border:0\">"
                                  "</iframe><script>addEventListener('message', function (e) {\n"
                                  "var out = document.createElement('pre'); out.id = 'checked';\n"
                                  "out.textContent = e.data; document.body.appendChild(out); });</script>"));

    const struct {
        int width;
        std::string shown;
    } views[] = {{320, phone}, {1280, checked_page}};
    for (const auto& view : views) {
        std::string width = std::to_string(view.width);
        tool_result run = browse({"--window-size=1280,900", "--virtual-time-budget=30000", "--dump-dom",
                                  "file://" + native(view.shown)});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        size_t from = run.out.find("<pre id=\"checked\">");
        ASSERT_NE(from, std::string::npos) << "the check did not finish at " << width << " px:\n" << run.err;
        std::string findings = run.out.substr(from, run.out.find("\nend\n", from) - from);
        EXPECT_NE(findings.find("\nviewport " + width + "\n"), std::string::npos) << findings;
        EXPECT_NE(findings.find("\npage " + width + "\n"), std::string::npos)
            << "the page is wider than its viewport: " << findings;
        EXPECT_NE(findings.find("\nlearners 9"), std::string::npos) << findings;
        EXPECT_EQ(findings.find("violation "), std::string::npos) << "at " << width << " px:" << findings;
    }
}

#endif
