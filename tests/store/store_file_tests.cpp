// The store file: checks on open, growing and shrinking with compaction, and faults while restructuring.
#include "store/store.h"
#include "store_files.h"
#include "support/common/fake_system.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A small store: one numeric field of type 5 (64 bytes), so a record is 68 bytes.
store_file small_store() { return store_file{{5}, std::vector<uint32_t>(10, status_live), {}, 0}; }

// Pairs a name for the trace with a function that damages a copy of the good file's bytes in
// place.
struct corrupt_case {
    const char* name;
    void (*damage)(std::vector<uint8_t>& b);
};

// Each entry damages the same ten-slot store of 68-byte records with no slack, and every one must
// be refused as a bad layout. Offsets 1356 and 1360 hold the field and slot counts, and the field
// table starts at 1444. The file holds exactly ten records, so eleven slots would run past its
// end.
const corrupt_case corrupt_cases[] = {
    {"version 0000", [](std::vector<uint8_t>& b) { b[4] = b[5] = b[6] = b[7] = '0'; }},
    {"magic in lower case", [](std::vector<uint8_t>& b) { b[0] = 'd'; }},
    {"one byte short of the last slot", [](std::vector<uint8_t>& b) { b.pop_back(); }},
    {"empty file", [](std::vector<uint8_t>& b) { b.clear(); }},
    {"header without its field table", [](std::vector<uint8_t>& b) { b.resize(1444); }},
    {"no fields", [](std::vector<uint8_t>& b) { put32(b, 1356, 0); }},
    {"field count far beyond the file", [](std::vector<uint8_t>& b) { put32(b, 1356, 0xFFFFFFFF); }},
    // 8 x 0x20000000 is 2^32: in 32 bits the record area would start right at the table.
    {"field table size wrapping 32 bits", [](std::vector<uint8_t>& b) { put32(b, 1356, 0x20000000); }},
    {"no slots", [](std::vector<uint8_t>& b) { put32(b, 1360, 0); }},
    // 68 x 63161284 is 2^32 + 16: in 32 bits the slots would take 16 bytes.
    {"slot area wrapping 32 bits", [](std::vector<uint8_t>& b) { put32(b, 1360, 63161284); }},
    {"slot count one too many", [](std::vector<uint8_t>& b) { put32(b, 1360, 11); }},
};

} // namespace

// First opens the undamaged file, so any refusal below comes from the damage alone.
TEST(StoreOpen, RefusesCorruptFilesAndLeavesNothingOpen)
{
    test_folder tmp;
    std::string path = tmp.path("corrupt.lbf");
    std::vector<uint8_t> good = small_store().bytes();
    {
        store_state s{};
        ASSERT_TRUE(write_bytes(path, good));
        ASSERT_EQ(open_at(s, path), 1) << "the undamaged file opens";
        EXPECT_EQ(s.live_count, 10u);
        close_store(&s);
    }
    // Each case starts from a fresh copy of the good bytes and overwrites the same path.
    for (const corrupt_case& c : corrupt_cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        ASSERT_TRUE(write_bytes(path, bad));
        store_state s{};
        open_failure why = open_failure::none;
        EXPECT_EQ(open_at(s, path, true, &why), 0);
        EXPECT_EQ(why, open_failure::bad_layout);
        EXPECT_TRUE(is_closed(s));
        // A store whose open failed stays closed even when marked writable: restructuring returns
        // 0 and adding returns -1 rather than working on a half-open state.
        s.writable = true;
        EXPECT_EQ(reopen_for_restructure(&s), 0);
        EXPECT_TRUE(is_closed(s));
        EXPECT_EQ(add_record(&s), -1);
        // Opening, restructuring and adding must not write anything into a file they refuse.
        EXPECT_EQ(read_bytes(path), bad) << "a refused file is left as it was";
    }
}

// Faults come from the fake system layer, which tells a file that cannot be reached or mapped
// (unreachable) from one whose bytes are wrong (bad_layout). A read-only open succeeds even while
// opens for writing are refused.
TEST(StoreOpen, AFileOutOfReachIsToldFromADamagedOne)
{
    fake_system_guard fakes;
    test_folder tmp;
    std::string path = tmp.path("sound.lbf");
    ASSERT_TRUE(write_bytes(path, small_store().bytes()));
    const struct {
        const char* name;
        std::string path;
        void (*fault)();
        bool writable;
        int result;
        open_failure why;
    } cases[] = {
        {"sound", path, [] {}, true, 1, open_failure::none},
        {"missing", tmp.path("missing.lbf"), [] {}, true, 0, open_failure::unreachable},
        {"refusing writers", path, [] { refuse_write_opens(true); }, true, 0, open_failure::unreachable},
        {"refusing writers, opened to read", path, [] { refuse_write_opens(true); }, false, 1, open_failure::none},
        {"no mapping", path, [] { fail_mappings_after(0); }, true, 0, open_failure::unreachable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.fault();
        store_state s{};
        // Starts as bad_layout, so a sound open passes only if open_at actually sets the reason to
        // none.
        open_failure why = open_failure::bad_layout;
        EXPECT_EQ(open_at(s, c.path, c.writable, &why), c.result);
        EXPECT_EQ(why, c.why);
        // Closed whether or not the open worked, so the next case starts from a clean state.
        close_store(&s);
        // Clears the injected fault before the next case sets its own.
        fake_reset();
    }
}

TEST(StoreOpen, MissingFileAndSlackBehindTheLastSlot)
{
    test_folder tmp;
    store_state s{};
    EXPECT_EQ(open_at(s, tmp.path("missing.lbf")), 0);
    EXPECT_TRUE(is_closed(s));

    store_file f = small_store();
    // Five records' worth of zero bytes sit behind the tenth slot. The slot count comes from the
    // header, not from the file's length, so it stays 10.
    f.slack = 5 * f.record_size();
    ASSERT_TRUE(write_bytes(tmp.path("slack.lbf"), f.bytes()));
    EXPECT_EQ(open_at(s, tmp.path("slack.lbf")), 1);
    EXPECT_EQ(s.slot_count, 10u);
    EXPECT_EQ(s.record_size, 68u);
    // 1444 plus one 8-byte field table entry; the record size is the 4-byte status plus one
    // 64-byte field.
    EXPECT_EQ(s.record_area, 1452u);
    close_store(&s);
    EXPECT_TRUE(is_closed(s));
    // Closing also clears writable, so reopening needs it set again.
    EXPECT_FALSE(s.writable);
}

namespace {

// One call to add_record on a store built from these types and statuses, with the size and slot
// count expected afterwards.
struct resize_case {
    const char* name;
    std::vector<uint32_t> types;
    std::vector<uint32_t> statuses;
    // Whole records of zero bytes written behind the last slot.
    uint32_t slack_slots;
    int32_t claimed;         // the slot add_record returns
    uint32_t slots_after;    // slot count in the header afterwards
    uint32_t file_slots;     // the file's length afterwards, in records behind the record area
    uint32_t extra_bytes;    // and bytes beyond those
};

// Each entry is a worked case of the growth and shrink rules. With 182 of 200 used, growth adds
// 182/16 = 11 slots, making 211. With 40 used at every fifth slot, the records are compacted into
// 0 to 39 and the new one takes slot 40. With 50 slots and 10 used every fifth slot, nothing moves
// and slot 1, the first free one, is claimed.
const resize_case resize_cases[] = {
    // As created: 10 slots, room for 15 records. Nine free slots are fewer than ten.
    {"grows by 10 when fewer than 10 slots are free", {2}, spread(10, 1, 1), 5, 1, 20, 25, 0},
    {"grows by a sixteenth of 182 used records", {2}, spread(200, 182, 1), 0, 182, 211, 211, 0},
    {"90 percent used is not yet full", {2}, spread(200, 181, 1), 0, 181, 200, 200, 0},
    {"70 percent used is not yet sparse", {2}, spread(100, 70, 1), 0, 70, 100, 100, 0},
    // 40 of 200 is 20 %: compaction first, then 3 x 200 / 16 = 37 slots go.
    {"compacts 40 of 200 and shrinks to 163", {2}, spread(200, 40, 5), 0, 40, 163, 163, 0},
    {"compacts 10 of 60 and shrinks by 10", {2}, spread(60, 10, 5), 0, 10, 50, 50, 0},
    {"50 slots no longer shrink or compact", {2}, spread(50, 10, 5), 0, 1, 50, 50, 0},
    // A 5-byte record: ten of them are 50 bytes, appended as 52 (whole words, never fewer).
    {"grows a record size that is not a multiple of four", {0}, spread(10, 1, 1), 0, 1, 20, 20, 2},
};

} // namespace

TEST(StoreResize, GrowsAndShrinksAroundAnAddition)
{
    for (const resize_case& c : resize_cases) {
        SCOPED_TRACE(c.name);
        store_file f{c.types, c.statuses, {}, 0};
        // Marks are four-byte words in field 1, so a 1-byte field of type 0 cannot hold them and
        // that case checks sizes only.
        f.marks = c.types[0] >= 2 ? marks_for(c.statuses) : std::vector<uint32_t>{};
        f.slack = c.slack_slots * f.record_size();
        open_store_file store(f.bytes());
        ASSERT_FALSE(is_closed(store.s));
        uint32_t used_before = count_used(&store.s);

        // Follow the last used record, which any compaction moves furthest.
        int32_t tracked = -1;
        // Used slots have a status above 9.
        for (size_t n = 0; n < c.statuses.size(); n++)
            if (c.statuses[n] > 9)
                tracked = static_cast<int32_t>(n);
        EXPECT_EQ(add_record(&store.s, &tracked), c.claimed);
        EXPECT_EQ(store.s.slot_count, c.slots_after);
        EXPECT_EQ(store.s.live_count, used_before + 1);

        std::vector<uint8_t> after = store.closed_bytes();
        // The product is taken in 64 bits. For the first case, the 20 slots plus the 5 records of
        // slack that stay behind them make 25.
        EXPECT_EQ(after.size(), f.record_area() + uint64_t{c.file_slots} * f.record_size() + c.extra_bytes);
        EXPECT_EQ(get32(after, 1360), c.slots_after);
        if (!f.marks.empty()) {
            // The new record keeps whatever its slot held; the others must all be there, in order.
            std::vector<uint32_t> at;
            std::vector<uint32_t> marks = used_marks(slots_in(after), &at);
            // The claimed slot is dropped from both lists because its mark is whatever that slot
            // held before, not one of 1 to used_before.
            auto claimed = std::find(at.begin(), at.end(), static_cast<uint32_t>(c.claimed));
            ASSERT_NE(claimed, at.end());
            marks.erase(marks.begin() + (claimed - at.begin()));
            at.erase(claimed);
            // Any compaction must have updated the tracked number to wherever the last old record
            // now lives.
            EXPECT_EQ(static_cast<uint32_t>(tracked), at.back()) << "the tracked record's new place";
            std::vector<uint32_t> expected;
            for (uint32_t m = 1; m <= used_before; m++)
                expected.push_back(m);
            EXPECT_EQ(marks, expected) << "no record lost, moved out of order or duplicated";
        }
    }
}

// The shrink truncates the file to exactly 50 slots, dropping the 7 slack records. A later growth
// appends behind slot 50, so the file ends at 60 slots with no slack restored.
TEST(StoreResize, AfterAShrinkTheFileEndsAtTheLastSlotAndGrowsFromThere)
{
    store_file f{{2}, spread(60, 10, 5), {}, 0};
    f.slack = 7 * f.record_size();
    open_store_file store(f.bytes());
    // Compaction moved the ten records into slots 0 to 9, so the new one lands in slot 10.
    ASSERT_EQ(add_record(&store.s), 10);
    ASSERT_EQ(store.s.slot_count, 50u);
    {
        std::vector<uint8_t> shrunk = store.closed_bytes();
        EXPECT_EQ(shrunk.size(), f.record_area() + 50u * f.record_size()) << "the slack went with the shrink";
        // closed_bytes closed the store, so it is reopened before more records are added.
        ASSERT_EQ(open_at(store.s, store.path), 1);
    }
    // The 42nd used record leaves fewer than 10 of 50 slots free.
    while (count_used(&store.s) < 41)
        ASSERT_GE(add_record(&store.s), 0);
    EXPECT_EQ(store.s.slot_count, 50u);
    // With 41 used of 50, nine free slots are fewer than ten. The store grows by 10 and the new
    // record takes slot 41, right after the compacted block.
    EXPECT_EQ(add_record(&store.s), 41);
    EXPECT_EQ(store.s.slot_count, 60u);
    EXPECT_EQ(store.closed_bytes().size(), f.record_area() + 60u * f.record_size());
}

TEST(StoreResize, FaultsWhileRestructuring)
{
    // Each scope opens its own copy and resets the injected fault before checking the outcome.
    fake_system_guard guard;
    store_file f{{2}, spread(10, 1, 1), {}, 0};
    {
        SCOPED_TRACE("a full disk while growing keeps the old size and slot count");
        open_store_file store(f.bytes());
        fail_writes_after(0);
        // The write that grows the file fails, but a free slot already exists, so the record is
        // still added while the header and file length stay as they were.
        EXPECT_EQ(add_record(&store.s), 1) << "a free slot is still claimed";
        fake_reset();
        EXPECT_EQ(store.s.slot_count, 10u);
        EXPECT_EQ(store.s.live_count, 2u);
        std::vector<uint8_t> after = store.closed_bytes();
        EXPECT_EQ(after.size(), f.bytes().size());
        EXPECT_EQ(get32(after, 1360), 10u);
    }
    {
        SCOPED_TRACE("a mapping that fails once is tried again");
        open_store_file store(f.bytes());
        // The first mapping fails and the next succeeds, so the growth to 20 slots completes.
        fail_mappings_after(0, 1);
        EXPECT_GE(add_record(&store.s), 0);
        fake_reset();
        EXPECT_FALSE(is_closed(store.s));
        EXPECT_EQ(store.s.slot_count, 20u);
    }
    {
        SCOPED_TRACE("a store that cannot be mapped again is left closed");
        open_store_file store(f.bytes());
        fail_mappings_after(0);
        EXPECT_EQ(add_record(&store.s), -1);
        fake_reset();
        EXPECT_TRUE(is_closed(store.s));
        // The header on disk already shows 20 slots. The file was grown before the remap failed,
        // and the store is left closed rather than half mapped.
        EXPECT_EQ(get32(read_bytes(store.path), 1360), 20u) << "the growth itself was done";
    }
}

TEST(StoreCompact, MovesUsedRecordsToTheFrontInOrder)
{
    // Slots 1 and 2 are free with different statuses (5 and 0). After compaction both trailing
    // free slots read 5.
    store_file f{{2}, {10, 5, 0, 10, 10}, {}, 0};
    f.marks = marks_for(f.statuses);
    open_store_file store(f.bytes());
    // Two moves for each of the two records behind the gap.
    EXPECT_EQ(compact_store(&store.s), 500000u - 4);
    EXPECT_EQ(store.s.live_count, 3u);
    std::vector<slot_view> slots = slots_in(store.closed_bytes());
    std::vector<uint32_t> statuses;
    for (const slot_view& v : slots)
        statuses.push_back(v.status);
    EXPECT_EQ(statuses, (std::vector<uint32_t>{10, 10, 10, 5, 5}));
    EXPECT_EQ(used_marks(slots), (std::vector<uint32_t>{1, 2, 3}));
}

// When the budget runs out, compact_store returns 0. Every record is still present once, in mark
// order, and the unfinished record stays at slot 999 (1500 minus its 501 moves).
TEST(StoreCompact, ABudgetThatRunsOutLeavesAConsistentPartlyCompactedStore)
{
    // 1001 free slots before 500 used records take 500 x 1001 = 500500 moves: the first 499
    // records reach the front, the last one gets 501 of its 1001 moves.
    std::vector<uint32_t> statuses(1001, status_free);
    statuses.resize(1501, status_live);
    store_file f{{2}, statuses, marks_for(statuses), 0};
    {
        open_store_file store(f.bytes());
        EXPECT_EQ(compact_store(&store.s), 0u);
        EXPECT_EQ(store.s.live_count, 500u);
        {
            std::vector<uint32_t> at;
            std::vector<uint32_t> marks = used_marks(slots_in(store.closed_bytes()), &at);
            std::vector<uint32_t> expected_at;
            for (uint32_t n = 0; n < 499; n++)
                expected_at.push_back(n);
            expected_at.push_back(999);
            EXPECT_EQ(at, expected_at);
            EXPECT_TRUE(std::is_sorted(marks.begin(), marks.end()));
            EXPECT_EQ(marks.size(), 500u);
        }
        ASSERT_EQ(open_at(store.s, store.path), 1);
        // Moving the last record from 999 to 499 costs 500 moves out of a fresh budget.
        EXPECT_EQ(compact_store(&store.s), 500000u - 500) << "a second run finishes the job";
        std::vector<uint32_t> at;
        used_marks(slots_in(store.closed_bytes()), &at);
        EXPECT_EQ(at.back(), 499u);
    }
    {
        SCOPED_TRACE("an unfinished compaction stops a shrink");
        open_store_file store(f.bytes());
        // The resize reports success but keeps 1501 slots and the same file length, because the
        // compaction it would need stops at its budget.
        EXPECT_EQ(resize_store(&store.s), 1);
        EXPECT_EQ(store.s.slot_count, 1501u);
        EXPECT_EQ(store.closed_bytes().size(), f.bytes().size());
    }
}
