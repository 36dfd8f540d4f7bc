// The user table: its schema, its creation, adding learners by name and the five sample learners.
#include "store/user_table.h"

#include "text/text.h"

#include <cstring>

store_state user_table;

const char* const sample_user_names[5] = {"Kip", "Tova", "Brin", "Ferris", "Nell"};

namespace {

// Equal texts, ASCII letters compared without regard to case.
bool same_name(const char* a, const char* b)
{
    for (;; a++, b++) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y + 32);
        if (x != y)
            return false;
        if (x == 0)
            return true;
    }
}

// Whether a live record holds this name (as the name field would keep it), looking at every
// live record from record 0 on.
bool has_user(store_state* s, const char* name)
{
    char wanted[64];
    text_copy(wanted, name);
    for (int32_t r = find_by_status(s, status_live, 0); r >= 0;) {
        if (read_field(s, r, field_user_name) >= 10 && same_name(s->scratch_text, wanted))
            return true;
        int32_t next = next_live(s, r);
        if (next == r)
            break;
        r = next;
    }
    return false;
}

void write_text_field(store_state* s, int32_t n, uint32_t k, const char* text)
{
    // Cleared first: a text field takes scratch_text's bytes beyond the terminator as well.
    std::memset(s->scratch_text, 0, sizeof s->scratch_text);
    text_copy(s->scratch_text, text);
    write_field(s, n, k);
}

} // namespace

int create_user_table(store_state* s)
{
    s->field_count = user_field_count;
    if (!create_store(s))
        return 0;
    bool defined = define_field(s, field_user_name, user_name_type) && define_field(s, field_user_notes, user_notes_type);
    for (uint32_t k = first_statistics_field; defined && k <= last_statistics_field; k++)
        defined = define_field(s, k, statistics_type);
    defined = defined && finish_definition(s);
    close_store(s);
    if (!defined)
        return 0;
    s->writable = true;
    if (!open_store(s))
        return 0;
    // Claim record 0 and free it again, so a new table starts with record 0 marked deleted.
    int32_t first = add_record(s);
    if (first >= 0)
        set_status(s, first, status_deleted);
    return s->map.view != nullptr;
}

void reset_user_record(store_state* s, int32_t n, const char* name)
{
    write_text_field(s, n, field_user_name, name);
    write_text_field(s, n, field_user_notes, "");
    // Every statistics word, the unused ones too, so a slot freed by a deletion passes
    // nothing of its former learner on.
    for (uint32_t k = first_statistics_field; k <= last_statistics_field; k++) {
        s->scratch_number = 0;
        write_field(s, n, k);
    }
}

static void add_user_tracking(store_state* s, const char* name, int32_t* tracked)
{
    if (has_user(s, name))
        return;
    int32_t r = add_record(s, tracked);
    if (r >= 0)
        reset_user_record(s, r, name);
}

void add_user(store_state* s, const char* name) { add_user_tracking(s, name, nullptr); }

int ensure_sample_users(store_state* s, int32_t* tracked)
{
    if (count_live(s) < 5) {
        for (const char* name : sample_user_names)
            add_user_tracking(s, name, tracked);
        sort_records(s, field_user_name, tracked);
    }
    return count_live(s) >= 5;
}

int32_t add_new_user(store_state* s, int32_t* current)
{
    int32_t added = add_record(s, current);
    if (added >= 0)
        reset_user_record(s, added, new_user_name);
    return added;
}

void delete_user(store_state* s, int32_t n, int32_t* current)
{
    set_status(s, n, status_deleted);
    sort_records(s, field_user_name, current);
    auto last = static_cast<int32_t>(s->live_count) - 1;
    if (*current > last)
        *current = last;
}
