// The record store: a typed flat-file database of fixed-size records, mapped whole into memory.
//
// One store is one file: a header, a field table (type code and offset per field) and an area of
// fixed-size records, each opening with a 32-bit status word (0 never used, 5 deleted, 10 live).
// Field values travel through the exchange areas scratch_number, scratch_text and search_text.
// Every operation takes the store state; failure is reported by the result (0, or -1 for record
// numbers), never by a message. No operation reads or writes outside the mapped view, whatever the
// file holds: record numbers outside 0 .. slot_count - 1, field numbers outside 1 .. field_count
// and fields the table puts outside their record get the "none" result, and so does every
// operation that would write to a store opened read-only.
#pragma once

#include "store/store_state.h"

#include <cstddef>
#include <cstdint>

// Width in bytes of a field of the given type code.
uint32_t field_width(uint32_t type);

// ---- File format and lifecycle ----

// Creates (or replaces) the file at path with field_count fields and 10 slots; the store is then
// open through a plain file handle for define_field and finish_definition. Non-zero on success.
int create_store(store_state* s);
int define_field(store_state* s, uint32_t k, uint32_t type);
int finish_definition(store_state* s);

// Why an open failed, for a caller that treats a damaged file otherwise than one it cannot
// reach: the file could not be opened (missing, read-only, locked by another program) or mapped,
// or it opened and its bytes are not a store (magic, version, counts, sizes).
enum class open_failure : uint32_t { none, unreachable, bad_layout };

// Opens and maps the store at path (writable as set); checks the magic, the version and that
// the field table and all slots lie inside the file. 1 when open and valid, 0 with nothing open;
// why (when given) then says which kind of failure it was. A writable open lets other openers
// only read the file meanwhile; a read-only open lets them read and write it, so a store can be
// read while another program holds it open for writing.
int open_store(store_state* s, open_failure* why = nullptr);
void close_store(store_state* s);
// Puts on the disk whatever was written to a store open for writing, which stays open.
void flush_store(store_state* s);

uint32_t count_live(store_state* s);
uint32_t count_used(store_state* s);
int resize_store(store_state* s);
uint32_t compact_store(store_state* s);
int reopen_for_restructure(store_state* s);

// ---- Record access, search and sort ----

int set_status(store_state* s, int32_t n, uint32_t value);
// Claims the first slot whose status is 0 or 5 and makes it live, after growing or shrinking the
// file as needed (the fields keep whatever the slot held). Shrinking compacts the records first:
// when tracked is given and names a used record, it receives that record's number afterwards.
int32_t add_record(store_state* s, int32_t* tracked = nullptr);
int32_t read_field(store_state* s, int32_t n, uint32_t k);
int32_t write_field(store_state* s, int32_t n, uint32_t k);
// Copies text field k of record n into out (cut to cap - 1 bytes) without using the exchange
// areas, so that it may run while another thread uses them. False (out empty) when there is no
// such text field.
bool field_text(store_state* s, int32_t n, uint32_t k, char* out, size_t cap);
int copy_record(store_state* s, int32_t a, int32_t b);
int32_t find_by_status(store_state* s, uint32_t key, int32_t n);
int32_t next_live(store_state* s, int32_t n);
// True when n names a live record of the open store (any other number: false).
bool is_live(store_state* s, int32_t n);
int32_t find_next(store_state* s, int32_t n);

// Sorts the live records by field k as text under the user's locale (stable). When tracked is
// given and names a used record, it receives that record's number after the sort (compaction and
// swaps move records); otherwise it is left alone. 1 when sorted, 0 when nothing was done.
int sort_records(store_state* s, uint32_t k, int32_t* tracked = nullptr);
