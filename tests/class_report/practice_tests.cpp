// "Practise next" from the answer log beside a learners' file: the facts most often wrong, as shown and as typed, then the slow ones; the facts the class misses most; a log missing or unreadable is said.
#include "class_report/html_page.h"
#include "class_report/learners_file.h"
#include "class_report/practice.h"
#include "class_report/learner_tables.h"
#include "store/fact_log.h"
#include "support/common/test_files.h"

#include <gtest/gtest.h>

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

std::vector<uint8_t> log_of(const std::vector<fact_answer>& answers)
{
    std::vector<uint8_t> bytes = {'S', 'U', 'T', 'R', 'F', 'A', 'C', 'T', 1, 0, 0, 0, 40, 0, 0, 0};
    for (const fact_answer& f : answers) {
        uint8_t record[fact_record_size];
        encode_fact(f, record);
        bytes.insert(bytes.end(), record, record + sizeof record);
    }
    return bytes;
}

// The report's page for one learners' file (and the log beside it, when written).
std::string page_for(const test_folder& folder, const std::vector<fact_answer>* answers, std::string* note)
{
    std::vector<crafted_learner> learners(2);
    learners[0].name = "Kip";
    learners[0].id = 7;
    learners[1].name = "Lu";
    learners[1].id = 9;
    std::string path = folder.path("SUTR.lbf");
    write_bytes(path, learners_file_bytes(learners));
    if (answers)
        write_bytes(path + " facts", log_of(*answers));
    class_data data;
    data.sources.push_back(source_file{});
    data.sources[0].path = path;
    data.sources[0].problem = read_learners_file(path, 0, data.learners);
    *note = data.sources[0].log_note = read_practice(data.sources[0], 0, data.learners, &data.most_missed);
    data.any_fact_log = note->empty();
    keep_most_missed(&data.most_missed);
    return html_page(data);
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
        answer(7, 3, 56, 8, verdict_wrong, 6, 3, 2000),   // 56 : 8, answered 006
        answer(9, 1, 9, 4, verdict_in_time, 5, 1, 1200),  // Lu: fluent
    };
    std::string note;
    std::string page = page_for(folder, &answers, &note);
    EXPECT_EQ(note, "");
    size_t kip = page.find("Practise next");
    ASSERT_NE(kip, std::string::npos);
    size_t first = page.find("<li><b>7 + 5</b>: never right yet; answered 13, 0130</li>", kip);
    size_t second = page.find("<li><b>56 : 8</b>: never right yet; answered 006</li>", kip);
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
    size_t next = page.find("<li><b>56 : 8</b>: missed by 1 learner, 1 time in all</li>", missed);
    EXPECT_NE(most, std::string::npos);
    EXPECT_LT(most, next);
}

TEST(Practice, AMissingOrUnreadableLogIsSaid)
{
    test_folder folder;
    std::string note;
    std::string page = page_for(folder, nullptr, &note);
    EXPECT_EQ(note, "no answer log beside it");
    EXPECT_NE(page.find("no answer log beside it"), std::string::npos);
    EXPECT_EQ(page.find("Facts most often missed"), std::string::npos) << "no list without a log";
    write_bytes(folder.path("SUTR.lbf facts"), {'n', 'o', 't', ' ', 'a', ' ', 'l', 'o', 'g'});
    page_for(folder, nullptr, &note);
    EXPECT_EQ(note, "its answer log could not be read");
}
