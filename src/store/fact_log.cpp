// The answer log's file: opened with its torn tail set aside, appended one answer at a time, folded past its limit, and read.
#include "store/fact_log.h"

#include "text/text.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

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
    for (int i = 0; i < 4; i++) {
        out[8 + i] = static_cast<uint8_t>(fact_log_version >> 8 * i);
        out[12 + i] = static_cast<uint8_t>(fact_record_size >> 8 * i);
    }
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

// Where the good records end: the first torn or damaged record, or the end of the file.
size_t good_end(const std::vector<uint8_t>& bytes)
{
    size_t at = fact_header_size;
    while (at + fact_record_size <= bytes.size() && fact_record_holds(bytes.data() + at))
        at += fact_record_size;
    return at;
}

// Every id the bytes' good records name, sorted and once each.
std::vector<uint32_t> ids_of(const std::vector<uint8_t>& bytes, size_t end)
{
    std::vector<uint32_t> ids;
    for (size_t at = fact_header_size; at + fact_record_size <= end; at += fact_record_size)
        ids.push_back(fact_record_learner(bytes.data() + at));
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

fact_log answer_log;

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
            tell_record(bytes.data() + at, &book);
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
    for (size_t at = fact_header_size; at + fact_record_size <= bytes.size() && tell_record(bytes.data() + at, reader);
         at += fact_record_size)
        count++;
    return count;
}
