// The answer log: its records as bytes, appending one at a time, and the torn tail set aside on opening.
#include "store/fact_log.h"

#include "text/text.h"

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

// Where the good records end: the first torn or damaged record, or the end of the file.
size_t good_end(const std::vector<uint8_t>& bytes)
{
    size_t at = fact_header_size;
    fact_answer f;
    while (at + fact_record_size <= bytes.size() && decode_fact(bytes.data() + at, &f))
        at += fact_record_size;
    return at;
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

void open_fact_log(fact_log* log, const char* table_path)
{
    log->file = nullptr;
    log->torn_bytes = 0;
    log->state = fact_log_state::unreachable;
    if (!joined(log->path, table_path, fact_log_suffix))
        return;
    // Others may read it meanwhile (the class report), never write it.
    log->file = plat::open_file(log->path, plat::access_read_write, plat::share_read, plat::open_existing);
    if (!log->file && !plat::file_exists(log->path)) {
        log->file = plat::open_file(log->path, plat::access_read_write, plat::share_read, plat::create_always);
        uint8_t header[fact_header_size];
        header_bytes(header);
        if (log->file && !plat::write_file(log->file, header, sizeof header))
            return stop(log, fact_log_state::unreachable);
    }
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
    if (!plat::seek_file_end(log->file))
        return stop(log, fact_log_state::unreachable);
    log->state = fact_log_state::open;
}

void append_fact(fact_log* log, const fact_answer& f)
{
    if (log->state != fact_log_state::open)
        return;
    uint8_t bytes[fact_record_size];
    encode_fact(f, bytes);
    // On the disk before the next answer: a power cut then loses at most the record being written.
    if (!plat::write_file(log->file, bytes, sizeof bytes))
        stop(log, fact_log_state::unreachable);
    else
        plat::flush_to_disk(log->file, nullptr);
}

void close_fact_log(fact_log* log)
{
    if (log->file)
        plat::close_file(log->file);
    log->file = nullptr;
    if (log->state == fact_log_state::open)
        log->state = fact_log_state::closed;
}

int64_t read_fact_log(const char* path, void (*each)(void* context, const fact_answer& f), void* context)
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
    fact_answer f;
    for (size_t at = fact_header_size; at + fact_record_size <= bytes.size() && decode_fact(bytes.data() + at, &f);
         at += fact_record_size, count++)
        each(context, f);
    return count;
}
