// Store files for tests, written and read byte by byte from the file format alone, and ways to open them.
#pragma once

#include "store/store.h"
#include "support/common/test_files.h"
#include "text/text.h"

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

inline uint32_t get32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

inline void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline uint32_t width_of(uint32_t type)
{
    switch (type) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 4;
    case 3: return 8;
    case 4: return 16;
    case 10: return 4;
    case 11: return 16;
    case 13: return 300;
    case 14: return 1000;
    case 15: return 5000;
    default: return 64;
    }
}

// A store file: the header words, a field table with the fields packed behind each status
// word, and one record per status; field 1 of record n holds marks[n] in its first four bytes
// when marks are given (a numeric field of type 2 or wider). `slack` zero bytes follow.
struct store_file {
    std::vector<uint32_t> types{};
    std::vector<uint32_t> statuses{};
    std::vector<uint32_t> marks{};
    uint32_t slack = 0;

    uint32_t record_area() const { return 1444 + 8 * static_cast<uint32_t>(types.size()); }
    uint32_t record_size() const
    {
        uint32_t size = 4;
        for (uint32_t t : types)
            size += width_of(t);
        return size;
    }

    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> b(record_area() + statuses.size() * record_size() + slack);
        std::string start = "DATA1000";
        std::copy(start.begin(), start.end(), b.begin());
        put32(b, 608, 1);
        put32(b, 1352, 2);
        put32(b, 1356, static_cast<uint32_t>(types.size()));
        put32(b, 1360, static_cast<uint32_t>(statuses.size()));
        put32(b, 1364, 2);
        uint32_t offset = record_area() + 4;
        for (size_t k = 0; k < types.size(); k++) {
            put32(b, 1444 + 8 * k, types[k]);
            put32(b, 1448 + 8 * k, offset);
            offset += width_of(types[k]);
        }
        for (size_t n = 0; n < statuses.size(); n++) {
            put32(b, record_area() + n * record_size(), statuses[n]);
            if (n < marks.size())
                put32(b, record_area() + n * record_size() + 4, marks[n]);
        }
        return b;
    }
};

// Status words for `slots` slots with a live record in every `step`th slot, `used` of them.
inline std::vector<uint32_t> spread(uint32_t slots, uint32_t used, uint32_t step)
{
    std::vector<uint32_t> statuses(slots, status_free);
    for (uint32_t i = 0; i < used; i++)
        statuses[i * step] = status_live;
    return statuses;
}

// Marks 1, 2, 3, ... for the used slots, in slot order.
inline std::vector<uint32_t> marks_for(const std::vector<uint32_t>& statuses)
{
    std::vector<uint32_t> marks(statuses.size(), 0);
    uint32_t next = 1;
    for (size_t n = 0; n < statuses.size(); n++)
        if (statuses[n] > 9)
            marks[n] = next++;
    return marks;
}

// One slot of a store file as read back from its bytes.
struct slot_view {
    uint32_t status;
    uint32_t mark; // the first word of field 1
};

// The slots of a store file, read from its own header and field table.
inline std::vector<slot_view> slots_in(const std::vector<uint8_t>& b)
{
    std::vector<slot_view> slots;
    uint32_t fields = get32(b, 1356), count = get32(b, 1360);
    uint32_t size = 4;
    for (uint32_t k = 0; k < fields; k++)
        size += width_of(get32(b, 1444 + 8 * k));
    uint32_t area = 1444 + 8 * fields;
    for (uint32_t n = 0; n < count; n++)
        slots.push_back({get32(b, area + n * size), get32(b, area + n * size + 4)});
    return slots;
}

// The marks of the used slots, in slot order, with the slots that hold them.
inline std::vector<uint32_t> used_marks(const std::vector<slot_view>& slots, std::vector<uint32_t>* at = nullptr)
{
    std::vector<uint32_t> marks;
    for (size_t n = 0; n < slots.size(); n++)
        if (slots[n].status > 9) {
            marks.push_back(slots[n].mark);
            if (at)
                at->push_back(static_cast<uint32_t>(n));
        }
    return marks;
}

// A hex dump of the non-zero 16-byte lines of a file ("offset: bytes", offsets in hex); every
// line not listed is zero.
inline std::vector<uint8_t> from_dump(const std::string& dump, size_t size)
{
    std::vector<uint8_t> b(size, 0);
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find(':') == std::string::npos)
            continue;
        size_t at = std::stoul(line.substr(0, line.find(':')), nullptr, 16);
        std::istringstream bytes(line.substr(line.find(':') + 1));
        std::string byte;
        while (bytes >> byte)
            b.at(at++) = static_cast<uint8_t>(std::stoul(byte, nullptr, 16));
    }
    return b;
}

inline bool is_closed(const store_state& s) { return s.map.view == nullptr && s.file == nullptr; }

inline int open_at(store_state& s, const std::string& path, bool writable = true, open_failure* why = nullptr)
{
    text_copy(s.path, path.c_str());
    s.writable = writable;
    return open_store(&s, why);
}

// Writes the file and opens it writable; the store is closed again when the test ends.
struct open_store_file {
    test_folder tmp;
    std::string path = tmp.path("test.lbf");
    store_state s{};

    explicit open_store_file(const std::vector<uint8_t>& bytes, bool writable = true)
    {
        if (write_bytes(path, bytes))
            open_at(s, path, writable);
    }
    ~open_store_file() { close_store(&s); }

    // The file's bytes once the store is closed (Windows keeps others out while it is open).
    std::vector<uint8_t> closed_bytes()
    {
        close_store(&s);
        return read_bytes(path);
    }
};

// Writes a text field through scratch_text and a number through scratch_number.
inline int32_t put_text(store_state& s, int32_t n, uint32_t k, const std::string& text)
{
    text_copy(s.scratch_text, text.c_str());
    return write_field(&s, n, k);
}

inline int32_t put_number(store_state& s, int32_t n, uint32_t k, uint32_t v)
{
    s.scratch_number = v;
    return write_field(&s, n, k);
}

inline std::string get_text(store_state& s, int32_t n, uint32_t k)
{
    s.scratch_text[0] = 0;
    read_field(&s, n, k);
    return s.scratch_text;
}

inline uint32_t get_number(store_state& s, int32_t n, uint32_t k)
{
    s.scratch_number = 0xDEADBEEF;
    read_field(&s, n, k);
    return s.scratch_number;
}
