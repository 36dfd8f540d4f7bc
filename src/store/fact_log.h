// The answer log beside the learners' file: one fixed-size record per answer, fact by fact, appended and never rewritten in place.
//
// The file ("SUTR.lbf facts" beside "SUTR.lbf") is a 16-byte header, then 40-byte records, every
// word little-endian at its offset; docs/fact-log.md gives each kind of record byte by byte:
//
//   header  0 "SUTRFACT"   8 version (1)   12 record size (40)
//   record  0 learner id (field 60 of the learner's record, never 0)
//           8 kind: 1 an answer, 2 a fact's folded totals, 3 a learner's folded week,
//                   4 a learner's first logged answer
//          36 CRC-32 of bytes 0 to 35
//
// A record is written with one write at the end of the file, so a kill or a power cut while
// writing can tear only that record; on opening, a torn or damaged tail is copied aside into
// "<log> Torn" and cut off, and the log goes on after the last good record. Once the log passes
// fold_from_bytes its oldest answers are folded, on opening, into per-fact and per-week totals:
// the whole log is written anew beside it and put in its place in one step.
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

constexpr char fact_log_suffix[] = " facts";
constexpr char fact_log_torn_suffix[] = " Torn";
constexpr char fact_log_new_suffix[] = " New"; // a folded log while it is written
constexpr char fact_log_magic[] = "SUTRFACT";
constexpr uint32_t fact_log_version = 1;
constexpr uint32_t fact_header_size = 16;
constexpr uint32_t fact_record_size = 40;

constexpr uint8_t fact_kind_answer = 1, fact_kind_totals = 2, fact_kind_week = 3, fact_kind_start = 4;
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

// A right answer this fast, in time, counts towards a fluent fact.
constexpr uint32_t fluent_ms = 3000;

// One fact of one learner, its answers added up: what a totals record keeps of the answers it
// folds, and what a reader makes of a whole log. The fact is the operation as drawn and the two
// numbers as shown ("56 : 8" and "56 / 8" are one fact).
struct fact_tally {
    uint32_t learner_id = 0;
    uint8_t operation = 0;
    uint32_t a = 0, b = 0;
    uint8_t ranges = 0;          // bit i: answered in range i
    uint32_t tries = 0, wrong = 0, in_time = 0;
    uint32_t best_ms = 0;        // the fastest right answer; 0 when none was right
    uint32_t last_ms = 0;        // the time of the last answer
    uint8_t last_verdict = 0;
    bool last_mix = false, last_slash = false;
    uint8_t recent_fluent = 0;   // bit 0: the last answer was in time within fluent_ms; bit 1 the one before, bit 2 ...
    uint32_t last_wrong = 0;     // the digits typed at the last wrong verdict, as a number
    uint8_t last_wrong_digits = 0; // how many; 0 when never wrong
};

// A learner's answers in one week (Monday to Sunday), from its answers or a folded week.
struct week_tally {
    uint32_t learner_id = 0;
    uint32_t monday = 0; // days since 1970-01-01
    uint32_t answers = 0, in_time = 0;
};

// Written before a learner's first logged answer: how many answers the learners' file had
// already counted for it. A reader compares it with the file to see answers the log missed.
struct learner_start {
    uint32_t learner_id = 0, day = 0, counted_before = 0;
};

// The Monday of a day's week.
uint32_t monday_of(uint32_t day);

// Adds one answer, or a later tally of the same fact, to what t holds.
void tally_answer(fact_tally* t, const fact_answer& f);
void tally_later(fact_tally* t, const fact_tally& later);

// The records of a tally: one, or more when a count passes 65,535 (their sum is the tally).
std::vector<std::vector<uint8_t>> encode_totals(const fact_tally& t);
bool decode_totals(const uint8_t* in, fact_tally* out);
void encode_week(const week_tally& w, uint8_t (&out)[fact_record_size]);
bool decode_week(const uint8_t* in, week_tally* out);
void encode_start(const learner_start& s, uint8_t (&out)[fact_record_size]);
bool decode_start(const uint8_t* in, learner_start* out);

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
    uint32_t torn_bytes;        // what the last open set aside
    // Every learner id in the log, sorted: a new id is none of them. Filled by open_fact_log and
    // then grown only by append_fact, never both at once (the worker is parked or not yet running
    // while the table opens).
    std::vector<uint32_t> ids;
};

// Past this size, opening the log folds all but its newest fold_keep_answers answers into totals.
constexpr uint64_t fold_from_bytes = 8u << 20;
constexpr size_t fold_keep_answers = 100000;

// Opens (or creates) the log beside the learners' file at table_path, checks its header and
// sets a torn or damaged tail aside. A log of another version is left as it is, and so is a
// folder that cannot be written: the log is then not written (state says why) and nothing else
// changes.
void open_fact_log(fact_log* log, const char* table_path);
// Appends one record; a failed write (a full disk, a file gone) stops the log quietly. A
// learner's first answer is written after its start record, in the same write.
void append_fact(fact_log* log, const fact_answer& f, const learner_start* start = nullptr);
// True when the id is in the log: a new learner must not take it.
bool fact_log_holds(const fact_log& log, uint32_t id);
void close_fact_log(fact_log* log);

// The log beside the open user table: the interface thread opens and closes it with the table,
// the quiz worker appends while it scores (quiz/protocol.h).
extern fact_log answer_log;

// Folds all but the newest keep answers of the log at log_path into totals: the folded figures
// are kept, the kept answers follow them byte for byte. The new log is written beside it as
// "<log> New", put on the disk and put in its place in one step; false, with the log as it
// was, when that cannot be done or would not make it smaller.
bool fold_fact_log(const char* log_path, size_t keep);

// What a reader is told of each good record, in the order of the file.
struct fact_log_reader {
    virtual ~fact_log_reader() = default;
    virtual void answer(const fact_answer&) {}
    virtual void totals(const fact_tally&) {}
    virtual void week(const week_tally&) {}
    virtual void start(const learner_start&) {}
};

// Reads every good record of the log file at path, in order; stops at the first record that is
// torn or damaged. The number of good records, or -1 when the file cannot be read or is not a
// log of this version.
int64_t read_fact_log(const char* path, fact_log_reader* reader);

// A whole log added up: each learner's facts and weeks, and the learners' starts.
struct fact_book : fact_log_reader {
    using fact_key = std::tuple<uint32_t, uint8_t, uint32_t, uint32_t>; // learner, operation, a, b
    std::map<fact_key, fact_tally> facts;
    std::map<std::pair<uint32_t, uint32_t>, week_tally> weeks; // learner, monday
    std::vector<learner_start> starts;
    void answer(const fact_answer& f) override;
    void totals(const fact_tally& t) override;
    void week(const week_tally& w) override;
    void start(const learner_start& s) override { starts.push_back(s); }
};
