// The answer log: its records as bytes, appending one at a time, and the torn tail set aside on opening.
#include "store/fact_log.h"

#include "text/text.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

void put_word(uint8_t* at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        at[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t get_word(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

// name + suffix, when the whole of it fits: a path cut short would name another file.
template <size_t N> bool joined(char (&out)[N], const char* name, const char* suffix)
{
    if (std::strlen(name) + std::strlen(suffix) >= N)
        return false;
    text_copy(out, name);
    text_append(out, suffix);
    return true;
}

void header_bytes(uint8_t (&out)[fact_header_size])
{
    std::memcpy(out, fact_log_magic, 8);
    put_word(out + 8, fact_log_version);
    put_word(out + 12, fact_record_size);
}

bool read_all(plat::file f, std::vector<uint8_t>* bytes)
{
    uint64_t size = 0;
    if (!plat::file_size(f, &size) || size > 0x40000000 || !plat::seek_file(f, 0))
        return false;
    bytes->resize(static_cast<size_t>(size));
    uint32_t done = 0;
    return size == 0 || (plat::read_file(f, bytes->data(), static_cast<uint32_t>(size), &done) && done == size);
}

bool header_holds(const std::vector<uint8_t>& bytes)
{
    uint8_t expected[fact_header_size];
    header_bytes(expected);
    return bytes.size() >= fact_header_size && std::memcmp(bytes.data(), expected, fact_header_size) == 0;
}

bool record_holds(const uint8_t* in)
{
    return get_word(in + 36) == crc32_of(in, 36) && in[8] >= fact_kind_answer && in[8] <= fact_kind_start;
}

// Where the good records end: the first torn or damaged record, or the end of the file.
size_t good_end(const std::vector<uint8_t>& bytes)
{
    size_t at = fact_header_size;
    while (at + fact_record_size <= bytes.size() && record_holds(bytes.data() + at))
        at += fact_record_size;
    return at;
}

void put_half(uint8_t* at, uint32_t v)
{
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

uint32_t get_half(const uint8_t* at) { return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8; }

void seal(uint8_t* record) { put_word(record + 36, crc32_of(record, 36)); }

// Tells the reader of one good record; false when it is not one.
bool tell(const uint8_t* in, fact_log_reader* reader)
{
    if (!record_holds(in))
        return false;
    fact_answer f;
    fact_tally t;
    week_tally w;
    learner_start s;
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

// Every id the bytes' good records name, sorted and once each.
std::vector<uint32_t> ids_of(const std::vector<uint8_t>& bytes, size_t end)
{
    std::vector<uint32_t> ids;
    for (size_t at = fact_header_size; at + fact_record_size <= end; at += fact_record_size)
        ids.push_back(get_word(bytes.data() + at));
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// Keeps the bytes from `from` on in "<log> Torn" (replacing an older one), then cuts the log there.
bool set_tail_aside(fact_log* log, const std::vector<uint8_t>& bytes, size_t from)
{
    char torn[sizeof log->path];
    if (!joined(torn, log->path, fact_log_torn_suffix))
        return false;
    plat::file f = plat::open_file(torn, plat::access_write, plat::share_none, plat::create_always);
    if (!f)
        return false;
    bool kept = plat::write_file(f, bytes.data() + from, static_cast<uint32_t>(bytes.size() - from));
    plat::close_file(f);
    if (!kept)
        return false;
    log->torn_bytes = static_cast<uint32_t>(bytes.size() - from);
    return plat::seek_file(log->file, from) && plat::set_file_end(log->file);
}

void stop(fact_log* log, fact_log_state why)
{
    if (log->file)
        plat::close_file(log->file);
    log->file = nullptr;
    log->state = why;
}

} // namespace

namespace {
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

fact_log answer_log;

uint32_t crc32_of(const uint8_t* bytes, size_t n)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; i++)
        crc = crc_entries.entry[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

uint32_t day_of(uint64_t file_time)
{
    constexpr uint64_t seconds_1601_to_1970 = 11644473600ull;
    uint64_t seconds = file_time / 10000000ull;
    return seconds < seconds_1601_to_1970 ? 0 : static_cast<uint32_t>((seconds - seconds_1601_to_1970) / 86400);
}

void encode_fact(const fact_answer& f, uint8_t (&out)[fact_record_size])
{
    std::memset(out, 0, sizeof out);
    put_word(out + 0, f.learner_id);
    put_word(out + 4, f.day);
    out[8] = fact_kind_answer;
    out[9] = f.operation;
    out[10] = f.range;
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
    uint32_t since_monday = (day + 3) % 7; // 1970-01-01 was a Thursday
    return day >= since_monday ? day - since_monday : 0;
}

void tally_answer(fact_tally* t, const fact_answer& f)
{
    if (t->tries == 0) {
        t->learner_id = f.learner_id;
        t->operation = f.operation;
        t->a = f.a;
        t->b = f.b;
    }
    t->tries++;
    if (f.range < 8)
        t->ranges = static_cast<uint8_t>(t->ranges | 1u << f.range);
    bool fluent = f.verdict == verdict_in_time && f.ms <= fluent_ms;
    t->recent_fluent = static_cast<uint8_t>((t->recent_fluent << 1 | (fluent ? 1 : 0)) & 7);
    t->last_ms = f.ms;
    t->last_verdict = f.verdict;
    t->last_mix = f.mix;
    t->last_slash = f.slash;
    if (f.verdict == verdict_wrong) {
        t->wrong++;
        t->last_wrong = f.typed;
        t->last_wrong_digits = f.typed_digits == 0 ? 1 : f.typed_digits;
        return;
    }
    if (f.verdict == verdict_in_time)
        t->in_time++;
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
    if (later.last_wrong_digits != 0) {
        t->last_wrong = later.last_wrong;
        t->last_wrong_digits = later.last_wrong_digits;
    }
}

namespace {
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
    if (!record_holds(in) || in[8] != fact_kind_totals)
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
    if (!record_holds(in) || in[8] != fact_kind_week)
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
    if (!record_holds(in) || in[8] != fact_kind_start)
        return false;
    s->learner_id = get_word(in + 0);
    s->day = get_word(in + 4);
    s->counted_before = get_word(in + 12);
    return true;
}

void fact_book::answer(const fact_answer& f)
{
    tally_answer(&facts[fact_key{f.learner_id, f.operation, f.a, f.b}], f);
    week_tally& w = weeks[{f.learner_id, monday_of(f.day)}];
    w.learner_id = f.learner_id;
    w.monday = monday_of(f.day);
    w.answers++;
    if (f.verdict == verdict_in_time)
        w.in_time++;
}

void fact_book::totals(const fact_tally& t) { tally_later(&facts[fact_key{t.learner_id, t.operation, t.a, t.b}], t); }

void fact_book::week(const week_tally& later)
{
    week_tally& w = weeks[{later.learner_id, later.monday}];
    w.learner_id = later.learner_id;
    w.monday = later.monday;
    w.answers += later.answers;
    w.in_time += later.in_time;
}

namespace {

// The new log: the start records, the totals of what is folded, then the kept records as they are.
std::vector<uint8_t> folded_bytes(const std::vector<uint8_t>& bytes, size_t cut, size_t end)
{
    fact_book book;
    std::vector<uint8_t> out(bytes.begin(), bytes.begin() + fact_header_size);
    for (size_t at = fact_header_size; at < cut; at += fact_record_size) {
        if (bytes[at + 8] == fact_kind_start)
            out.insert(out.end(), bytes.begin() + at, bytes.begin() + at + fact_record_size);
        else
            tell(bytes.data() + at, &book);
    }
    for (const auto& fact : book.facts)
        for (const auto& record : encode_totals(fact.second))
            out.insert(out.end(), record.begin(), record.end());
    uint8_t record[fact_record_size];
    for (const auto& week : book.weeks) {
        encode_week(week.second, record);
        out.insert(out.end(), record, record + sizeof record);
    }
    out.insert(out.end(), bytes.begin() + cut, bytes.begin() + end);
    return out;
}

// Where the newest keep answers begin; 0 when there are no more answers than that.
size_t fold_cut(const std::vector<uint8_t>& bytes, size_t end, size_t keep)
{
    size_t answers = 0;
    for (size_t at = end; at > fact_header_size;) {
        at -= fact_record_size;
        if (bytes[at + 8] == fact_kind_answer && ++answers > keep)
            return at + fact_record_size;
    }
    return 0;
}

} // namespace

bool fold_fact_log(const char* log_path, size_t keep)
{
    char fresh[sizeof fact_log::path];
    if (!joined(fresh, log_path, fact_log_new_suffix))
        return false;
    plat::file file = plat::open_file(log_path, plat::access_read, plat::share_read, plat::open_existing);
    if (!file)
        return false;
    std::vector<uint8_t> bytes;
    bool read = read_all(file, &bytes);
    plat::close_file(file);
    if (!read || !header_holds(bytes) || good_end(bytes) != bytes.size())
        return false; // a damaged tail is set aside first, never folded away
    size_t cut = fold_cut(bytes, bytes.size(), keep);
    if (cut == 0)
        return false;
    std::vector<uint8_t> folded = folded_bytes(bytes, cut, bytes.size());
    if (folded.size() >= bytes.size())
        return false;
    plat::file out = plat::open_file(fresh, plat::access_write, plat::share_none, plat::create_always);
    if (!out)
        return false;
    bool written = plat::write_file(out, folded.data(), static_cast<uint32_t>(folded.size())) &&
                   plat::flush_to_disk(out, nullptr);
    plat::close_file(out);
    if (written && plat::replace_file(fresh, log_path))
        return true;
    plat::delete_file(fresh);
    return false;
}

namespace {

// The log's file opened for appending, created with its header when there is none.
plat::file open_for_appending(const char* path)
{
    // Others may read it meanwhile (the class report), never write it.
    plat::file file = plat::open_file(path, plat::access_read_write, plat::share_read, plat::open_existing);
    if (file || plat::file_exists(path))
        return file;
    file = plat::open_file(path, plat::access_read_write, plat::share_read, plat::create_always);
    uint8_t header[fact_header_size];
    header_bytes(header);
    if (file && !plat::write_file(file, header, sizeof header)) {
        plat::close_file(file);
        return nullptr;
    }
    return file;
}

} // namespace

void open_fact_log(fact_log* log, const char* table_path)
{
    log->file = nullptr;
    log->torn_bytes = 0;
    log->state = fact_log_state::unreachable;
    log->ids.clear();
    char fresh[sizeof log->path];
    if (!joined(log->path, table_path, fact_log_suffix) || !joined(fresh, log->path, fact_log_new_suffix))
        return;
    if (plat::file_exists(fresh))
        plat::delete_file(fresh); // a fold cut short: the log itself is whole
    log->file = open_for_appending(log->path);
    if (!log->file)
        return stop(log, fact_log_state::unreachable);
    std::vector<uint8_t> bytes;
    if (!read_all(log->file, &bytes))
        return stop(log, fact_log_state::unreachable);
    if (!header_holds(bytes))
        return stop(log, fact_log_state::other_version); // left as it is: nothing of it is lost
    size_t end = good_end(bytes);
    if (end < bytes.size() && !set_tail_aside(log, bytes, end))
        return stop(log, fact_log_state::unreachable);
    log->ids = ids_of(bytes, end);
    if (end > fold_from_bytes) {
        plat::close_file(log->file);
        fold_fact_log(log->path, fold_keep_answers); // when it cannot, the log goes on as it is
        log->file = open_for_appending(log->path);
    }
    if (!log->file || !plat::seek_file_end(log->file))
        return stop(log, fact_log_state::unreachable);
    log->state = fact_log_state::open;
}

void append_fact(fact_log* log, const fact_answer& f, const learner_start* start)
{
    if (log->state != fact_log_state::open)
        return;
    uint8_t bytes[2 * fact_record_size], record[fact_record_size];
    uint32_t size = 0;
    if (start) {
        encode_start(*start, record);
        std::memcpy(bytes, record, sizeof record);
        size = fact_record_size;
        auto at = std::lower_bound(log->ids.begin(), log->ids.end(), start->learner_id);
        if (at == log->ids.end() || *at != start->learner_id)
            log->ids.insert(at, start->learner_id);
    }
    encode_fact(f, record);
    std::memcpy(bytes + size, record, sizeof record);
    size += fact_record_size;
    // On the disk before the next answer: a power cut then loses at most the records being written.
    if (!plat::write_file(log->file, bytes, size))
        stop(log, fact_log_state::unreachable);
    else
        plat::flush_to_disk(log->file, nullptr);
}

bool fact_log_holds(const fact_log& log, uint32_t id) { return std::binary_search(log.ids.begin(), log.ids.end(), id); }

void close_fact_log(fact_log* log)
{
    if (log->file)
        plat::close_file(log->file);
    log->file = nullptr;
    if (log->state == fact_log_state::open)
        log->state = fact_log_state::closed;
}

int64_t read_fact_log(const char* path, fact_log_reader* reader)
{
    plat::file file = plat::open_file(path, plat::access_read, plat::share_read_write, plat::open_existing);
    if (!file)
        return -1;
    std::vector<uint8_t> bytes;
    bool read = read_all(file, &bytes);
    plat::close_file(file);
    if (!read || !header_holds(bytes))
        return -1;
    int64_t count = 0;
    for (size_t at = fact_header_size; at + fact_record_size <= bytes.size() && tell(bytes.data() + at, reader);
         at += fact_record_size)
        count++;
    return count;
}
