// libFuzzer target: any bytes as a store file, driven by a short script of store operations, must never crash or leave the mapping.
//
// Input: the file's bytes, then the script, then one byte giving the script's length. Every
// operation takes its arguments from the script; a script that runs short reads zeros.
#include "store/store.h"
#include "store/user_table.h"
#include "text/text.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Set once by LLVMFuzzerInitialize to a file in a fresh temporary folder, and each input rewrites
// that file before it is opened.
std::string store_path;

// Hands out the operations' arguments in order from the script bytes, with at as the read
// position; past the end byte() gives 0, so word() then builds its value from zeros.
struct script {
    const uint8_t* bytes;
    size_t size;
    size_t at = 0;

    bool done() const { return at >= size; }
    uint8_t byte() { return at < size ? bytes[at++] : 0; }
    // Little-endian: the bytes 01 02 03 04 give 0x04030201.
    uint32_t word()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; i++)
            v |= static_cast<uint32_t>(byte()) << (8 * i);
        return v;
    }
    // Mostly one of the store's slots or just past them, now and then anything at all.
    int32_t record(const store_state& s)
    {
        // 0xFF takes the next four bytes as any value and 0xFE gives -1. Otherwise, with 3 slots,
        // b = 7 gives 7 % 5 = 2, while 3 and 4 lie just past the slots. With no slots, b stands as
        // it is.
        uint8_t b = byte();
        if (b == 0xFF)
            return static_cast<int32_t>(word());
        if (b == 0xFE)
            return -1;
        return s.slot_count ? static_cast<int32_t>(b % (s.slot_count + 2)) : b;
    }
    uint32_t field(const store_state& s)
    {
        uint8_t b = byte();
        // Works like record() without the -1 case: the result runs up to field_count + 1.
        if (b == 0xFF)
            return word();
        return s.field_count ? b % (s.field_count + 2) : b;
    }
    void text(char* out, size_t cap)
    {
        // The length stays below 80 and is cut to cap - 1, so the closing zero always fits; with
        // cap 80 and length 79, 79 bytes and the zero fill the buffer exactly.
        size_t length = byte() % 80, i = 0;
        for (; i < length && i + 1 < cap; i++)
            out[i] = static_cast<char>(byte());
        out[i] = 0;
    }
};

void check(bool ok)
{
    // The trap ends the process, so libFuzzer keeps this input as a crash.
    if (!ok)
        __builtin_trap();
}

// What every operation must leave behind: a closed store, or one whose slots lie in its view.
void check_state(const store_state& s)
{
    if (!s.map.view) {
        check(s.file == nullptr);
        return;
    }
    check(s.field_count >= 1 && s.slot_count >= 1 && s.record_size >= 5);
    // Both terms are widened to 64 bits, so a large slot_count times record_size cannot wrap
    // around and still pass.
    check(uint64_t{s.record_area} + uint64_t{s.slot_count} * s.record_size <= s.map.size);
    check(s.live_count <= s.slot_count);
}

void check_record(const store_state& s, int32_t r)
{
    check(r == -1 || (r >= 0 && static_cast<uint32_t>(r) < s.slot_count));
}

void walk(store_state& s, script& sc)
{
    uint32_t k = sc.field(s);
    uint32_t steps = 0;
    // Visits live records in rising order. steps must not pass slot_count, which catches a walk
    // that loops, and a next_live() that returns its own argument ends the walk.
    for (int32_t a = find_by_status(&s, status_live, 0); a >= 0; steps++) {
        check_record(s, a);
        check(steps <= s.slot_count);
        read_field(&s, a, k);
        int32_t b = next_live(&s, a);
        if (b == a)
            break;
        check(b > a);
        a = b;
    }
}

void run(store_state& s, script& sc)
{
    // The low four bits of one script byte choose one of the 16 operations; each case then draws
    // its own arguments.
    switch (sc.byte() % 16) {
    case 0:
        // When the two low bits are both zero, one value in four, the store is reopened read-only.
        s.writable = (sc.byte() & 3) != 0;
        open_store(&s);
        break;
    case 1:
        close_store(&s);
        break;
    case 2:
        walk(s, sc);
        break;
    case 3: {
        int32_t n = sc.record(s);
        read_field(&s, n, sc.field(s));
        check(text_length(s.scratch_text) < sizeof s.scratch_text);
        break;
    }
    case 4: {
        int32_t n = sc.record(s);
        uint32_t k = sc.field(s);
        s.scratch_number = sc.word();
        write_field(&s, n, k);
        break;
    }
    case 5: {
        int32_t n = sc.record(s);
        uint32_t k = sc.field(s);
        sc.text(s.scratch_text, sizeof s.scratch_text);
        write_field(&s, n, k);
        break;
    }
    case 6:
        check_record(s, add_record(&s));
        break;
    case 7: {
        int32_t n = sc.record(s);
        set_status(&s, n, sc.byte() % 12);
        break;
    }
    case 8: {
        int32_t a = sc.record(s);
        copy_record(&s, a, sc.record(s));
        break;
    }
    case 9: {
        int32_t n = sc.record(s);
        sc.text(s.search_text, sizeof s.search_text);
        int32_t r = find_next(&s, n);
        check_record(s, r);
        // find_next() searches only after n, so any hit lies above it.
        check(r == -1 || r > n);
        break;
    }
    case 10: {
        uint32_t k = sc.field(s);
        int32_t tracked = sc.record(s);
        int32_t before = tracked;
        // Only a tracked record that the sort changed is checked; an unchanged one may still be
        // any out-of-range number the script gave.
        if (sort_records(&s, k, &tracked) && tracked != before)
            check_record(s, tracked);
        break;
    }
    case 11:
        compact_store(&s);
        break;
    case 12:
        resize_store(&s);
        break;
    case 13: {
        char name[80];
        sc.text(name, sizeof name);
        // An empty name picks one of the five sample names instead.
        add_user(&s, name[0] ? name : sample_user_names[sc.byte() % 5]);
        break;
    }
    case 14: {
        int32_t tracked = sc.record(s);
        ensure_sample_users(&s, &tracked);
        break;
    }
    case 15: {
        int32_t n = sc.record(s);
        check_record(s, find_by_status(&s, sc.word(), n));
        count_used(&s);
        break;
    }
    }
    check_state(s);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/store-fuzz-XXXXXX";
    if (!mkdtemp(folder.data()))
        std::abort();
    store_path = folder + "/fuzz.lbf";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The last byte gives the script's length, capped at the bytes before it, and what lies in
    // front is the file. For example, 10 bytes ending in 3 give a 6-byte file and a 3-byte script,
    // while 10 bytes ending in 200 give no file bytes and a 9-byte script.
    size_t script_size = size ? data[size - 1] : 0;
    if (script_size > size - (size ? 1 : 0))
        script_size = size - 1;
    size_t file_size = size ? size - 1 - script_size : 0;

    // create_always empties what the previous input left in the file.
    plat::file f = plat::open_file(store_path.c_str(), plat::access_write, plat::share_none, plat::create_always);
    if (!f)
        std::abort();
    if (file_size)
        plat::write_file(f, data, static_cast<uint32_t>(file_size));
    plat::close_file(f);

    store_state s{};
    text_copy(s.path, store_path.c_str());
    s.writable = true;
    open_store(&s);
    check_state(s);
    script sc{data + file_size, script_size};
    // At most 64 operations run for each input.
    for (int steps = 0; !sc.done() && steps < 64; steps++)
        run(s, sc);
    // The store is closed and checked closed, so the next input starts with none open.
    close_store(&s);
    check_state(s);
    return 0;
}
