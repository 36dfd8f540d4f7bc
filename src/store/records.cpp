// Record access on an open store: claiming and deleting slots, field reads and writes, walking, searching and sorting.
#include "store/store.h"
#include "store/store_internal.h"
#include "text/text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace store_detail;

namespace store_detail {

bool locate_field(store_state* s, int32_t n, uint32_t k, field_ref* out)
{
    if (!is_mapped(s) || k == 0 || k > s->field_count)
        return false;
    uint64_t entry = s->field_table + uint64_t{field_entry_size} * (k - 1);
    if (entry + field_entry_size > s->map.size)
        return false;
    uint32_t type = get_word(s->map.view + entry);
    uint32_t offset = get_word(s->map.view + entry + 4);
    uint32_t width = field_width(type);
    // Offsets come from the file: a field must lie inside record 0 behind its status word, so
    // that it lies inside every record and never reaches a neighbour or the header.
    if (offset < uint64_t{s->record_area} + 4 || uint64_t{offset} + width > uint64_t{s->record_area} + s->record_size)
        return false;
    uint8_t* record = record_at(s, n);
    if (!record)
        return false;
    out->at = record + (offset - s->record_area);
    out->type = type;
    out->width = width;
    return true;
}

} // namespace store_detail

namespace {

bool is_numeric(uint32_t type) { return type < 10; }

// A numeric field holds its value in its first byte, two bytes or four bytes by type code.
uint32_t load_number(const field_ref& f)
{
    if (f.type == 0)
        return f.at[0];
    if (f.type == 1)
        return static_cast<uint32_t>(f.at[0]) | static_cast<uint32_t>(f.at[1]) << 8;
    return get_word(f.at);
}

void store_number(const field_ref& f, uint32_t v)
{
    if (f.type == 0) {
        f.at[0] = static_cast<uint8_t>(v);
    } else if (f.type == 1) {
        f.at[0] = static_cast<uint8_t>(v);
        f.at[1] = static_cast<uint8_t>(v >> 8);
    } else {
        put_word(f.at, v);
    }
}

// The text of a field as the sort compares it: a number as signed decimal.
void sort_key(const field_ref& f, char (&key)[1024])
{
    if (is_numeric(f.type))
        signed_number_text(key, sizeof key, static_cast<int32_t>(load_number(f)));
    else
        text_copy_exact(key, sizeof key, reinterpret_cast<const char*>(f.at), f.width - 1);
}

// Whether pattern occurs in text. ASCII letters match in either case; bytes from "{" upwards
// match only themselves. After a partial match fails the scan carries on from the next
// character of the text without stepping back, so "ab" is not found in "aab".
bool text_contains(const char* text, const char* pattern)
{
    size_t p = 0, t = 0;
    for (;;) {
        unsigned char want = static_cast<unsigned char>(pattern[p]);
        if (want == 0)
            return true;
        unsigned char c = static_cast<unsigned char>(text[t]);
        if (c == want) {
            p++;
            t++;
            continue;
        }
        if (c >= 123) {
            t++;
            p = 0;
            continue;
        }
        if (c >= 'a' && c <= 'z')
            c = static_cast<unsigned char>(c - 32);
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c + 32);
        if (c == 0)
            return false;
        if (c == want) {
            p++;
        } else {
            p = 0;
        }
        t++;
    }
}

// The match test: some numeric field equals search_text read as a number, or some text field
// contains search_text. A key that reads as 0 matches no numeric field.
bool record_matches(store_state* s, int32_t r)
{
    uint32_t key = text_to_number(s->search_text);
    if (key == 0)
        key = 0xFFFFFFFFu;
    for (uint32_t k = s->field_count; k >= 1; k--) {
        field_ref f;
        if (!locate_field(s, r, k, &f))
            continue;
        read_field(s, r, k);
        if (is_numeric(f.type) ? s->scratch_number == key && key != 0xFFFFFFFFu
                               : text_contains(s->scratch_text, s->search_text))
            return true;
    }
    return false;
}

} // namespace

int set_status(store_state* s, int32_t n, uint32_t value)
{
    uint8_t* record = record_at(s, n);
    if (!record || !s->writable)
        return 0;
    put_word(record, value);
    if (!s->batch_mode)
        count_live(s);
    return 1;
}

int32_t add_record(store_state* s, int32_t* tracked)
{
    if (!is_mapped(s) || !s->writable)
        return -1;
    resize_records(s, tracked);
    // Only the two values the store writes for a free slot are claimed.
    for (int32_t n = 0; uint8_t* record = record_at(s, n); n++) {
        uint32_t status = status_of(record);
        if (status == status_free || status == status_deleted) {
            put_word(record, status_live);
            if (!s->batch_mode)
                count_live(s);
            return n;
        }
    }
    return -1;
}

int32_t read_field(store_state* s, int32_t n, uint32_t k)
{
    field_ref f;
    if (s->live_count == 0 || !locate_field(s, n, k, &f))
        return -1;
    if (is_numeric(f.type)) {
        s->scratch_number = load_number(f);
    } else {
        s->scratch_text[0] = 0;
        text_copy_exact(s->scratch_text, sizeof s->scratch_text, reinterpret_cast<const char*>(f.at), f.width - 1);
    }
    return static_cast<int32_t>(f.type);
}

bool field_text(store_state* s, int32_t n, uint32_t k, char* out, size_t cap)
{
    field_ref f;
    if (cap == 0)
        return false;
    out[0] = 0;
    if (s->live_count == 0 || !locate_field(s, n, k, &f) || is_numeric(f.type))
        return false;
    text_copy_exact(out, cap, reinterpret_cast<const char*>(f.at), f.width - 1);
    return true;
}

int32_t write_field(store_state* s, int32_t n, uint32_t k)
{
    field_ref f;
    if (s->live_count == 0 || !s->writable || !locate_field(s, n, k, &f))
        return -1;
    if (is_numeric(f.type)) {
        store_number(f, s->scratch_number);
    } else {
        // The first width - 1 bytes of scratch_text go in as they are, terminator or not; a
        // field wider than scratch_text is filled up with zeros.
        uint32_t copied = std::min<uint32_t>(f.width - 1, sizeof s->scratch_text);
        std::memcpy(f.at, s->scratch_text, copied);
        std::memset(f.at + copied, 0, f.width - copied);
        s->scratch_text[0] = 0;
    }
    return static_cast<int32_t>(f.type);
}

int copy_record(store_state* s, int32_t a, int32_t b)
{
    uint8_t* from = record_at(s, a);
    uint8_t* to = record_at(s, b);
    if (!from || !to || !s->writable)
        return 0;
    std::memmove(to, from, s->record_size);
    return 1;
}

int32_t find_by_status(store_state* s, uint32_t key, int32_t n)
{
    if (s->live_count == 0)
        return -1;
    for (int32_t r = n; uint8_t* record = record_at(s, r); r++)
        if ((status_of(record) & 0xFFFF) == (key & 0xFFFF))
            return r;
    return -1;
}

bool is_live(store_state* s, int32_t n)
{
    uint8_t* record = record_at(s, n);
    return record && status_of(record) == status_live;
}

int32_t next_live(store_state* s, int32_t n)
{
    if (s->live_count == 0 || !record_at(s, n))
        return n;
    for (int32_t r = n + 1; uint8_t* record = record_at(s, r); r++)
        if (status_of(record) == status_live)
            return r;
    return n;
}

int32_t find_next(store_state* s, int32_t n)
{
    if (s->live_count == 0 || !record_at(s, n))
        return -1;
    s->search_text[sizeof s->search_text - 1] = 0;
    for (int32_t r = n + 1; uint8_t* record = record_at(s, r); r++)
        if (status_of(record) == status_live && record_matches(s, r))
            return r;
    return -1;
}

namespace store_detail {

void* (*sort_allocate)(size_t bytes) = std::malloc;

void bubble_sort(store_state* s, uint32_t k, int32_t* follow)
{
    // Adjacent pairs of used records only, so each run between free slots is sorted on its own,
    // and equal keys are never swapped. Each pass ends before the last swap of the one before,
    // as everything from there on is in place; the bound thus shrinks on every pass and the sort
    // ends even if the locale's collation were not consistent.
    char key_a[1024], key_b[1024];
    uint32_t bound = s->slot_count - 1, last_swap = 0, i = 1;
    while (i <= bound) {
        uint8_t* a = record_at(s, static_cast<int32_t>(i - 1));
        uint8_t* b = record_at(s, static_cast<int32_t>(i));
        field_ref left, right;
        if (a && b && status_of(a) > 9 && status_of(b) > 9 && locate_field(s, static_cast<int32_t>(i - 1), k, &left) &&
            locate_field(s, static_cast<int32_t>(i), k, &right)) {
            sort_key(left, key_a);
            sort_key(right, key_b);
            if (plat::compare_text(key_a, key_b) == 3) {
                std::swap_ranges(a, a + s->record_size, b);
                if (*follow == static_cast<int32_t>(i - 1))
                    *follow = static_cast<int32_t>(i);
                else if (*follow == static_cast<int32_t>(i))
                    *follow = static_cast<int32_t>(i - 1);
                last_swap = i;
            }
        }
        i++;
        if (i > bound && last_swap != 0) {
            bound = last_swap - 1;
            last_swap = 0;
            i = 1;
        }
    }
}

} // namespace store_detail

namespace {

// One run of used records from record `first` on, sorted through a table of record numbers
// relative to first; the records themselves move only once the order is known.
struct run_sort {
    store_state* s;
    uint32_t k;
    uint32_t first;
    char key_a[1024], key_b[1024];

    // Whether record a of the run sorts after record b: the one test the bubble sort makes.
    bool after(uint32_t a, uint32_t b)
    {
        field_ref left, right;
        if (!locate_field(s, static_cast<int32_t>(first + a), k, &left) ||
            !locate_field(s, static_cast<int32_t>(first + b), k, &right))
            return false;
        sort_key(left, key_a);
        sort_key(right, key_b);
        // Equal texts are equal under any collation, and the call is what costs.
        return std::strcmp(key_a, key_b) != 0 && plat::compare_text(key_a, key_b) == 3;
    }

    // A stable merge sort of order[0 .. n - 1] with room for as many in spare. Halves already in
    // order are left as they are, so a sorted run costs one comparison per record.
    void sort(uint32_t* order, uint32_t* spare, uint32_t n)
    {
        if (n < 2)
            return;
        uint32_t half = n / 2;
        sort(order, spare, half);
        sort(order + half, spare, n - half);
        if (!after(order[half - 1], order[half]))
            return;
        std::copy(order, order + half, spare);
        uint32_t l = 0, r = half, out = 0;
        // The left one goes first unless the right one sorts strictly before it: equal keys keep
        // their order, as in the bubble sort, whose adjacent swaps give the same stable order.
        while (l < half && r < n)
            order[out++] = after(spare[l], order[r]) ? order[r++] : spare[l++];
        while (l < half)
            order[out++] = spare[l++];
    }

    // Puts record first + order[i] at first + i, following the tracked record. Each cycle of the
    // permutation is walked with swaps, so no record-sized buffer is needed.
    void apply(uint32_t* order, uint32_t n, int32_t* follow)
    {
        if (*follow >= static_cast<int32_t>(first) && static_cast<uint32_t>(*follow) - first < n)
            for (uint32_t i = 0; i < n; i++)
                if (order[i] == static_cast<uint32_t>(*follow) - first) {
                    *follow = static_cast<int32_t>(first + i);
                    break;
                }
        uint32_t size = s->record_size;
        for (uint32_t start = 0; start < n; start++) {
            for (uint32_t at = start; order[at] != at;) {
                uint32_t from = order[at];
                order[at] = at;
                if (from == start)
                    break;
                uint8_t* a = record_at(s, static_cast<int32_t>(first + at));
                uint8_t* b = record_at(s, static_cast<int32_t>(first + from));
                std::swap_ranges(a, a + size, b);
                at = from;
            }
        }
    }
};

bool is_used(store_state* s, uint32_t n)
{
    const uint8_t* record = record_at(s, static_cast<int32_t>(n));
    return record && status_of(record) > 9;
}

// Sorts every run of used records with the merge sort; false, with nothing moved, when the
// working memory cannot be had.
bool merge_sort_runs(store_state* s, uint32_t k, int32_t* follow)
{
    uint32_t longest = 0;
    for (uint32_t i = 0, length = 0; i < s->slot_count; i++) {
        length = is_used(s, i) ? length + 1 : 0;
        longest = std::max(longest, length);
    }
    if (longest < 2)
        return true;
    if (longest > SIZE_MAX / (2 * sizeof(uint32_t)))
        return false;
    auto* order = static_cast<uint32_t*>(sort_allocate(sizeof(uint32_t) * 2 * size_t{longest}));
    if (!order)
        return false;
    for (uint32_t i = 0; i < s->slot_count;) {
        uint32_t n = 0;
        while (i + n < s->slot_count && is_used(s, i + n))
            n++;
        if (n >= 2) {
            run_sort run{s, k, i, {}, {}};
            for (uint32_t j = 0; j < n; j++)
                order[j] = j;
            run.sort(order, order + longest, n);
            run.apply(order, n, follow);
        }
        i += n + 1;
    }
    std::free(order);
    return true;
}

} // namespace

int sort_records(store_state* s, uint32_t k, int32_t* tracked)
{
    field_ref probe;
    if (!is_mapped(s) || !s->writable || s->slot_count <= 2 || s->live_count == 0 || !locate_field(s, 0, k, &probe))
        return 0;
    int32_t follow = -1;
    if (tracked) {
        uint8_t* record = record_at(s, *tracked);
        if (record && status_of(record) > 9)
            follow = *tracked;
    }
    compact_records(s, &follow);

    bool batch = s->batch_mode;
    s->batch_mode = true;
    if (!merge_sort_runs(s, k, &follow))
        bubble_sort(s, k, &follow);
    s->batch_mode = batch;
    if (tracked && follow >= 0)
        *tracked = follow;
    return 1;
}
