// The answer log's records: every kind as bytes and back, and what adds them up, fact by fact and week by week.
//
// Every record is 40 bytes, every word little-endian at its offset (docs/fact-log.md):
//
//   0 learner id (field 60 of the learner's record, never 0)
//   8 kind: 1 an answer, 2 a fact's folded totals, 3 a learner's folded week,
//           4 a learner's first logged answer
//  36 CRC-32 of bytes 0 to 35
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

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

// True when the record's checksum holds and its kind is one of ours.
bool fact_record_holds(const uint8_t* record);
// The learner id of a record.
uint32_t fact_record_learner(const uint8_t* record);

// What a reader is told of each good record, in the order of the file.
struct fact_log_reader {
    virtual ~fact_log_reader() = default;
    virtual void answer(const fact_answer&) {}
    virtual void totals(const fact_tally&) {}
    virtual void week(const week_tally&) {}
    virtual void start(const learner_start&) {}
};

// Tells the reader of one record; false when it is not a good one.
bool tell_record(const uint8_t* record, fact_log_reader* reader);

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
