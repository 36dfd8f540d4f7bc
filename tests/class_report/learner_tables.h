// Learners' files for the class report's tests, written byte by byte from the file format alone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

struct crafted_learner {
    std::string name;
    std::string notes;
    uint32_t words[6][7] = {}; // statistics words: correct in time << 16 | answered
    uint32_t status = 10;      // 10 live, 5 deleted, 0 never used
    uint32_t id = 0;           // field 60: the learner's id in the answer log
};

// The statistics word of a pair answered a times, r of them correctly in time.
constexpr uint32_t word_of(uint32_t answered, uint32_t correct) { return correct << 16 | answered; }

inline void put_word_at(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline uint32_t word_in(const std::vector<uint8_t>& b, size_t at)
{
    return at + 4 > b.size() ? 0xFFFFFFFFu
                             : b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

constexpr uint32_t table_record_area = 1924;
constexpr uint32_t table_record_size = 600;

// A learners' file as Sumtrail makes it: 60 fields (name of 64 bytes, notes of 300, 58 words),
// one slot per learner given and `spare` free slots behind them.
inline std::vector<uint8_t> learners_file_bytes(const std::vector<crafted_learner>& learners, uint32_t spare = 0)
{
    uint32_t slots = static_cast<uint32_t>(learners.size()) + spare;
    std::vector<uint8_t> b(table_record_area + size_t{slots} * table_record_size, 0);
    const std::string start = "DATA1000";
    std::copy(start.begin(), start.end(), b.begin());
    put_word_at(b, 608, 1);
    put_word_at(b, 1352, 2);
    put_word_at(b, 1356, 60);
    put_word_at(b, 1360, slots);
    put_word_at(b, 1364, 2);
    uint32_t offset = table_record_area + 4;
    for (uint32_t k = 1; k <= 60; k++) {
        uint32_t type = k == 1 ? 12 : k == 2 ? 13 : 2;
        put_word_at(b, 1444 + 8 * (k - 1), type);
        put_word_at(b, 1448 + 8 * (k - 1), offset);
        offset += type == 12 ? 64 : type == 13 ? 300 : 4;
    }
    for (size_t n = 0; n < learners.size(); n++) {
        const crafted_learner& l = learners[n];
        size_t record = table_record_area + n * table_record_size;
        put_word_at(b, record, l.status);
        std::copy(l.name.begin(), l.name.begin() + std::min<size_t>(l.name.size(), 63), b.begin() + record + 4);
        std::copy(l.notes.begin(), l.notes.begin() + std::min<size_t>(l.notes.size(), 299), b.begin() + record + 68);
        for (uint32_t o = 0; o < 6; o++)
            for (uint32_t r = 0; r < 7; r++)
                put_word_at(b, record + 368 + 4 * (9 * o + r), l.words[o][r]);
        put_word_at(b, record + 596, l.id);
    }
    return b;
}
