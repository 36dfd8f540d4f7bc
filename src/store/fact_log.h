// The answer log beside the learners' file: one fixed-size record per answer, fact by fact, appended and never rewritten in place.
//
// The file ("SUTR.lbf facts" beside "SUTR.lbf") is a 16-byte header, then 40-byte records, every
// word little-endian at its offset (docs/fact-log.md):
//
//   header  0 "SUTRFACT"   8 version (1)   12 record size (40)
//   record  0 learner id (field 60 of the learner's record, never 0)
//           4 day (days since 1970-01-01, UTC)
//           8 kind (1: an answer)          9 operation as drawn (0 Add .. 3 Div, 5 Squ)
//          10 range index                 11 flags (bit 0: a "Mix" run; bits 1-2: verdict,
//                                            0 in time, 1 slow, 2 wrong; bit 3: division shown as "/")
//          12 first number as shown       16 second number as shown (0 for a square)
//          20 the typed digits as a number 24 how many digits were typed (then 3 zero bytes)
//          28 the right answer            32 the answer time in ms
//          36 CRC-32 of bytes 0 to 35
//
// A record is written with one write at the end of the file, so a kill or a power cut while
// writing can tear only that record; on opening, a torn or damaged tail is copied aside into
// "<log> Torn" and cut off, and the log goes on after the last good record.
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <cstdint>

constexpr char fact_log_suffix[] = " facts";
constexpr char fact_log_torn_suffix[] = " Torn";
constexpr char fact_log_magic[] = "SUTRFACT";
constexpr uint32_t fact_log_version = 1;
constexpr uint32_t fact_header_size = 16;
constexpr uint32_t fact_record_size = 40;

constexpr uint8_t fact_kind_answer = 1;
constexpr uint8_t verdict_in_time = 0, verdict_slow = 1, verdict_wrong = 2;

struct fact_answer {
    uint32_t learner_id;
    uint32_t day;
    uint8_t operation; // as drawn: under "Mix", the operation of this problem
    uint8_t range;
    bool mix;
    uint8_t verdict;
    bool slash;        // the division was shown with "/"
    uint32_t a, b;     // the numbers as shown
    uint32_t typed;
    uint8_t typed_digits;
    uint32_t expected;
    uint32_t ms;
};

// The record's bytes, and back; decode is false when the checksum or the kind does not hold.
void encode_fact(const fact_answer& f, uint8_t (&out)[fact_record_size]);
bool decode_fact(const uint8_t* in, fact_answer* out);

// CRC-32 (the polynomial of zip and PNG) of n bytes.
uint32_t crc32_of(const uint8_t* bytes, size_t n);

// Days since 1970-01-01 (UTC) of a file time (100 ns units since 1601).
uint32_t day_of(uint64_t file_time);

// Why the log is not being written.
enum class fact_log_state : uint32_t { open, closed, unreachable, other_version };

struct fact_log {
    char path[600];
    plat::file file;
    fact_log_state state;
    uint32_t torn_bytes; // what the last open set aside
};

// Opens (or creates) the log beside the learners' file at table_path, checks its header and
// sets a torn or damaged tail aside. A log of another version is left as it is, and so is a
// folder that cannot be written: the log is then not written (state says why) and nothing else
// changes.
void open_fact_log(fact_log* log, const char* table_path);
// Appends one record; a failed write (a full disk, a file gone) stops the log quietly.
void append_fact(fact_log* log, const fact_answer& f);
void close_fact_log(fact_log* log);

// The log beside the open user table: the interface thread opens and closes it with the table,
// the quiz worker appends while it scores (quiz/protocol.h).
extern fact_log answer_log;

// Reads every good record of the log file at path, calling each for every answer, in order; stops
// at the first record that is torn or damaged. The number of good records, or -1 when the file
// cannot be read or is not a log of this version.
int64_t read_fact_log(const char* path, void (*each)(void* context, const fact_answer& f), void* context);
