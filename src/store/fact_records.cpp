// The answer log's records as bytes and back, checked by their CRC-32, and the tallies a reader adds them up into.
#include "store/fact_records.h"

#include <algorithm>
#include <cstring>

namespace {

// Stores v little-endian, low byte first: 0x12345678 becomes the bytes 78 56 34 12. Every word of
// every record kind is written this way.
void put_word(uint8_t* at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        at[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Reverses put_word, so get_word(p) returns v after put_word(p, v).
uint32_t get_word(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

// Only the low 16 bits are kept: 70000 would be written as 4464. encode_totals splits tallies so
// that tries stays within 0xFFFF.
void put_half(uint8_t* at, uint32_t v)
{
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

uint32_t get_half(const uint8_t* at) { return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8; }

// Must run after every other byte is written. It stores the checksum of bytes 0 to 35 at offset
// 36, which is what fact_record_holds and decode_fact test.
void seal(uint8_t* record) { put_word(record + 36, crc32_of(record, 36)); }

} // namespace

namespace {
// Built at compile time: for each byte value, eight shift steps with the reflected polynomial
// 0xEDB88320 give the value that crc32_of looks up once per byte.
struct crc_table {
    uint32_t entry[256];
    constexpr crc_table() : entry()
    {
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i;
            for (int k = 0; k < 8; k++)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entry[i] = c;
        }
    }
};
constexpr crc_table crc_entries;
} // namespace

uint32_t crc32_of(const uint8_t* bytes, size_t n)
{
    // Starting from all ones and inverting at the end is standard CRC-32, so zero bytes give a
    // result of 0.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; i++)
        crc = crc_entries.entry[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Divides by 10^7 to get seconds since 1601, subtracts the 1601 to 1970 span, then divides by
// 86400. A file time of (11644473600 + 86400) × 10^7 gives day 1. Anything before 1970 gives day
// 0.
uint32_t day_of(uint64_t file_time)
{
    constexpr uint64_t seconds_1601_to_1970 = 11644473600ull;
    uint64_t seconds = file_time / 10000000ull;
    return seconds < seconds_1601_to_1970 ? 0 : static_cast<uint32_t>((seconds - seconds_1601_to_1970) / 86400);
}

void encode_fact(const fact_answer& f, uint8_t (&out)[fact_record_size])
{
    // Clearing first leaves the unused bytes 25 to 27 at zero, so equal answers always give equal
    // bytes and equal checksums.
    std::memset(out, 0, sizeof out);
    put_word(out + 0, f.learner_id);
    put_word(out + 4, f.day);
    out[8] = fact_kind_answer;
    out[9] = f.operation;
    out[10] = f.range;
    // Bit 0 is mix, bits 1 and 2 are the verdict, bit 3 is slash. For example, mix with
    // verdict_wrong and no slash gives 1 | 4 = 5.
    out[11] = static_cast<uint8_t>((f.mix ? 1 : 0) | (f.verdict & 3) << 1 | (f.slash ? 8 : 0));
    put_word(out + 12, f.a);
    put_word(out + 16, f.b);
    put_word(out + 20, f.typed);
    out[24] = f.typed_digits;
    put_word(out + 28, f.expected);
    put_word(out + 32, f.ms);
    put_word(out + 36, crc32_of(out, 36));
}

bool decode_fact(const uint8_t* in, fact_answer* f)
{
    // On a bad checksum or another kind it returns false before writing anything, so *f is left as
    // the caller had it.
    if (get_word(in + 36) != crc32_of(in, 36) || in[8] != fact_kind_answer)
        return false;
    f->learner_id = get_word(in + 0);
    f->day = get_word(in + 4);
    f->operation = in[9];
    f->range = in[10];
    f->mix = (in[11] & 1) != 0;
    f->verdict = static_cast<uint8_t>((in[11] >> 1) & 3);
    f->slash = (in[11] & 8) != 0;
    f->a = get_word(in + 12);
    f->b = get_word(in + 16);
    f->typed = get_word(in + 20);
    f->typed_digits = in[24];
    f->expected = get_word(in + 28);
    f->ms = get_word(in + 32);
    return true;
}

uint32_t monday_of(uint32_t day)
{
    // Day 4 gives (4 + 3) % 7 = 0, so it is its own Monday. Day 10 gives 6, so its Monday is day
    // 4. Days 0 to 2 come before the first Monday and clamp to 0.
    uint32_t since_monday = (day + 3) % 7; // 1970-01-01 was a Thursday
    return day >= since_monday ? day - since_monday : 0;
}

void tally_answer(fact_tally* t, const fact_answer& f)
{
    // The first answer fixes which fact the tally belongs to. Later answers only add to the
    // counts.
    if (t->tries == 0) {
        t->learner_id = f.learner_id;
        t->operation = f.operation;
        t->a = f.a;
        t->b = f.b;
    }
    t->tries++;
    // The mask has only eight bits, so ranges 8 and above are counted as tries but not recorded
    // here.
    if (f.range < 8)
        t->ranges = static_cast<uint8_t>(t->ranges | 1u << f.range);
    bool fluent = f.verdict == verdict_in_time && f.ms <= fluent_ms;
    // Shifts in the newest answer and keeps three. For example, 0b011 followed by a fluent answer
    // becomes 0b111, and then a slow answer makes it 0b110.
    t->recent_fluent = static_cast<uint8_t>((t->recent_fluent << 1 | (fluent ? 1 : 0)) & 7);
    t->last_ms = f.ms;
    t->last_verdict = f.verdict;
    t->last_mix = f.mix;
    t->last_slash = f.slash;
    if (f.verdict == verdict_wrong) {
        t->wrong++;
        t->last_wrong = f.typed;
        // A count of 0 is stored as 1, because last_wrong_digits == 0 is what means "never wrong".
        t->last_wrong_digits = f.typed_digits == 0 ? 1 : f.typed_digits;
        return;
    }
    if (f.verdict == verdict_in_time)
        t->in_time++;
    // Slow right answers also compete for best_ms. A time of 0 is raised to 1 so it cannot be
    // mistaken for "none right".
    uint32_t ms = f.ms == 0 ? 1 : f.ms; // 0 stands for "never right"
    if (t->best_ms == 0 || ms < t->best_ms)
        t->best_ms = ms;
}

void tally_later(fact_tally* t, const fact_tally& later)
{
    if (later.tries == 0)
        return;
    if (t->tries == 0) {
        *t = later;
        return;
    }
    // Later's bits are the newest, and t's bits move up past them. For example, t = 0b101 with
    // later.tries = 1 and later.recent_fluent = 1 gives (0b1010 | 1) & 7 = 0b011. Three or more
    // later tries leave nothing of t.
    uint8_t older = later.tries >= 3 ? 0 : static_cast<uint8_t>(t->recent_fluent << later.tries);
    t->recent_fluent = static_cast<uint8_t>((later.recent_fluent | older) & 7);
    t->tries += later.tries;
    t->wrong += later.wrong;
    t->in_time += later.in_time;
    t->ranges = static_cast<uint8_t>(t->ranges | later.ranges);
    if (later.best_ms != 0 && (t->best_ms == 0 || later.best_ms < t->best_ms))
        t->best_ms = later.best_ms;
    t->last_ms = later.last_ms;
    t->last_verdict = later.last_verdict;
    t->last_mix = later.last_mix;
    t->last_slash = later.last_slash;
    // Only a later tally that saw a wrong answer replaces the last wrong entry.
    if (later.last_wrong_digits != 0) {
        t->last_wrong = later.last_wrong;
        t->last_wrong_digits = later.last_wrong_digits;
    }
}

namespace {
// Unlike an answer record, the counts go in 16-bit halves at offsets 4, 6 and 26, and bits 4 to 6
// of byte 11 carry recent_fluent.
void encode_one_totals(const fact_tally& t, uint32_t tries, uint32_t wrong, uint32_t in_time,
                       uint8_t (&out)[fact_record_size])
{
    std::memset(out, 0, sizeof out);
    put_word(out + 0, t.learner_id);
    put_half(out + 4, tries);
    put_half(out + 6, wrong);
    out[8] = fact_kind_totals;
    out[9] = t.operation;
    out[10] = t.ranges;
    out[11] = static_cast<uint8_t>((t.last_mix ? 1 : 0) | (t.last_verdict & 3) << 1 | (t.last_slash ? 8 : 0) |
                                   (t.recent_fluent & 7) << 4);
    put_word(out + 12, t.a);
    put_word(out + 16, t.b);
    put_word(out + 20, t.last_wrong);
    out[24] = t.last_wrong_digits;
    put_half(out + 26, in_time);
    put_word(out + 28, t.best_ms);
    put_word(out + 32, t.last_ms);
    seal(out);
}
} // namespace

std::vector<std::vector<uint8_t>> encode_totals(const fact_tally& t)
{
    // Counts are 16 bits wide: a bigger tally goes out in parts whose sum it is. Every part but
    // the last holds 60,000 tries, so the last holds at least three and its recent answers stand.
    constexpr uint32_t part = 60000;
    std::vector<std::vector<uint8_t>> records;
    uint32_t tries = t.tries, wrong = t.wrong, in_time = t.in_time;
    uint8_t out[fact_record_size];
    // For tries 130000, wrong 5 and in_time 100000, the parts are (60000, 5, 59995), then (60000,
    // 0, 40005), then (10000, 0, 0). Every part repeats the same best and last fields, so
    // tally_later merging them gives the whole tally back.
    while (tries > 0xFFFF) {
        uint32_t w = std::min(wrong, part), i = std::min(in_time, part - w);
        encode_one_totals(t, part, w, i, out);
        records.emplace_back(out, out + sizeof out);
        tries -= part;
        wrong -= w;
        in_time -= i;
    }
    encode_one_totals(t, tries, wrong, in_time, out);
    records.emplace_back(out, out + sizeof out);
    return records;
}

bool decode_totals(const uint8_t* in, fact_tally* t)
{
    if (!fact_record_holds(in) || in[8] != fact_kind_totals)
        return false;
    *t = fact_tally{};
    t->learner_id = get_word(in + 0);
    t->tries = get_half(in + 4);
    t->wrong = get_half(in + 6);
    t->operation = in[9];
    t->ranges = in[10];
    t->last_mix = (in[11] & 1) != 0;
    t->last_verdict = static_cast<uint8_t>((in[11] >> 1) & 3);
    t->last_slash = (in[11] & 8) != 0;
    t->recent_fluent = static_cast<uint8_t>((in[11] >> 4) & 7);
    t->a = get_word(in + 12);
    t->b = get_word(in + 16);
    t->last_wrong = get_word(in + 20);
    t->last_wrong_digits = in[24];
    t->in_time = get_half(in + 26);
    t->best_ms = get_word(in + 28);
    t->last_ms = get_word(in + 32);
    return true;
}

void encode_week(const week_tally& w, uint8_t (&out)[fact_record_size])
{
    // Bytes 9 to 11 and 20 to 35 stay zero.
    std::memset(out, 0, sizeof out);
    put_word(out + 0, w.learner_id);
    put_word(out + 4, w.monday);
    out[8] = fact_kind_week;
    put_word(out + 12, w.answers);
    put_word(out + 16, w.in_time);
    seal(out);
}

bool decode_week(const uint8_t* in, week_tally* w)
{
    if (!fact_record_holds(in) || in[8] != fact_kind_week)
        return false;
    w->learner_id = get_word(in + 0);
    w->monday = get_word(in + 4);
    w->answers = get_word(in + 12);
    w->in_time = get_word(in + 16);
    return true;
}

void encode_start(const learner_start& s, uint8_t (&out)[fact_record_size])
{
    std::memset(out, 0, sizeof out);
    put_word(out + 0, s.learner_id);
    put_word(out + 4, s.day);
    out[8] = fact_kind_start;
    put_word(out + 12, s.counted_before);
    seal(out);
}

bool decode_start(const uint8_t* in, learner_start* s)
{
    if (!fact_record_holds(in) || in[8] != fact_kind_start)
        return false;
    s->learner_id = get_word(in + 0);
    s->day = get_word(in + 4);
    s->counted_before = get_word(in + 12);
    return true;
}

void fact_book::answer(const fact_answer& f)
{
    // The map's operator[] creates an empty tally on a fact's first answer, and tally_answer then
    // takes the identity from that answer.
    tally_answer(&facts[fact_key{f.learner_id, f.operation, f.a, f.b}], f);
    week_tally& w = weeks[{f.learner_id, monday_of(f.day)}];
    w.learner_id = f.learner_id;
    w.monday = monday_of(f.day);
    w.answers++;
    if (f.verdict == verdict_in_time)
        w.in_time++;
}

// A totals record counts as later than everything already held for its fact, so its last fields
// replace the held ones.
void fact_book::totals(const fact_tally& t) { tally_later(&facts[fact_key{t.learner_id, t.operation, t.a, t.b}], t); }

void fact_book::week(const week_tally& later)
{
    // Weeks from answers and folded weeks add into the same entry, keyed by learner and Monday.
    week_tally& w = weeks[{later.learner_id, later.monday}];
    w.learner_id = later.learner_id;
    w.monday = later.monday;
    w.answers += later.answers;
    w.in_time += later.in_time;
}

bool fact_record_holds(const uint8_t* in)
{
    // Accepts only kinds 1 through 4, the ones tell_record can decode.
    return get_word(in + 36) == crc32_of(in, 36) && in[8] >= fact_kind_answer && in[8] <= fact_kind_start;
}

// Performs no check: it returns bytes 0 to 3 whatever the record holds.
uint32_t fact_record_learner(const uint8_t* record) { return get_word(record); }

bool tell_record(const uint8_t* in, fact_log_reader* reader)
{
    if (!fact_record_holds(in))
        return false;
    fact_answer f;
    fact_tally t;
    week_tally w;
    learner_start s;
    // Each decoder rejects every kind but its own, and the check above limits kinds to 1 through
    // 4, so exactly one callback runs for each good record.
    if (decode_fact(in, &f))
        reader->answer(f);
    else if (decode_totals(in, &t))
        reader->totals(t);
    else if (decode_week(in, &w))
        reader->week(w);
    else if (decode_start(in, &s))
        reader->start(s);
    return true;
}
