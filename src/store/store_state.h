// The state of one open record store, and the constants of its file that every part of the store shares.
#pragma once

#include "platform/platform.h"

#include <cstdint>

constexpr uint32_t status_free = 0;
constexpr uint32_t status_deleted = 5;
constexpr uint32_t status_live = 10;

constexpr uint32_t field_table_offset = 1444;

struct store_state {
    char path[600];                // full path of the store file; set before creating or opening
    plat::mapping map;             // the mapped view of the whole file while open and mapped
    plat::file file;               // the open file (mapped, or plain while created or restructured)
    uint32_t field_count;          // fields per record
    uint32_t slot_count;           // record slots
    uint32_t live_count;           // records whose status word is 10, as last counted
    uint32_t field_table;          // always 1444
    uint32_t record_area;          // 1444 + 8 * field_count
    uint32_t record_size;          // 4 + the sum of the field widths
    uint32_t scratch_number;       // numeric field exchange
    char scratch_text[1024];       // text field exchange
    char search_text[1024];        // key for find_next
    bool writable;                 // open for reading and writing; cleared by close_store
    bool batch_mode;               // status changes do not recount live_count
};
