// Reading one learners' file in-process: only live learners, whole names and notes, and damaged files read safely.
#include "class_report/csv_tables.h"
#include "class_report/html_page.h"
#include "class_report/learner_tables.h"
#include "class_report/learners_file.h"
#include "support/common/test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Reading, OnlyLiveLearnersInRecordOrderWithTheirWholeNamesAndNotes)
{
    test_folder folder;
    std::string long_name(63, 'N'), long_notes(299, 'n');
    // Six records, of which only those with status 10 are expected back (indices 0, 3 and 5);
    // 0x1000A, whose low 16 bits are 10, is expected to be skipped.
    std::vector<crafted_learner> table(6);
    const char* names[] = {"Tova", "Deleted", "Never used", "Brin", "Odd status", ""};
    const uint32_t statuses[] = {10, 5, 0, 10, 0x1000A, 10};
    for (size_t i = 0; i < table.size(); i++) {
        table[i].name = names[i];
        table[i].status = statuses[i];
        // Each record gets its own figure in range [5][6], i + 11, so the figures read back show
        // which records survived: 11, 14 and 16.
        table[i].words[5][6] = word_of(static_cast<uint32_t>(i + 11), static_cast<uint32_t>(i + 11));
    }
    // The live record 3 carries a 63-character name and 299-character notes, so a cut-short name
    // or note would show.
    table[3].name = long_name;
    table[3].notes = long_notes;
    std::string path = folder.path("SUTR.lbf");
    ASSERT_TRUE(write_bytes(path, learners_file_bytes(table, 2)));

    std::vector<learner> read;
    // An empty string means success; 4 is the source number expected on every learner read.
    EXPECT_EQ(read_learners_file(path, 4, read), "");
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].name, "Tova");
    EXPECT_EQ(read[1].name, long_name);
    EXPECT_EQ(read[1].notes_utf8, long_notes);
    EXPECT_EQ(read[2].name, "");
    const uint32_t answered[] = {11, 14, 16};
    for (size_t i = 0; i < read.size(); i++) {
        EXPECT_EQ(read[i].source, 4u);
        EXPECT_EQ(read[i].score.ranges[5][6].answered, answered[i]);
        EXPECT_EQ(read[i].score.total, 99u);
    }
    std::vector<learner> none;
    // A missing file is reported as text, and the output vector stays empty.
    EXPECT_EQ(read_learners_file(folder.path("missing.lbf"), 0, none), "no such file");
    EXPECT_TRUE(none.empty());
}

// Whatever a file's header, field table and length say, reading it and making the report from
// what was read stays inside the file and the buffers (the host build runs this under
// AddressSanitizer).
TEST(Reading, DamagedFilesAreReadSafely)
{
    test_folder folder;
    std::vector<crafted_learner> table(4);
    for (size_t i = 0; i < table.size(); i++) {
        table[i].name = "Learner " + std::to_string(i);
        table[i].notes = "Notes";
        table[i].words[i][i] = word_of(20, 19);
    }
    const std::vector<uint8_t> good = learners_file_bytes(table, 1);
    std::string path = folder.path("damaged.lbf");
    uint32_t state = 2024;
    // The same damage on every run: one linear congruential step, returning the new state without
    // its low 8 bits.
    auto next = [&state] { return state = state * 1664525u + 1013904223u, state >> 8; };
    int read_ok = 0;
    for (int round = 0; round < 500; round++) {
        std::vector<uint8_t> bytes = good;
        for (uint32_t changes = 1 + next() % 4; changes > 0; changes--) {
            // Mostly the header and the field table, where the layout comes from.
            size_t at = next() % 3 ? 1356 + next() % 580 : next() % bytes.size();
            bytes[at] = static_cast<uint8_t>(next() % 3 ? next() : (next() % 2 ? 0xFF : 0));
        }
        // A quarter of the rounds also cut the file to a random length below its full size,
        // possibly to nothing.
        if (next() % 4 == 0)
            bytes.resize(next() % bytes.size());
        ASSERT_TRUE(write_bytes(path, bytes));
        class_data data;
        data.sources.push_back({path, path, "damaged.lbf", std::string(), std::string()});
        data.sources[0].problem = read_learners_file(path, 0, data.learners);
        // Counts rounds the reader accepted; whatever it read, all three outputs must still come
        // out non-empty.
        read_ok += data.sources[0].problem.empty();
        EXPECT_FALSE(html_page(data).empty());
        EXPECT_FALSE(ranges_csv(data).empty());
        EXPECT_FALSE(learners_csv(data).empty());
    }
    EXPECT_GT(read_ok, 0) << "some damage leaves a readable file";
    EXPECT_LT(read_ok, 500) << "some damage is found";
}
