// The record store's file: creating it, defining fields, opening and checking it, counting, growing, shrinking and compacting.
#include "store/store.h"
#include "store/store_internal.h"

#include <cstring>

using namespace store_detail;

namespace {

// Every size the store deals in must fit a mapping, which is at most 4 GiB - 1 bytes.
constexpr uint64_t largest_file = 0xFFFFFFFFu;

constexpr uint32_t compact_budget = 500000;

uint8_t zero_block[65536];

bool write_word(plat::file f, uint32_t v)
{
    uint8_t bytes[4];
    put_word(bytes, v);
    return plat::write_file(f, bytes, sizeof bytes);
}

// Writes n zero bytes at the file position, in chunks of whole words.
bool write_zeros(plat::file f, uint64_t n)
{
    while (n > 0) {
        uint32_t chunk = n < sizeof zero_block ? static_cast<uint32_t>(n) : static_cast<uint32_t>(sizeof zero_block);
        if (!plat::write_file(f, zero_block, chunk))
            return false;
        n -= chunk;
    }
    return true;
}

bool write_word_at(plat::file f, uint64_t offset, uint32_t v) { return plat::seek_file(f, offset) && write_word(f, v); }

// The bytes of a store file, either in a mapped view or behind a plain file handle.
struct file_bytes {
    const uint8_t* view;
    plat::file file;
    uint64_t size;

    bool read(uint64_t at, void* out, uint32_t n) const
    {
        if (at > size || n > size - at)
            return false;
        if (view) {
            std::memcpy(out, view + at, n);
            return true;
        }
        uint32_t done = 0;
        return plat::seek_file(file, at) && plat::read_file(file, out, n, &done) && done == n;
    }
};

struct store_layout {
    uint32_t field_count;
    uint32_t slot_count;
    uint32_t record_area;
    uint32_t record_size;
};

// Reads and checks the header and field table. Whatever the file holds, success means: the
// magic and version are right, there is at least one field and one slot, the field table and
// every slot lie inside the file. All sums and products are taken in 64 bits, so no crafted
// count can wrap round to a small number.
bool read_layout(const file_bytes& src, store_layout* out)
{
    uint8_t header[header_size];
    if (!src.read(0, header, sizeof header))
        return false;
    if (std::memcmp(header + offset_magic, "DATA", 4) != 0 || std::memcmp(header + offset_version, "1000", 4) != 0)
        return false;
    uint32_t field_count = get_word(header + offset_field_count);
    uint32_t slot_count = get_word(header + offset_slot_count);
    // A store without fields is not one this program makes; one without slots could never
    // gain any, since growing is only triggered by live records.
    if (field_count == 0 || slot_count == 0)
        return false;
    uint64_t record_area = field_table_offset + uint64_t{field_entry_size} * field_count;
    if (record_area > src.size)
        return false;

    uint64_t record_size = 4;
    uint8_t chunk[field_entry_size * 256];
    for (uint32_t k = 0; k < field_count; k += 256) {
        uint32_t n = field_count - k < 256 ? field_count - k : 256;
        if (!src.read(field_table_offset + uint64_t{field_entry_size} * k, chunk, n * field_entry_size))
            return false;
        for (uint32_t i = 0; i < n; i++)
            record_size += field_width(get_word(chunk + field_entry_size * i));
        // No record can be larger than the file; stopping here also keeps the product below
        // within 64 bits.
        if (record_size > src.size)
            return false;
    }
    if (record_area + uint64_t{slot_count} * record_size > src.size)
        return false;

    out->field_count = field_count;
    out->slot_count = slot_count;
    out->record_area = static_cast<uint32_t>(record_area);
    out->record_size = static_cast<uint32_t>(record_size);
    return true;
}

void take_layout(store_state* s, const store_layout& layout)
{
    s->field_count = layout.field_count;
    s->slot_count = layout.slot_count;
    s->field_table = field_table_offset;
    s->record_area = layout.record_area;
    s->record_size = layout.record_size;
}

uint32_t open_access(const store_state* s) { return s->writable ? plat::access_read_write : plat::access_read; }

// A writer lets others only read. A reader lets others read and write, so that it can look at a
// table that a running program holds open for writing, and never stands in that program's way.
uint32_t open_sharing(const store_state* s) { return s->writable ? plat::share_read : plat::share_read_write; }

// Closes whatever is open but keeps the caller's choice of access for the next open.
void close_keeping_access(store_state* s)
{
    bool writable = s->writable;
    close_store(s);
    s->writable = writable;
}

// Closes whatever the state has open and opens its file again, with the access the caller set.
plat::file open_afresh(store_state* s)
{
    close_keeping_access(s);
    s->map = plat::mapping();
    s->file = nullptr;
    return plat::open_file(s->path, open_access(s), open_sharing(s), plat::open_existing);
}

bool plain_open(const store_state* s) { return s->file != nullptr && s->map.view == nullptr; }

// Appends room for more slots (the store is open through a plain handle). A file that cannot
// take them, because the disk is full or the file would outgrow a mapping, keeps its old size
// and slot count.
void grow_file(store_state* s, uint32_t used)
{
    uint32_t growth = used / 16;
    if (growth <= 10)
        growth = 10;
    uint64_t slots = uint64_t{s->slot_count} + growth;
    uint64_t old_size = 0;
    if (slots > 0xFFFFFFFFu || !plat::file_size(s->file, &old_size))
        return;
    // Whole words, rounded up: rounding down would leave the last slot a few bytes short of
    // the file's end when the record size is not a multiple of four.
    uint64_t bytes = (uint64_t{growth} * s->record_size + 3) & ~uint64_t{3};
    if (old_size + bytes > largest_file || s->record_area + slots * s->record_size > largest_file)
        return;
    if (!plat::seek_file_end(s->file))
        return;
    if (!write_zeros(s->file, bytes)) {
        if (plat::seek_file(s->file, old_size))
            plat::set_file_end(s->file);
        return;
    }
    s->slot_count = static_cast<uint32_t>(slots);
    write_word_at(s->file, offset_slot_count, s->slot_count);
}

// Drops slots from the end (the store is open through a plain handle and compacted). The new
// slot count is written before the file is cut, so a failure at either step leaves a file
// that still holds every slot its header names.
void shrink_file(store_state* s)
{
    uint32_t slots = s->slot_count;
    uint32_t shrink = slots > 100 ? static_cast<uint32_t>(uint64_t{3} * slots / 16) : 10;
    if (shrink >= slots)
        return;
    slots -= shrink;
    if (!write_word_at(s->file, offset_slot_count, slots))
        return;
    s->slot_count = slots;
    if (plat::seek_file(s->file, s->record_area + uint64_t{slots} * s->record_size))
        plat::set_file_end(s->file);
}

} // namespace

uint32_t field_width(uint32_t type)
{
    static const uint32_t widths[16] = {1, 2, 4, 8, 16, 64, 64, 64, 64, 64, 4, 16, 64, 300, 1000, 5000};
    return type < 16 ? widths[type] : 64;
}

namespace store_detail {

uint8_t* record_at(store_state* s, int32_t n)
{
    if (!is_mapped(s) || n < 0 || static_cast<uint32_t>(n) >= s->slot_count || s->record_size < 4)
        return nullptr;
    uint64_t start = s->record_area + uint64_t(static_cast<uint32_t>(n)) * s->record_size;
    if (start + s->record_size > s->map.size)
        return nullptr;
    return s->map.view + start;
}

uint32_t compact_records(store_state* s, int32_t* follow)
{
    if (!is_mapped(s) || !s->writable)
        return 0;
    bool batch = s->batch_mode;
    s->batch_mode = true;
    // Each move shifts one used record down by one slot over a free one, leaving its bytes
    // with status 5 behind, and the rescan after every move takes up the first used record
    // behind a gap. That is the same as walking the used records in order and sliding each
    // down to the first free slot, one slot per move, which is done here without the rescans.
    uint32_t budget = compact_budget;
    uint32_t rs = s->record_size;
    uint32_t first_free = 0;
    for (uint32_t i = 0; i < s->slot_count && budget != 0; i++) {
        uint8_t* record = record_at(s, static_cast<int32_t>(i));
        if (!record)
            break;
        uint32_t status = status_of(record);
        if (status <= 9)
            continue;
        if (first_free == i) {
            first_free++;
            continue;
        }
        uint32_t steps = i - first_free < budget ? i - first_free : budget;
        uint32_t target = i - steps;
        uint8_t* to = record_at(s, static_cast<int32_t>(target));
        for (uint32_t j = target; j < i; j++) {
            std::memcpy(to + uint64_t{j - target} * rs, record, rs);
            if (j != target)
                put_word(to + uint64_t{j - target} * rs, status_deleted);
        }
        put_word(record, status_deleted);
        if (follow && *follow == static_cast<int32_t>(i))
            *follow = static_cast<int32_t>(target);
        budget -= steps;
        if (target != first_free)
            break; // the budget ran out with this record on its way down
        first_free++;
    }
    s->batch_mode = batch;
    count_live(s);
    return budget;
}

// After a restructure the store must be mapped again, or every later write would be lost. A
// failure may pass (another program's brief look at the file, a moment short of address
// space), so the open is tried a few times before the store is left closed.
int reopen_writable(store_state* s)
{
    constexpr int attempts = 4;
    constexpr uint32_t pause_ms = 100;
    for (int i = 0; i < attempts; i++) {
        if (i > 0)
            plat::sleep_ms(pause_ms);
        s->writable = true;
        if (open_store(s))
            return 1;
    }
    return 0;
}

int resize_records(store_state* s, int32_t* follow)
{
    // A read-only store is never restructured behind its opener's back.
    if (!is_mapped(s) || !s->writable || s->live_count == 0 || s->slot_count == 0)
        return 0;
    uint32_t used = count_used(s);
    uint32_t free = s->slot_count - used;
    uint64_t percent = uint64_t{used} * 100 / s->slot_count;
    if (percent > 90 || free < 10) {
        close_store(s);
        s->writable = true;
        if (reopen_for_restructure(s)) {
            grow_file(s, used);
            close_store(s);
        }
        return reopen_writable(s);
    }
    if (percent < 70 && s->slot_count > 50 && compact_records(s, follow) != 0) {
        close_store(s);
        s->writable = true;
        if (reopen_for_restructure(s)) {
            shrink_file(s);
            close_store(s);
        }
        return reopen_writable(s);
    }
    return 1;
}

} // namespace store_detail

int create_store(store_state* s)
{
    close_store(s);
    s->map = plat::mapping();
    s->file = nullptr;
    // The record area offset must fit its 32-bit word.
    if (s->field_count == 0 || s->field_count > (largest_file - field_table_offset) / field_entry_size)
        return 0;
    plat::file f = plat::open_file(s->path, plat::access_read_write, plat::share_none, plat::create_always);
    if (!f)
        return 0;

    uint8_t header[header_size] = {};
    std::memcpy(header + offset_magic, "DATA", 4);
    std::memcpy(header + offset_version, "1000", 4);
    put_word(header + 608, 1);
    put_word(header + 1352, 2);
    put_word(header + offset_field_count, s->field_count);
    put_word(header + offset_slot_count, 10);
    put_word(header + 1364, 2);
    if (!plat::write_file(f, header, sizeof header) || !write_zeros(f, 5000)) {
        plat::close_file(f);
        return 0;
    }

    s->file = f;
    s->writable = true;
    s->slot_count = 10;
    s->live_count = 0;
    s->field_table = field_table_offset;
    s->record_area = field_table_offset + field_entry_size * s->field_count;
    s->record_size = 0;
    return 1;
}

int define_field(store_state* s, uint32_t k, uint32_t type)
{
    if (!plain_open(s) || k == 0 || k > s->field_count)
        return 0;
    uint8_t entry[field_entry_size] = {};
    put_word(entry, type);
    return plat::seek_file(s->file, field_table_offset + uint64_t{field_entry_size} * (k - 1)) &&
           plat::write_file(s->file, entry, sizeof entry);
}

int finish_definition(store_state* s)
{
    if (!plain_open(s))
        return 0;
    uint64_t record_size = 4;
    uint64_t offset = uint64_t{s->record_area} + 4;
    for (uint32_t k = 1; k <= s->field_count; k++) {
        uint64_t entry = field_table_offset + uint64_t{field_entry_size} * (k - 1);
        uint8_t type[4];
        uint32_t done = 0;
        if (!plat::seek_file(s->file, entry) || !plat::read_file(s->file, type, sizeof type, &done) ||
            done != sizeof type)
            return 0;
        if (!write_word_at(s->file, entry + 4, static_cast<uint32_t>(offset)))
            return 0;
        uint32_t width = field_width(get_word(type));
        record_size += width;
        offset += width;
        if (offset > largest_file)
            return 0;
    }
    // Room for 15 records, as whole words: the 10 slots and 5 records of slack behind them.
    uint64_t room = (15 * record_size) & ~uint64_t{3};
    if (s->record_area + room > largest_file)
        return 0;
    s->record_size = static_cast<uint32_t>(record_size);
    return plat::seek_file(s->file, s->record_area) && write_zeros(s->file, room);
}

int open_store(store_state* s, open_failure* why)
{
    open_failure ignored;
    open_failure& failure = why ? *why : ignored;
    failure = open_failure::unreachable;
    plat::file f = open_afresh(s);
    if (!f)
        return 0;
    // A file too short for the header is damaged, not out of reach, though it cannot be mapped
    // either when it is empty.
    uint64_t size = 0;
    if (!plat::file_size(f, &size)) {
        plat::close_file(f);
        return 0;
    }
    if (size < header_size) {
        failure = open_failure::bad_layout;
        plat::close_file(f);
        return 0;
    }
    plat::mapping m;
    if (!plat::map_file(f, s->writable, &m)) {
        plat::close_file(f);
        return 0;
    }
    store_layout layout;
    if (!read_layout(file_bytes{m.view, nullptr, m.size}, &layout)) {
        failure = open_failure::bad_layout;
        plat::unmap_file(&m);
        plat::close_file(f);
        return 0;
    }
    take_layout(s, layout);
    s->file = f;
    s->map = m;
    count_live(s);
    failure = open_failure::none;
    return 1;
}

void flush_store(store_state* s)
{
    if (s->writable && s->file)
        plat::flush_to_disk(s->file, &s->map);
}

void close_store(store_state* s)
{
    // What was written through the view reaches the disk before the file is let go.
    flush_store(s);
    if (s->map.view)
        plat::unmap_file(&s->map);
    else if (!s->file)
        return;
    plat::close_file(s->file);
    s->map = plat::mapping();
    s->file = nullptr;
    s->writable = false;
}

uint32_t count_live(store_state* s)
{
    uint32_t live = 0;
    for (int32_t n = 0; uint8_t* record = record_at(s, n); n++)
        if (status_of(record) == status_live)
            live++;
    s->live_count = live;
    return live;
}

uint32_t count_used(store_state* s)
{
    uint32_t used = 0;
    for (int32_t n = 0; uint8_t* record = record_at(s, n); n++)
        if (status_of(record) > 9)
            used++;
    return used;
}

int resize_store(store_state* s) { return resize_records(s, nullptr); }

uint32_t compact_store(store_state* s) { return compact_records(s, nullptr); }

int reopen_for_restructure(store_state* s)
{
    plat::file f = open_afresh(s);
    if (!f)
        return 0;
    uint64_t size = 0;
    store_layout layout;
    if (!plat::file_size(f, &size) || !read_layout(file_bytes{nullptr, f, size}, &layout)) {
        plat::close_file(f);
        return 0;
    }
    take_layout(s, layout);
    s->file = f;
    return 1;
}
