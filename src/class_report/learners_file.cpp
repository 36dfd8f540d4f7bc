// Reads one learners' file: why it cannot be used, or its live learners with their scores.
#include "class_report/learners_file.h"

#include "class_report/code_page.h"
#include "platform/platform.h"
#include "store/store.h"
#include "store/store_internal.h"
#include "store/user_table.h"
#include "text/text.h"

#include <memory>

using namespace store_detail;

namespace {

// Bytes in each record slot after the header; check_layout requires the file to hold
// learner_record_area plus this many bytes per slot.
constexpr uint32_t learner_record_size = 600;
// Records begin right after the field table, which starts at field_table_offset and has one entry
// of field_entry_size per field, so reading this many bytes gets the header and the whole table.
constexpr uint32_t learner_record_area = field_table_offset + field_entry_size * user_field_count;
// The header and the field table of a learners' file.
constexpr uint32_t learner_header_size = learner_record_area;

// Turns the reason code from plat::why_not_opened into words that follow the file's name; any code
// not listed gets the general phrase.
std::string not_opened(uint32_t why)
{
    switch (why) {
    case plat::open_missing: return "no such file";
    case plat::open_folder: return "is a folder, not a file";
    case plat::open_in_use: return "is locked: another program has it open and lets no one else read it";
    case plat::open_denied: return "cannot be opened: access is denied";
    default: return "cannot be opened";
    }
}

// The field kind a learners' file must declare for field k, counted from 1: the name and the notes
// each have their own kind, and every other field is statistics.
uint32_t expected_type(uint32_t k)
{
    if (k == field_user_name)
        return user_name_type;
    return k == field_user_notes ? user_notes_type : statistics_type;
}

std::string number(uint64_t n) { return std::to_string(n); }

// What is wrong with the bytes of a file that should be a learners' file, or "" when its header,
// field table and size are those of one. The store checks all of it again when it opens the
// file; this is only to tell a person what is wrong.
std::string check_layout(const uint8_t* header, uint64_t got, uint64_t size)
{
    // The checks run in order, each needing bytes the one before proved were read, so a short file
    // is called cut short rather than failing a later comparison; got counts the bytes read and
    // size is the whole file.
    if (size == 0)
        return "is empty";
    if (got < 8 || std::string(reinterpret_cast<const char*>(header), 8) != "DATA1000")
        return "is not a Sumtrail learners' file: it does not begin with DATA1000";
    if (got < field_table_offset)
        return "is cut short: " + number(size) + " bytes, too few for its header";
    uint32_t fields = get_word(header + offset_field_count);
    if (fields != user_field_count)
        return "is not a learners' file: its records have " + number(fields) + " fields, not " +
               number(user_field_count);
    if (got < learner_header_size)
        return "is cut short: " + number(size) + " bytes, too few for its field table";
    // Entry k of the field table sits at field_table_offset + field_entry_size * (k - 1), because
    // fields are numbered from 1.
    for (uint32_t k = 1; k <= user_field_count; k++)
        if (get_word(header + field_table_offset + field_entry_size * (k - 1)) != expected_type(k))
            return "is not a learners' file: field " + number(k) + " is not of the kind a learners' file has";
    uint32_t slots = get_word(header + offset_slot_count);
    if (slots == 0)
        return "is damaged: its header counts no record slots";
    // Worked out in 64 bits so a large slot count cannot wrap around: 1000 slots need
    // learner_record_area + 600000 bytes.
    uint64_t needed = learner_record_area + uint64_t{slots} * learner_record_size;
    if (size < needed)
        return "is cut short: " + number(size) + " bytes, but its " + number(slots) + " record slots need " +
               number(needed);
    return std::string();
}

std::string check_file(const std::string& path)
{
    // Sharing read and write leaves a program that already holds the file undisturbed; on failure
    // the platform is asked why, with the same access and sharing.
    plat::file f = plat::open_file(path.c_str(), plat::access_read, plat::share_read_write, plat::open_existing);
    if (!f)
        return not_opened(plat::why_not_opened(path.c_str(), plat::access_read, plat::share_read_write));
    // Zero-filled, so bytes past a short read are zero, and got tells check_layout how many are
    // real.
    uint8_t header[learner_header_size] = {};
    uint64_t size = 0;
    uint32_t got = 0;
    bool read = plat::file_size(f, &size) && plat::read_file(f, header, sizeof header, &got);
    // Closed before the layout is judged, whether or not both reads succeeded.
    plat::close_file(f);
    if (!read)
        return "cannot be read: another program has locked it, or the disk failed";
    return check_layout(header, got, size);
}

// A read_field result below 10 gives an empty text instead of the scratch buffer's contents.
std::string text_field(store_state* s, int32_t r, uint32_t k)
{
    return read_field(s, r, k) >= 10 ? std::string(s->scratch_text) : std::string();
}

// The name is kept both as read and in UTF-8; the id stays at its default when its field cannot be
// read; the score is worked out from the record's statistics words.
void read_learner(store_state* s, int32_t r, size_t source, std::vector<learner>& out)
{
    learner& l = out.emplace_back();
    l.name = text_field(s, r, field_user_name);
    l.name_utf8 = utf8_from_1252(l.name);
    l.notes_utf8 = utf8_from_1252(text_field(s, r, field_user_notes));
    l.source = source;
    if (read_field(s, r, field_learner_id) >= 0)
        l.id = s->scratch_number;
    statistics_words words;
    read_statistics(s, r, words);
    score_learner(words, &l.score);
}

} // namespace

std::string read_learners_file(const std::string& path, size_t source, std::vector<learner>& out)
{
    auto table = std::make_unique<store_state>();
    // The path must fit with its terminating zero, hence >=.
    if (path.size() >= sizeof table->path)
        return "cannot be opened: its path is too long";
    // Checked first so a person is told exactly what is wrong; open_store then checks the layout
    // again itself.
    std::string problem = check_file(path);
    if (!problem.empty())
        return problem;
    text_copy(table->path, path.c_str());
    table->writable = false;
    if (!open_store(table.get()))
        return "cannot be read: it changed while it was read, or it could not be mapped into memory";
    // Every slot is visited and only live ones are read, so learners come out in slot order.
    out.reserve(out.size() + table->live_count);
    for (uint32_t r = 0; r < table->slot_count; r++)
        if (is_live(table.get(), static_cast<int32_t>(r)))
            read_learner(table.get(), static_cast<int32_t>(r), source, out);
    close_store(table.get());
    return std::string();
}
