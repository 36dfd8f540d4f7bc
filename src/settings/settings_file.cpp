// Reading the settings file and opening the user table at start-up; writing both back at exit.
#include "settings/settings_file.h"

#include "settings/selection.h"
#include "settings/settings_block.h"
#include "store/fact_log.h"
#include "store/user_table.h"
#include "text/text.h"

#include <cstring>

static_assert(sizeof settings_magic - 1 == settings_header_size);
static_assert(settings_header_size + settings_block_size == settings_file_size);
static_assert(sizeof(settings_block) == settings_block_size);

namespace {


// The system's WINDOWPLACEMENT is 44 bytes, and the show commands it may hold run from
// SW_SHOWNORMAL (1) to SW_FORCEMINIMIZE (11); SW_HIDE (0) would bring the window back invisible.
constexpr uint32_t placement_length = 44;
constexpr uint32_t first_show_command = 1;
constexpr uint32_t last_show_command = 11;

bool placement_showable(const window_placement_words& p)
{
    // Screen coordinates are signed: a window on a monitor left of the main one has negative x.
    auto left = static_cast<int32_t>(p.normal_left), right = static_cast<int32_t>(p.normal_right);
    auto top = static_cast<int32_t>(p.normal_top), bottom = static_cast<int32_t>(p.normal_bottom);
    return p.length == placement_length && p.show_command >= first_show_command &&
           p.show_command <= last_show_command && left < right && top < bottom;
}

// A placement that cannot be shown (as a truncated or foreign file gives) is dropped, so that
// start-up opens the window centred instead of restoring it hidden or without a size.
void mend_placement()
{
    window_placement_words& p = settings.window_placement;
    if (p.min_position_x == never_placed_marker || placement_showable(p))
        return;
    p = window_placement_words{};
    p.min_position_x = never_placed_marker;
}

void welcome(const settings_hooks* hooks)
{
    int answer = hooks && hooks->welcome_prompt ? hooks->welcome_prompt() : 1;
    if (answer == 2 && hooks->open_read_me)
        hooks->open_read_me();
}

// Reads the block that follows the header; a short file fills only the front of it.
void read_block(plat::file f)
{
    uint8_t bytes[settings_block_size] = {};
    uint32_t done = 0;
    if (!plat::read_file(f, bytes, sizeof bytes, &done))
        done = 0;
    decode_settings(bytes, done, &settings);
}

// The learners' file, and the answer log beside it (which may stay shut: it never stops a start).
bool open_table(const char* path, open_failure* why = nullptr)
{
    text_copy(user_table.path, path);
    user_table.writable = true;
    if (open_store(&user_table, why) == 0)
        return false;
    open_fact_log(&answer_log, path);
    return true;
}

// Opens the user table. A damaged file is never replaced by an empty table while the learners'
// progress may sit in its backup: it is kept aside as "SUTR.lbf Bad" and the backup is
// restored, as it is for a missing file; only when that does not open either is a new table
// made. A table that is there but cannot be reached now (read-only, locked by another program,
// no room to map it) is left exactly as it is, and there is no table this run.
bool open_user_table()
{
    char path[path_capacity], bad[path_capacity], backup[path_capacity];
    if (!join_path(path, data_folder, user_table_file_name))
        return false;
    open_failure why = open_failure::none;
    if (open_table(path, &why))
        return true;
    if (why != open_failure::bad_layout && plat::path_exists(path))
        return false;

    // A file we cannot set aside is left alone, even if that means no table this run.
    if (why == open_failure::bad_layout && (!join_path(bad, path, bad_suffix) || !plat::replace_file(path, bad)))
        return false;
    if (join_path(backup, path, backup_suffix) && plat::copy_file(backup, path) && open_table(path))
        return true;

    text_copy(user_table.path, path);
    if (create_user_table(&user_table) == 0)
        return false;
    open_fact_log(&answer_log, path);
    return true;
}

// The opacities the Options dialog can store; anything else (0 would hide the window for good)
// counts as the default.
constexpr uint32_t default_window_alpha = 75;
constexpr uint32_t least_window_alpha = 5;
constexpr uint32_t most_window_alpha = 255;

void mend_window_alpha()
{
    if (settings.window_alpha < least_window_alpha || settings.window_alpha > most_window_alpha)
        settings.window_alpha = default_window_alpha;
}

// The quiz and the reports take current_user for a live record. A number that names none (a
// table restored from its backup, or made anew) falls back to the first learner.
void mend_current_user()
{
    if (is_live(&user_table, static_cast<int32_t>(settings.current_user)))
        return;
    int32_t first = find_by_status(&user_table, status_live, 0);
    settings.current_user = first > 0 ? static_cast<uint32_t>(first) : 0;
}

// Copies from onto to through a file beside it, so that a failed copy leaves to as it was.
void copy_replacing(const char* from, const char* to)
{
    char fresh[path_capacity];
    if (!join_path(fresh, to, new_file_suffix))
        return;
    if (!plat::copy_file(from, fresh) || !plat::replace_file(fresh, to))
        plat::delete_file(fresh);
}

// Writes the settings file beside path and then puts it in path's place in one step, so a
// crash or a full disk leaves either the previous file or the new one, never a torn one.
void write_settings_file(const char* path)
{
    char fresh[path_capacity];
    if (!join_path(fresh, path, new_file_suffix))
        return;
    uint8_t bytes[settings_file_size];
    uint8_t block[settings_block_size];
    encode_settings(settings, block);
    std::memcpy(bytes, settings_magic, settings_header_size);
    std::memcpy(bytes + settings_header_size, block, sizeof block);

    plat::file f = plat::open_file(fresh, plat::access_write, plat::share_none, plat::create_always);
    if (!f)
        return;
    bool written = plat::write_file(f, bytes, sizeof bytes);
    // On the disk before it takes the old file's place, or a power cut could leave an empty file
    // there; a device that cannot flush still gets the file.
    if (written)
        plat::flush_to_disk(f, nullptr);
    plat::close_file(f);
    if (!written || !plat::replace_file(fresh, path))
        plat::delete_file(fresh);
}

} // namespace

void default_settings()
{
    settings.window_placement.min_position_x = never_placed_marker;
    settings.confirm_quit = 0;
    settings.window_alpha = default_window_alpha;
    settings.current_user = 0;
    settings.range_index = 0;
    settings.operation = 0;
    settings.advance_mode = 0;
    settings.auto_end = 1;
    settings.translucent = 0;
    settings.always_on_top = 0;
}

bool settings_path(char (&buffer)[path_capacity], const char* name)
{
    if (join_path(buffer, data_folder, name)) {
        plat::file f = plat::open_file(buffer, plat::access_read, plat::share_none, plat::open_existing);
        if (f) {
            plat::close_file(f);
            return true;
        }
    }
    return join_path(buffer, program_folder, name);
}

uint32_t check_settings_header(plat::file f)
{
    char magic[6] = {};
    char version[4] = {};
    uint32_t magic_length = 0, version_length = 0;
    if (!plat::read_file(f, magic, 5, &magic_length))
        magic_length = 0;
    if (!plat::read_file(f, version, 3, &version_length))
        version_length = 0;
    version[version_length] = 0;
    if (magic_length != 5 || std::memcmp(magic, settings_magic, 5) != 0)
        return bad_settings_header;
    if (std::strcmp(version, "000") == 0)
        return 1000;
    return text_to_number(version);
}

int load_settings(const settings_hooks* hooks)
{
    // The block is all zero when the program starts; starting from zero here as well keeps a
    // second load (the tests make many) from inheriting bytes of the first.
    settings = settings_block{};

    char path[path_capacity];
    plat::file f = nullptr;
    if (settings_path(path, settings_file_name))
        f = plat::open_file(path, plat::access_read, plat::share_none, plat::open_existing);
    if (!f) {
        default_settings();
        welcome(hooks);
    } else {
        if (check_settings_header(f) == bad_settings_header)
            default_settings();
        else
            read_block(f);
        plat::close_file(f);
    }
    mend_placement();
    mend_window_alpha();

    if (!open_user_table())
        return 0;
    // Adding the samples sorts the table: the current learner, if there is one, is followed to
    // the record the sort moves them to.
    auto current = static_cast<int32_t>(settings.current_user);
    int32_t learner = is_live(&user_table, current) ? current : -1;
    if (!ensure_sample_users(&user_table, &learner)) {
        close_store(&user_table);
        return 0;
    }
    if (learner >= 0)
        settings.current_user = static_cast<uint32_t>(learner);

    if (settings.range_index >= range_count)
        settings.range_index = 0;
    if (settings.operation >= operation_count)
        settings.operation = 0;
    mend_current_user();
    return 1;
}

void save_settings(bool table_released)
{
    char path[path_capacity], backup[path_capacity];
    // Always into the data folder, also when the settings came from the program folder.
    if (join_path(path, data_folder, settings_file_name)) {
        if (join_path(backup, path, backup_suffix))
            copy_replacing(path, backup); // nothing to copy before the first save
        write_settings_file(path);
    }

    if (!table_released) {
        // The worker may still be using the table: put it on the disk, but neither close it
        // nor copy it while it can change.
        flush_store(&user_table);
        return;
    }
    close_store(&user_table);
    close_fact_log(&answer_log);

    if (!join_path(path, data_folder, user_table_file_name))
        return;
    uint64_t now = plat::current_file_time();
    plat::file f = plat::open_file(path, plat::access_read_write, plat::share_none, plat::open_existing);
    if (!f)
        return;
    plat::set_file_write_time(f, now);
    plat::close_file(f);
    if (join_path(backup, path, backup_suffix))
        copy_replacing(path, backup);
}

int reopen_user_table()
{
    if (user_table.map.view)
        return 1;
    char path[path_capacity];
    if (!join_path(path, data_folder, user_table_file_name))
        return 0;
    return open_table(path) ? 1 : 0;
}
