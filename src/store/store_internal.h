// What the store's own files share: little-endian words, the bounds-checked way into records and fields.
#pragma once

#include "store/store_state.h"

#include <cstddef>
#include <cstdint>

namespace store_detail {

// Header offsets of the file format.
constexpr uint32_t offset_magic = 0;
constexpr uint32_t offset_version = 4;
constexpr uint32_t offset_field_count = 1356;
constexpr uint32_t offset_slot_count = 1360;
constexpr uint32_t header_size = field_table_offset;
constexpr uint32_t field_entry_size = 8;
static_assert(offset_slot_count + 4 + 4 + 64 + 12 == header_size, "the header ends where the field table starts");

inline uint32_t get_word(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

inline void put_word(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

inline bool is_mapped(const store_state* s) { return s->map.view != nullptr; }

// Start of record n in the view, or nullptr when n is not a slot of the open store. The bounds
// are checked against the view itself, so a state changed behind the store's back cannot lead
// outside the mapping either.
uint8_t* record_at(store_state* s, int32_t n);

inline uint32_t status_of(const uint8_t* record) { return get_word(record); }

// One field of one record, found through the field table.
struct field_ref {
    uint8_t* at;    // first byte of the field
    uint32_t type;  // type code from the field table
    uint32_t width; // bytes, from the type code
};

// Locates field k (1 .. field_count) of record n. False when either number is out of range, or
// when the field table puts the field anywhere but inside the record after its status word.
bool locate_field(store_state* s, int32_t n, uint32_t k, field_ref* out);

// Compaction as compact_store does it; when *follow names a slot, it is moved along with the
// record that stood there.
uint32_t compact_records(store_state* s, int32_t* follow);

// The sort's stand-in when its working memory cannot be had: a bubble sort of adjacent used
// records on a compacted store, in place, moving *follow along with the record it names.
// sort_records gives exactly the same bytes.
void bubble_sort(store_state* s, uint32_t k, int32_t* follow);

// Where sort_records takes its working memory (released with std::free); nullptr means none
// could be had. Tests put a failing one in its place.
extern void* (*sort_allocate)(size_t bytes);

// Resizing as resize_store does it, following one record through a compaction.
int resize_records(store_state* s, int32_t* follow);

} // namespace store_detail
