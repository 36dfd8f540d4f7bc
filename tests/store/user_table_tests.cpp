// The user table: its file when new, the sample users at start-up, and what a new learner inherits.
#include "store/user_table.h"
#include "store_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A new user table: 60 fields (a 64-byte name, 300-byte notes, 58 four-byte words), 10 slots
// and room for 15 records of 600 bytes from offset 1924; record 0 claimed and deleted (5).
const char new_table_dump[] = R"(
0000: 44 41 54 41 31 30 30 30 00 00 00 00 00 00 00 00
0260: 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
0540: 00 00 00 00 00 00 00 00 02 00 00 00 3c 00 00 00
0550: 0a 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00
05a0: 00 00 00 00 0c 00 00 00 88 07 00 00 0d 00 00 00
05b0: c8 07 00 00 02 00 00 00 f4 08 00 00 02 00 00 00
05c0: f8 08 00 00 02 00 00 00 fc 08 00 00 02 00 00 00
05d0: 00 09 00 00 02 00 00 00 04 09 00 00 02 00 00 00
05e0: 08 09 00 00 02 00 00 00 0c 09 00 00 02 00 00 00
05f0: 10 09 00 00 02 00 00 00 14 09 00 00 02 00 00 00
0600: 18 09 00 00 02 00 00 00 1c 09 00 00 02 00 00 00
0610: 20 09 00 00 02 00 00 00 24 09 00 00 02 00 00 00
0620: 28 09 00 00 02 00 00 00 2c 09 00 00 02 00 00 00
0630: 30 09 00 00 02 00 00 00 34 09 00 00 02 00 00 00
0640: 38 09 00 00 02 00 00 00 3c 09 00 00 02 00 00 00
0650: 40 09 00 00 02 00 00 00 44 09 00 00 02 00 00 00
0660: 48 09 00 00 02 00 00 00 4c 09 00 00 02 00 00 00
0670: 50 09 00 00 02 00 00 00 54 09 00 00 02 00 00 00
0680: 58 09 00 00 02 00 00 00 5c 09 00 00 02 00 00 00
0690: 60 09 00 00 02 00 00 00 64 09 00 00 02 00 00 00
06a0: 68 09 00 00 02 00 00 00 6c 09 00 00 02 00 00 00
06b0: 70 09 00 00 02 00 00 00 74 09 00 00 02 00 00 00
06c0: 78 09 00 00 02 00 00 00 7c 09 00 00 02 00 00 00
06d0: 80 09 00 00 02 00 00 00 84 09 00 00 02 00 00 00
06e0: 88 09 00 00 02 00 00 00 8c 09 00 00 02 00 00 00
06f0: 90 09 00 00 02 00 00 00 94 09 00 00 02 00 00 00
0700: 98 09 00 00 02 00 00 00 9c 09 00 00 02 00 00 00
0710: a0 09 00 00 02 00 00 00 a4 09 00 00 02 00 00 00
0720: a8 09 00 00 02 00 00 00 ac 09 00 00 02 00 00 00
0730: b0 09 00 00 02 00 00 00 b4 09 00 00 02 00 00 00
0740: b8 09 00 00 02 00 00 00 bc 09 00 00 02 00 00 00
0750: c0 09 00 00 02 00 00 00 c4 09 00 00 02 00 00 00
0760: c8 09 00 00 02 00 00 00 cc 09 00 00 02 00 00 00
0770: d0 09 00 00 02 00 00 00 d4 09 00 00 02 00 00 00
0780: d8 09 00 00 05 00 00 00 00 00 00 00 00 00 00 00
)";

// One learner's record as read from the file's bytes.
struct user_record {
    // Status word at the record's start; a value above 9 is a used record, 9 or below a free slot.
    uint32_t status;
    std::string name, notes;
    std::vector<uint32_t> statistics; // fields 3 to 60
};

// Reads the file's bytes with the table's fixed layout: 600-byte records from 1924, the name at +4
// (64 bytes), the notes at +68 (300 bytes) and 58 words from +368. Each text ends at its first
// zero byte.
std::vector<user_record> users_in(const std::vector<uint8_t>& b)
{
    std::vector<user_record> users;
    // Bounded by the header's slot count, so slack records behind the last slot are not read.
    for (uint32_t n = 0; n < get32(b, 1360); n++) {
        size_t at = 1924 + 600 * n;
        user_record u{get32(b, at), std::string(reinterpret_cast<const char*>(&b[at + 4])),
                      std::string(reinterpret_cast<const char*>(&b[at + 68])), {}};
        for (uint32_t k = 0; k < 58; k++)
            u.statistics.push_back(get32(b, at + 368 + 4 * k));
        users.push_back(u);
    }
    return users;
}

// A table path in a fresh test folder, copied into the store state before any call. The store is
// closed when the fixture ends.
struct user_table_file {
    test_folder tmp;
    std::string path = tmp.path("SUTR.lbf");
    store_state s{};

    user_table_file() { text_copy(s.path, path.c_str()); }
    ~user_table_file() { close_store(&s); }

    std::vector<uint8_t> closed_bytes()
    {
        close_store(&s);
        return read_bytes(path);
    }
    // Names of live records in slot order. A slot counts only when find_by_status, asked from that
    // slot, returns the slot itself.
    std::vector<std::string> live_names()
    {
        std::vector<std::string> names;
        for (int32_t n = 0; n < static_cast<int32_t>(s.slot_count); n++)
            if (find_by_status(&s, status_live, n) == n)
                names.push_back(get_text(s, n, field_user_name));
        return names;
    }
};

// The statistics of a learner who has none yet: all 58 words zero.
const std::vector<uint32_t> no_figures(58, 0);

} // namespace

// 1924 is 1444 plus 8 bytes for each of the 60 fields, and 10924 is 1924 plus room for 15 records
// of 600 bytes, five more than the 10 slots. The whole new file is compared against the dump.
TEST(UserTable, ANewTableIsTheLayoutByteForByte)
{
    user_table_file table;
    ASSERT_NE(create_user_table(&table.s), 0);
    EXPECT_EQ(table.s.field_count, 60u);
    EXPECT_EQ(table.s.record_size, 600u);
    EXPECT_EQ(table.s.record_area, 1924u);
    EXPECT_EQ(table.s.slot_count, 10u);
    EXPECT_EQ(table.s.live_count, 0u);
    EXPECT_TRUE(table.s.writable);
    EXPECT_EQ(table.closed_bytes(), from_dump(new_table_dump, 10924));

    // The parent folder does not exist, so creating the table fails and leaves the store closed.
    user_table_file nowhere;
    text_copy(nowhere.s.path, (nowhere.tmp.path("missing folder") + "\\SUTR.lbf").c_str());
    EXPECT_EQ(create_user_table(&nowhere.s), 0);
    EXPECT_TRUE(is_closed(nowhere.s));
}

TEST(UserTable, FirstStartAddsTheFiveSamplesInNameOrder)
{
    user_table_file table;
    ASSERT_NE(create_user_table(&table.s), 0);
    EXPECT_EQ(ensure_sample_users(&table.s), 1);
    // Ten slots with fewer than ten free trigger the growth by 10 seen in the resize cases.
    EXPECT_EQ(table.s.slot_count, 20u) << "the second sample grew the table";
    std::vector<user_record> users = users_in(table.closed_bytes());
    ASSERT_EQ(users.size(), 20u);
    const char* expected[] = {"Brin", "Ferris", "Kip", "Nell", "Tova"};
    for (uint32_t n = 0; n < 20; n++) {
        SCOPED_TRACE(n);
        EXPECT_EQ(users[n].status, n < 5 ? status_live : status_free);
        EXPECT_EQ(users[n].name, n < 5 ? expected[n] : "");
        EXPECT_EQ(users[n].notes, "");
        EXPECT_EQ(users[n].statistics, no_figures);
    }
    // Growing from 10 to 20 slots keeps the 5 slack records behind the last slot.
    EXPECT_EQ(read_bytes(table.path).size(), 1924u + 25 * 600) << "the 5 slack records stay behind the slots";

    // The second part reopens the same file and calls ensure_sample_users again; the file must
    // come back identical.
    SCOPED_TRACE("a table with five users is opened without change");
    std::vector<uint8_t> before = read_bytes(table.path);
    // closed_bytes cleared writable when it closed the store, so it is set again before reopening.
    table.s.writable = true;
    ASSERT_EQ(open_store(&table.s), 1);
    EXPECT_EQ(ensure_sample_users(&table.s), 1);
    EXPECT_EQ(table.closed_bytes(), before);
}

namespace {

struct existing_user {
    const char* name;
    const char* notes;
};

// current is the slot of the selected learner before start-up, and current_after is the slot where
// that learner's record ends up once the samples are added and the names put in order.
struct existing_case {
    const char* name;
    std::vector<existing_user> users; // records 0, 1, ... in this order
    int32_t current;
    std::vector<std::string> names_after;
    int32_t current_after;
};

// The order after start-up ignores letter case ("ann" before "Brin"). An existing record whose
// name matches a sample in any case stops that sample from being added again. In the last case
// only Nell is missing, and Kip moves from slot 0 to 2.
const existing_case existing_cases[] = {
    {"four users, one of them Kip",
     {{"Ann", ""}, {"Bo", ""}, {"Kip", "likes sums"}, {"Zed", ""}},
     3,
     {"Ann", "Bo", "Brin", "Ferris", "Kip", "Nell", "Tova", "Zed"},
     7},
    // Only an exact name counts, in any letter case; names or notes that contain one do not.
    {"a sample name inside other names and notes",
     {{"ann", "skipper"}, {"kIP", ""}, {"zed", ""}, {"Kipling", "nelly"}},
     1,
     {"ann", "Brin", "Ferris", "kIP", "Kipling", "Nell", "Tova", "zed"},
     3},
    {"record 0 counts too", {{"Kip", ""}, {"Tova", ""}, {"Brin", ""}, {"Ferris", ""}}, 0,
     {"Brin", "Ferris", "Kip", "Nell", "Tova"}, 2},
};

// Every word is distinct per user and per field, such as 0x10003 for user 0, field 3. After
// records move, their figures show which original record each one came from.
std::vector<uint32_t> figures_of(size_t user)
{
    std::vector<uint32_t> figures;
    for (uint32_t k = 3; k <= 60; k++)
        figures.push_back(static_cast<uint32_t>(user + 1) << 16 | k);
    return figures;
}

} // namespace

TEST(UserTable, StartUpAddsMissingSamplesAndKeepsEveryLearnersFigures)
{
    for (const existing_case& c : existing_cases) {
        SCOPED_TRACE(c.name);
        user_table_file table;
        ASSERT_NE(create_user_table(&table.s), 0);
        for (size_t i = 0; i < c.users.size(); i++) {
            int32_t r = add_record(&table.s);
            // The new table hands out slots from 0 upward, so record i is user i.
            ASSERT_EQ(r, static_cast<int32_t>(i));
            reset_user_record(&table.s, r, c.users[i].name);
            put_text(table.s, r, field_user_notes, c.users[i].notes);
            for (uint32_t k = 3; k <= 60; k++)
                put_number(table.s, r, k, figures_of(i)[k - 3]);
        }
        int32_t current = c.current;
        // current is passed in so the selected learner's slot can be followed through any record
        // moves.
        EXPECT_EQ(ensure_sample_users(&table.s, &current), 1);
        EXPECT_EQ(table.live_names(), c.names_after);
        EXPECT_EQ(current, c.current_after);

        std::vector<user_record> users = users_in(table.closed_bytes());
        for (size_t n = 0; n < c.names_after.size(); n++) {
            SCOPED_TRACE(c.names_after[n]);
            const user_record& u = users[n];
            // c.users.size() means the name matches no existing user, so the record is a sample.
            size_t was = c.users.size();
            for (size_t i = 0; i < c.users.size(); i++)
                if (u.name == c.users[i].name)
                    was = i;
            // A learner's notes and figures travel with the record; a sample starts with empty
            // notes and zero figures.
            if (was < c.users.size()) {
                EXPECT_EQ(u.notes, c.users[was].notes);
                EXPECT_EQ(u.statistics, figures_of(was));
            } else {
                EXPECT_EQ(u.notes, "");
                EXPECT_EQ(u.statistics, no_figures);
            }
        }
    }
}

// Deleting Kip frees slot 2. When start-up adds Kip again, it reuses that slot and must clear the
// old notes and statistics rather than inherit them.
TEST(UserTable, ALearnerInASlotFreedByADeletionStartsFromNothing)
{
    user_table_file table;
    ASSERT_NE(create_user_table(&table.s), 0);
    ASSERT_EQ(ensure_sample_users(&table.s), 1);
    // Kip, in record 2, has notes and figures in every statistics word, then is deleted.
    ASSERT_EQ(get_text(table.s, 2, field_user_name), "Kip");
    put_text(table.s, 2, field_user_notes, "likes sums");
    for (uint32_t k = 3; k <= 60; k++)
        put_number(table.s, 2, k, 0xABCD0000 | k);
    // A deleted status counts as free, so ensure_sample_users treats Kip as missing.
    ASSERT_EQ(set_status(&table.s, 2, status_deleted), 1);

    EXPECT_EQ(ensure_sample_users(&table.s), 1);
    std::vector<user_record> users = users_in(table.closed_bytes());
    EXPECT_EQ(users[2].status, status_live);
    EXPECT_EQ(users[2].name, "Kip");
    EXPECT_EQ(users[2].notes, "");
    EXPECT_EQ(users[2].statistics, no_figures);
}
