// The sort against the bubble sort it replaces: thousands of random stores, compared byte for byte, and the bubble sort standing in without memory.
#include "store/store.h"
#include "store/store_internal.h"
#include "store_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Keys from a small pool, so that equal keys, keys differing only in case, prefixes, marks that
// collation weighs lightly, accented letters and empty keys meet often.
const char* const key_pool[] = {
    "ann", "Ann", "ANN", "anne", "bo", "Bo", "kip", "Kip", "KIP", "kip ", "", " ", "a-b", "ab",
    "a'b", "Zed", "zed", "\xe9ric", "Eric", "eric", "10", "9", "-3", "Nell", "nell", "Ferris",
};
const uint32_t number_pool[] = {0, 3, 9, 10, 100, 255, 256, 65535, 65536, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
// Numeric widths 1, 2, 4 and 8; text widths 4, 16, 64 and 300.
const uint32_t type_pool[] = {0, 1, 2, 3, 10, 11, 12, 13};
// Mostly used records and free slots of both kinds, now and then a status only files from
// elsewhere hold: every status up to 9 is free, every one above is used.
const uint32_t status_pool[] = {10, 10, 10, 10, 0, 5, 5, 3, 11};

struct random_store {
    std::vector<uint8_t> bytes;
    uint32_t key_field;
    int32_t tracked;
};

class store_maker {
public:
    explicit store_maker(uint32_t seed) : rng_(seed) {}

    uint32_t below(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }

    // Random fields (one of them the key) and random bytes in every record, garbage behind the
    // key texts' terminators included, so that records with equal keys still differ.
    random_store make(const std::vector<uint32_t>& statuses)
    {
        store_file f;
        uint32_t fields = 1 + below(3);
        for (uint32_t k = 0; k < fields; k++)
            f.types.push_back(type_pool[below(std::size(type_pool))]);
        f.statuses = statuses;
        random_store out{f.bytes(), 1 + below(fields), -1};
        uint32_t key_offset = 4;
        for (uint32_t k = 1; k < out.key_field; k++)
            key_offset += width_of(f.types[k - 1]);
        uint32_t key_type = f.types[out.key_field - 1];
        for (size_t n = 0; n < statuses.size(); n++) {
            uint8_t* record = out.bytes.data() + f.record_area() + n * f.record_size();
            for (uint32_t i = 4; i < f.record_size(); i++)
                record[i] = static_cast<uint8_t>(rng_());
            if (key_type >= 10) {
                const char* key = key_pool[below(std::size(key_pool))];
                size_t length = std::min<size_t>(std::strlen(key) + 1, width_of(key_type));
                std::memcpy(record + key_offset, key, length);
            } else {
                uint32_t v = number_pool[below(std::size(number_pool))];
                for (uint32_t i = 0; i < width_of(key_type) && i < 4; i++)
                    record[key_offset + i] = static_cast<uint8_t>(v >> (8 * i));
            }
        }
        // Sometimes a used record, sometimes a free slot or a number outside the store.
        out.tracked = static_cast<int32_t>(below(static_cast<uint32_t>(statuses.size()) + 2)) - 1;
        return out;
    }

    std::vector<uint32_t> statuses(uint32_t slots)
    {
        std::vector<uint32_t> s(slots);
        for (uint32_t& v : s)
            v = status_pool[below(std::size(status_pool))];
        s[below(slots)] = status_live; // the sort does nothing without a live record
        return s;
    }

private:
    std::mt19937 rng_;
};

struct sorted_file {
    std::vector<uint8_t> bytes;
    int32_t tracked;
    int result;
};

// One folder for every store of a test, each opened from the same file in turn.
class store_bench {
public:
    // The store opened from these bytes; its file is replaced each time.
    store_state& open(const std::vector<uint8_t>& bytes)
    {
        close_unsaved();
        s_ = store_state{};
        // A new file each time: emptying one just written can wait for it to reach the disk.
        plat::delete_file(path_.c_str());
        if (write_bytes(path_, bytes))
            open_at(s_, path_);
        return s_;
    }

    // The whole file as the mapped view holds it. The store is then let go without being put
    // on the disk, which would take most of the time of thousands of stores.
    std::vector<uint8_t> file_in_view()
    {
        std::vector<uint8_t> bytes(s_.map.view, s_.map.view + s_.map.size);
        close_unsaved();
        return bytes;
    }

    ~store_bench() { close_unsaved(); }

private:
    void close_unsaved()
    {
        s_.writable = false;
        close_store(&s_);
    }

    test_folder tmp_;
    std::string path_ = tmp_.path("test.lbf");
    store_state s_{};
};

sorted_file by_sort_records(store_bench& bench, const random_store& r)
{
    store_state& s = bench.open(r.bytes);
    int32_t tracked = r.tracked;
    int result = sort_records(&s, r.key_field, &tracked);
    return {bench.file_in_view(), tracked, result};
}

// The sort as it was: compaction, then the bubble sort of adjacent used records.
sorted_file by_bubble_sort(store_bench& bench, const random_store& r)
{
    store_state& s = bench.open(r.bytes);
    int32_t follow = -1;
    if (r.tracked >= 0 && static_cast<uint32_t>(r.tracked) < s.slot_count &&
        get32(r.bytes, s.record_area + static_cast<uint32_t>(r.tracked) * s.record_size) > 9)
        follow = r.tracked;
    store_detail::compact_records(&s, &follow);
    store_detail::bubble_sort(&s, r.key_field, &follow);
    return {bench.file_in_view(), follow >= 0 ? follow : r.tracked, 1};
}

void expect_same_as_bubble_sort(store_bench& bench, const random_store& r)
{
    sorted_file ours = by_sort_records(bench, r), theirs = by_bubble_sort(bench, r);
    ASSERT_EQ(ours.result, 1);
    ASSERT_EQ(ours.tracked, theirs.tracked);
    ASSERT_EQ(ours.bytes.size(), theirs.bytes.size());
    ASSERT_TRUE(ours.bytes == theirs.bytes) << "the files differ";
}

} // namespace

TEST(StoreSortComparison, ThousandsOfSmallRandomStoresEndByteForByteAsTheBubbleSortLeavesThem)
{
    store_maker maker(20240613);
    store_bench bench;
    for (int i = 0; i < 3000; i++) {
        SCOPED_TRACE("store " + std::to_string(i));
        random_store r = maker.make(maker.statuses(3 + maker.below(40)));
        expect_same_as_bubble_sort(bench, r);
        if (HasFatalFailure())
            return;
    }
}

TEST(StoreSortComparison, LargeStoresAndCompactionsStoppedByTheirBudget)
{
    store_maker maker(7);
    store_bench bench;
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE("store " + std::to_string(i));
        std::vector<uint32_t> statuses;
        if (i % 2 == 0) {
            // Two blocks of records behind free slots need over 500000 moves: the first block
            // reaches the front, the second is left split into runs that are sorted apart.
            uint32_t free1 = 560 + maker.below(80), used1 = 380 + maker.below(40), free2 = 300 + maker.below(40);
            uint32_t used2 = (500000 - used1 * free1) / (free1 + free2) + 5 + maker.below(60);
            statuses.assign(free1, status_deleted);
            statuses.resize(free1 + used1, status_live);
            statuses.resize(free1 + used1 + free2, status_free);
            statuses.resize(free1 + used1 + free2 + used2, status_live);
        } else {
            statuses = maker.statuses(1500 + maker.below(500));
        }
        random_store r = maker.make(statuses);
        expect_same_as_bubble_sort(bench, r);
        if (HasFatalFailure())
            return;
    }
}

namespace {
int allocations_refused = 0;
void* no_memory(size_t)
{
    allocations_refused++;
    return nullptr;
}
} // namespace

TEST(StoreSortComparison, WithoutMemoryTheBubbleSortStandsIn)
{
    store_file f{{2, 12}, {10, 5, 10, 10, 10}};
    f.marks = marks_for(f.statuses);
    open_store_file store(f.bytes());
    const char* keys[] = {"Tova", "", "Kip", "Brin", "Kip"};
    for (int32_t n : {0, 2, 3, 4})
        put_text(store.s, n, 2, keys[n]);
    int32_t tracked = 0;
    auto allocate = store_detail::sort_allocate;
    store_detail::sort_allocate = no_memory;
    int result = sort_records(&store.s, 2, &tracked);
    store_detail::sort_allocate = allocate;
    EXPECT_EQ(allocations_refused, 1);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(tracked, 3) << "Tova, the last";
    EXPECT_EQ(used_marks(slots_in(store.closed_bytes())), (std::vector<uint32_t>{3, 2, 4, 1}));
}
