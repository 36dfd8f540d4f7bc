// Records of an open store: field reads and writes, walking, the search and its match test, sorting, and refusing bad numbers.
#include "store/store.h"
#include "store_files.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

// put_number's result matches the field's code in the type list: 2 for the four-byte fields, 0 for
// the one-byte field 2, 1 for the two-byte field 4. Filling fields 1, 3 and 5 with ones first
// shows that reads and writes of the narrow fields stay inside their own bytes.
TEST(StoreFields, NumbersTakeOnlyTheirOwnBytes)
{
    // Fields 2 (one byte) and 4 (two bytes) between four-byte fields full of ones.
    open_store_file store(store_file{{2, 0, 2, 1, 2}, {10, 10}}.bytes());
    for (uint32_t k : {1u, 3u, 5u})
        ASSERT_EQ(put_number(store.s, 1, k, 0xFFFFFFFF), 2);
    // Field 2 reads back 0 even though the bytes on both sides are 0xFF, so a read takes exactly
    // one byte.
    EXPECT_EQ(get_number(store.s, 1, 2), 0u) << "a one-byte field beside non-zero bytes";
    EXPECT_EQ(get_number(store.s, 1, 4), 0u);

    // A wide value is cut to the field's width: 0x12345678 keeps 0x78 in one byte and 0x5678 in
    // two, and the ones-filled neighbours are unchanged.
    EXPECT_EQ(put_number(store.s, 1, 2, 0x12345678), 0);
    EXPECT_EQ(put_number(store.s, 1, 4, 0x12345678), 1);
    EXPECT_EQ(get_number(store.s, 1, 2), 0x78u);
    EXPECT_EQ(get_number(store.s, 1, 4), 0x5678u);
    for (uint32_t k : {1u, 3u, 5u})
        EXPECT_EQ(get_number(store.s, 1, k), 0xFFFFFFFFu) << "field " << k;
    // Record 1 and record 0 share field offsets, so this checks that writes land only in the
    // record they name.
    EXPECT_EQ(get_number(store.s, 0, 2), 0u) << "record 0 untouched";
}

TEST(StoreFields, TextsAreCutToTheFieldAndScratchIsEmptiedByAWrite)
{
    // A 64-byte name, a 4-byte text and a 300-byte text.
    open_store_file store(store_file{{12, 10, 13}, {10, 10}}.bytes());
    // put_text returns 12, the code of the 64-byte name field, and leaves scratch_text empty; only
    // read_field loads the field's text into scratch_text.
    EXPECT_EQ(put_text(store.s, 1, 1, "Kip"), 12);
    EXPECT_STREQ(store.s.scratch_text, "");
    EXPECT_EQ(read_field(&store.s, 1, 1), 12);
    EXPECT_STREQ(store.s.scratch_text, "Kip");

    // 70 characters go into a 64-byte field and 63 come back, leaving room for a terminating byte;
    // the 4-byte field likewise keeps "Bri" of "Brin".
    std::string long_name(70, 'x');
    put_text(store.s, 1, 1, long_name);
    EXPECT_EQ(get_text(store.s, 1, 1), long_name.substr(0, 63));
    put_text(store.s, 1, 2, "Brin");
    EXPECT_EQ(get_text(store.s, 1, 2), "Bri");
    put_text(store.s, 1, 3, "likes sums");
    EXPECT_EQ(get_text(store.s, 1, 3), "likes sums");
    // Writing fields 2 and 3 after field 1 must not spill into it, so the cut name is read again
    // last.
    EXPECT_EQ(get_text(store.s, 1, 1), long_name.substr(0, 63)) << "the neighbour keeps its text";
}

// Statuses are read by slot: the 10s at slots 1, 3 and 5 are live, which gives live_count 3 and
// the walk {1, 3, 5}.
TEST(StoreWalk, LiveRecordsInOrderUntilNextLiveReturnsItsOwnNumber)
{
    open_store_file store(store_file{{2}, {5, 10, 0, 10, 11, 10, 5}}.bytes());
    EXPECT_EQ(store.s.live_count, 3u);
    EXPECT_EQ(count_used(&store.s), 4u);
    std::vector<int32_t> walked;
    // next_live has no end value of its own; it returns the slot it was given once no live record
    // follows, so the loop stops when b equals a.
    for (int32_t a = find_by_status(&store.s, status_live, 0); a >= 0;) {
        walked.push_back(a);
        int32_t b = next_live(&store.s, a);
        if (b == a)
            break;
        a = b;
    }
    EXPECT_EQ(walked, (std::vector<int32_t>{1, 3, 5}));
    // The search starts at the given slot: from 1 the next deleted record is slot 6, and from 6 no
    // live slot is left, so the answer is -1.
    EXPECT_EQ(find_by_status(&store.s, status_deleted, 1), 6);
    EXPECT_EQ(find_by_status(&store.s, status_live, 6), -1);
    EXPECT_EQ(find_by_status(&store.s, 0x1000A, 0), 1) << "compared on the low 16 bits";
}

namespace {

// One search: the key, the text and number given to record 1, and whether find_next should report
// record 1.
struct match_case {
    const char* search;
    const char* text;
    uint32_t number;
    bool matches;
};

// Letters match without regard to case only below "{"; "\xe9" against "\xc9" and "{|" show that
// bytes from "{" up must be equal. A key that reads as a number also matches a number field
// holding that value, except 0.
const match_case match_cases[] = {
    {"ip", "Kip", 7, true},
    {"IP", "kip", 7, true},
    {"iP", "KIP", 7, true},
    {"Kipx", "Kip", 7, false},
    {"ab", "xab", 7, true},
    {"ab", "aab", 7, false}, // no stepping back after a partial match
    {"", "Kip", 7, true},    // an empty key is in every text field
    {"{|", "a{|", 7, true},  // from "{" up only exact bytes match
    {"\xe9", "\xc9", 7, false},
    {"12", "Kip", 12, true},
    {"12", "Kip", 13, false},
    {"0", "Kip", 0, false}, // a key reading as 0 matches no number
    {"0", "x0", 5, true},
};

} // namespace

// Record 0 holds text and number that would match several keys, but find_next starts after the
// slot it is given, so from 0 it can only report record 1.
TEST(StoreSearch, MatchTestOverTextAndNumberFields)
{
    open_store_file store(store_file{{12, 2}, {10, 10, 10}}.bytes());
    put_text(store.s, 0, 1, "Kip");
    put_number(store.s, 0, 2, 12);
    put_text(store.s, 2, 1, "zzz");
    for (const match_case& c : match_cases) {
        SCOPED_TRACE(std::string("search '") + c.search + "' in '" + c.text + "'");
        put_text(store.s, 1, 1, c.text);
        put_number(store.s, 1, 2, c.number);
        text_copy(store.s.search_text, c.search);
        EXPECT_EQ(find_next(&store.s, 0), c.matches ? 1 : -1);
    }
}

// Each search starts one slot past its argument: from 1 it skips deleted record 2 and lands on 3,
// from 3 it skips free slots 4 to 8, and from 9 there is nothing left.
TEST(StoreSearch, FindNextLooksOnlyAtLiveRecordsAfterItsStart)
{
    open_store_file store(store_file{{12}, {10, 10, 5, 10, 0, 0, 0, 0, 0, 10}}.bytes());
    for (int32_t n : {0, 1, 2, 3, 9})
        put_text(store.s, n, 1, "Kip");
    text_copy(store.s.search_text, "kip");
    EXPECT_EQ(find_next(&store.s, 0), 1);
    EXPECT_EQ(find_next(&store.s, 1), 3) << "the deleted record 2 is skipped";
    EXPECT_EQ(find_next(&store.s, 3), 9);
    EXPECT_EQ(find_next(&store.s, 9), -1) << "nothing after the last slot";
}

namespace {

// Each case gives field 2's key type, each slot's status and key, the slot followed through the
// sort, the marks expected in used order afterwards and where that slot should end up.
struct sort_case {
    const char* name;
    uint32_t key_type;
    std::vector<uint32_t> statuses;
    std::vector<std::string> keys; // one per slot; numbers in decimal for a numeric key
    int32_t tracked;
    std::vector<uint32_t> marks_after; // marks (1, 2, ... by slot) of the used records
    int32_t tracked_after;
};

// Worked example: in "numbers sort as text", "10" < "100" < "9", giving marks {2, 3, 1}, and
// tracked slot 1 moves to 0. In "numbers are signed", 4294967295 reads as -1 and sorts before 3.
const sort_case sort_cases[] = {
    {"names", 12, {10, 10, 10}, {"Tova", "Kip", "Brin"}, 0, {3, 2, 1}, 2},
    {"gaps are compacted first", 12, {10, 5, 10, 0, 10}, {"Tova", "", "Kip", "", "Brin"}, 4, {3, 2, 1}, 0},
    {"equal keys keep their order", 12, {10, 10, 10, 10}, {"Kip", "Brin", "Kip", "Ann"}, 2, {4, 2, 1, 3}, 3},
    {"numbers sort as text", 2, {10, 10, 10}, {"9", "10", "100"}, 1, {2, 3, 1}, 0},
    {"numbers are signed", 2, {10, 10, 0}, {"3", "4294967295", ""}, 1, {2, 1}, 0},
    {"a free slot is not tracked", 12, {10, 0, 10}, {"Kip", "", "Brin"}, 1, {2, 1}, 1},
    {"a slot out of range is not tracked", 12, {10, 10, 10}, {"Kip", "Brin", "Ann"}, 3, {3, 2, 1}, 3},
};

} // namespace

TEST(StoreSort, SortsUsedRecordsByOneFieldAndFollowsTheTrackedOne)
{
    for (const sort_case& c : sort_cases) {
        SCOPED_TRACE(c.name);
        // Field 1 carries the marks and field 2 carries the key, so the marks show where each
        // original record went.
        store_file f{{2, c.key_type}, c.statuses};
        f.marks = marks_for(c.statuses);
        open_store_file store(f.bytes());
        for (size_t n = 0; n < c.keys.size(); n++) {
            if (c.key_type >= 10)
                put_text(store.s, static_cast<int32_t>(n), 2, c.keys[n]);
            else if (!c.keys[n].empty())
                put_number(store.s, static_cast<int32_t>(n), 2, static_cast<uint32_t>(std::stoul(c.keys[n])));
        }
        int32_t tracked = c.tracked;
        // sort_records returns 1 when it sorted and updates the tracked slot; a free or
        // out-of-range tracked slot keeps its number.
        EXPECT_EQ(sort_records(&store.s, 2, &tracked), 1);
        EXPECT_EQ(tracked, c.tracked_after);
        std::vector<uint32_t> at;
        // After the sort every used record sits at the front, so the slot of the i-th used record
        // is i.
        EXPECT_EQ(used_marks(slots_in(store.closed_bytes()), &at), c.marks_after);
        for (size_t i = 0; i < at.size(); i++)
            EXPECT_EQ(at[i], i) << "used records at the front";
    }
}

// Two slots are not sorted: the result is 0 and both the order and the tracked slot stay as they
// were.
TEST(StoreSort, DoesNothingWithTwoSlotsOrABadField)
{
    std::vector<uint8_t> two = store_file{{12}, {10, 10}}.bytes();
    open_store_file store(two);
    put_text(store.s, 0, 1, "Tova");
    put_text(store.s, 1, 1, "Brin");
    int32_t tracked = 0;
    EXPECT_EQ(sort_records(&store.s, 1, &tracked), 0);
    EXPECT_EQ(tracked, 0);
    EXPECT_EQ(get_text(store.s, 0, 1), "Tova");

    // A store with one field rejects field 0 and field 2 as sort keys.
    open_store_file three(store_file{{12}, {10, 10, 10}}.bytes());
    EXPECT_EQ(sort_records(&three.s, 0), 0);
    EXPECT_EQ(sort_records(&three.s, 2), 0);
}

TEST(StoreBounds, NumbersOutsideTheStoreGetTheNoneResult)
{
    // Slack behind the last slot: record 4 would lie inside the file, but it is no slot.
    store_file f{{2, 12}, {10, 10, 5, 10}};
    // Three record sizes of slack after the last slot mean record 4 would still lie inside the
    // file, yet every call must still refuse it.
    f.slack = 3 * f.record_size();
    open_store_file store(f.bytes());
    store_state& s = store.s;
    ASSERT_EQ(put_number(s, 3, 1, 77), 2);
    std::vector<uint8_t> before = store.closed_bytes();
    // closed_bytes leaves the store closed, so it is opened again before the refusals below.
    ASSERT_EQ(open_at(s, store.path), 1);

    for (int32_t n : {-1, 4, 1000, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(set_status(&s, n, 10), 0);
        EXPECT_EQ(read_field(&s, n, 1), -1);
        EXPECT_EQ(put_number(s, n, 1, 5), -1);
        EXPECT_EQ(copy_record(&s, n, 0), 0);
        EXPECT_EQ(copy_record(&s, 0, n), 0);
        EXPECT_EQ(find_by_status(&s, status_live, n), -1);
        // For any bad slot next_live hands the argument back, the same signal that ends a walk.
        EXPECT_EQ(next_live(&s, n), n);
        EXPECT_EQ(find_next(&s, n), -1);
    }
    // 0, 3 and 0xFFFFFFFF are all outside this store's two fields.
    for (uint32_t k : {0u, 3u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(read_field(&s, 0, k), -1);
        EXPECT_EQ(write_field(&s, 0, k), -1);
        EXPECT_EQ(sort_records(&s, k), 0);
    }
    EXPECT_EQ(store.closed_bytes(), before) << "nothing was written";

    // And all of them on a store that is not open.
    EXPECT_EQ(set_status(&s, 0, 10), 0);
    EXPECT_EQ(add_record(&s), -1);
    EXPECT_EQ(read_field(&s, 0, 1), -1);
    EXPECT_EQ(write_field(&s, 0, 1), -1);
    EXPECT_EQ(copy_record(&s, 0, 1), 0);
    EXPECT_EQ(find_by_status(&s, status_live, 0), -1);
    EXPECT_EQ(next_live(&s, 0), 0);
    EXPECT_EQ(find_next(&s, 0), -1);
    EXPECT_EQ(sort_records(&s, 1), 0);
    EXPECT_EQ(compact_store(&s), 0u);
    EXPECT_EQ(resize_store(&s), 0);
    EXPECT_EQ(count_live(&s), 0u);
    EXPECT_EQ(count_used(&s), 0u);
}

TEST(StoreBounds, FieldsTheTablePutsOutsideTheirRecordAreRefused)
{
    // Two four-byte fields: records of 12 bytes from 1460 on, field 1 normally at 1464.
    const uint32_t offsets[] = {0, 1444, 1460, 1470, 1472, 0xFFFFFFFE};
    for (uint32_t offset : offsets) {
        SCOPED_TRACE(offset);
        store_file f{{2, 2}, {10, 10}};
        std::vector<uint8_t> bytes = f.bytes();
        // The word at 1448 is overwritten, which moves field 1 to each offset in the list. None of
        // them lets all four bytes of field 1 fit inside record 1's 12 bytes, so every use of
        // field 1 is refused.
        put32(bytes, 1448, offset);
        open_store_file store(bytes);
        ASSERT_FALSE(is_closed(store.s));
        EXPECT_EQ(put_number(store.s, 1, 1, 0xFFFFFFFF), -1);
        EXPECT_EQ(read_field(&store.s, 1, 1), -1);
        EXPECT_EQ(sort_records(&store.s, 1), 0);
        text_copy(store.s.search_text, "5");
        EXPECT_EQ(put_number(store.s, 1, 2, 5), 2) << "the other field still works";
        EXPECT_EQ(find_next(&store.s, 0), 1);
        // The only change expected in the file is the value 5 in field 2 of record 1, which sits 8
        // bytes into the record.
        EXPECT_EQ(store.closed_bytes(), [&] {
            put32(bytes, f.record_area() + f.record_size() + 8, 5);
            return bytes;
        }());
    }
}

TEST(StoreBounds, AReadOnlyStoreIsReadButNeverWritten)
{
    // "Tova" is written straight into record 0's field 1, 4 bytes into the record, before the
    // store is opened read-only.
    store_file f{{12}, {10, 5, 10}};
    std::vector<uint8_t> bytes = f.bytes();
    std::copy_n("Tova", 4, bytes.begin() + f.record_area() + 4);
    open_store_file store(bytes, false);
    ASSERT_FALSE(is_closed(store.s));
    EXPECT_EQ(get_text(store.s, 0, 1), "Tova");
    EXPECT_EQ(add_record(&store.s), -1);
    EXPECT_EQ(set_status(&store.s, 1, 10), 0);
    EXPECT_EQ(put_text(store.s, 0, 1, "Kip"), -1);
    EXPECT_EQ(copy_record(&store.s, 0, 1), 0);
    EXPECT_EQ(sort_records(&store.s, 1), 0);
    EXPECT_EQ(compact_store(&store.s), 0u);
    // Each write is refused with its usual "none" result, and the file comes back byte for byte as
    // it was written.
    EXPECT_EQ(store.closed_bytes(), bytes);
}
