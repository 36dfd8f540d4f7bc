// The settings file and the user table at start-up and exit: defaults, headers, mending, backups, recovery.
#include "platform/platform.h"
#include "settings/data_folder.h"
#include "settings/settings_block.h"
#include "settings/settings_file.h"
#include "store/fact_log.h"
#include "store/user_table.h"
#include "support/common/fake_system.h"
#include "support/common/test_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Hook call counts, reset in SetUp, and what the welcome hook returns: 1 by default, 2 asks for
// the read-me, 0 stands for a welcome that could not be shown.
int welcome_calls, read_me_calls, welcome_answer;
int counted_welcome()
{
    welcome_calls++;
    return welcome_answer;
}
void counted_read_me() { read_me_calls++; }
// Hooks in the order welcome prompt, then read-me; load_settings also accepts null for the whole
// set or for the welcome alone.
const settings_hooks counting_hooks = {counted_welcome, counted_read_me};

std::vector<uint8_t> bytes_of(const void* p, size_t n)
{
    auto* b = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + n);
}

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<uint8_t> text_bytes(const char* s) { return bytes_of(s, std::strlen(s)); }
std::vector<uint8_t> block_bytes(const settings_block& b) { return bytes_of(&b, sizeof b); }
// A settings file is the eight header bytes MATH1000 followed by the raw block; saved files are
// 1008 bytes, so the block is 1000.
std::vector<uint8_t> settings_file(const settings_block& b) { return text_bytes("MATH1000") + block_bytes(b); }

// What a first start or a rejected header leaves: zero everywhere except alpha 75, auto-end 1 and
// the never-placed marker in the placement.
settings_block defaults()
{
    settings_block b{};
    b.window_alpha = 75;
    b.auto_end = 1;
    b.window_placement.min_position_x = never_placed_marker;
    return b;
}

// Eleven 32-bit words, 44 bytes, whose first word is that length; show command 1 and a normal
// rectangle from 100,80 to 720,635, a placement the loader keeps.
window_placement_words normal_placement()
{
    return {44, 0, 1, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 100, 80, 720, 635};
}

// A block such as a user leaves behind: every kind of field away from its default.
settings_block used_block()
{
    settings_block b{};
    b.confirm_quit = 1;
    b.always_on_top = 1;
    b.translucent = 1;
    b.window_alpha = 200;
    b.range_index = 5;
    b.current_user = 3;
    b.operation = 4;
    b.advance_mode = 1;
    b.auto_end = 3;
    b.division_symbol = 1;
    b.window_placement = normal_placement();
    b.reserved_92[500] = 0x5A; // reserved bytes travel unchanged
    return b;
}

// Walks the live records from the first; next_live returning the same record ends the walk, which
// would otherwise never stop.
std::vector<std::string> user_names()
{
    std::vector<std::string> names;
    int32_t r = find_by_status(&user_table, status_live, 0);
    while (r >= 0) {
        read_field(&user_table, r, field_user_name);
        names.push_back(user_table.scratch_text);
        int32_t next = next_live(&user_table, r);
        if (next == r)
            break;
        r = next;
    }
    return names;
}

// The learners a new table is filled with, in sorted order.
const std::vector<std::string> samples = {"Brin", "Ferris", "Kip", "Nell", "Tova"};

// Each test gets its own fakes and two fresh folders; settings, the user table and the answer log
// are globals, so SetUp clears settings and counters and TearDown closes both stores before the
// next test.
class SettingsFile : public testing::Test {
protected:
    fake_system_guard fakes;
    test_folder program, app_data;

    void SetUp() override
    {
        welcome_calls = read_me_calls = 0;
        welcome_answer = 1;
        settings = settings_block{};
        // Without the marker the data folder is the program folder; it is chosen before any load,
        // since loading reads from data_folder.
        choose(false);
    }

    void TearDown() override
    {
        close_store(&user_table);
        close_fact_log(&answer_log);
        settings = settings_block{};
    }

    // The program lies in `program` on a fixed drive; with the marker beside it, the data
    // moves into app_data\Vantor\Sumtrail\.
    void choose(bool marker)
    {
        if (marker)
            write_text(program.path("DefSet.txt"), "");
        fake_module_path(program.path("Sumtrail.exe"));
        fake_drive_type(plat::drive_fixed);
        // The application-data folder is faked without its trailing backslash.
        fake_app_data_folder(app_data.dir().substr(0, app_data.dir().size() - 1));
        choose_data_folder();
    }

    std::string data(const char* name) const { return std::string(data_folder) + name; }

    // load_settings returns 1 when the user table is open for the run and 0 when it is not.
    int load() { return load_settings(&counting_hooks); }

    // One whole run: start-up and exit.
    void run()
    {
        // An ASSERT in a void helper only returns from the helper, so the calling test goes on
        // after a failed load.
        ASSERT_EQ(load(), 1);
        save_settings();
    }
};

TEST_F(SettingsFile, FirstStartHasDefaultsWelcomeAndFiveSamples)
{
    // No settings file and no table: defaults, one welcome and the five samples.
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(block_bytes(settings), block_bytes(defaults()));
    EXPECT_EQ(welcome_calls, 1);
    EXPECT_EQ(read_me_calls, 0);
    EXPECT_EQ(user_names(), samples);
    EXPECT_FALSE(plat::file_exists(data("SUTR.lbf Bad").c_str())) << "a missing table is not a bad one";
}

TEST_F(SettingsFile, WelcomeSecondAnswerOpensReadMeAndMissingHooksCountAsStart)
{
    welcome_answer = 2;
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(welcome_calls, 1);
    EXPECT_EQ(read_me_calls, 1);

    // A welcome that could not be shown was never answered.
    plat::delete_file(data("dSumtrail.dat").c_str());
    welcome_answer = 0;
    EXPECT_EQ(load(), 1);
    EXPECT_EQ(welcome_calls, 2);
    EXPECT_EQ(read_me_calls, 1);

    // With no hooks, or no welcome hook, the load still opens the table and the read-me stays
    // closed.
    EXPECT_EQ(load_settings(nullptr), 1);
    settings_hooks no_prompt = {nullptr, counted_read_me};
    EXPECT_EQ(load_settings(&no_prompt), 1);
    EXPECT_EQ(read_me_calls, 1);
}

TEST_F(SettingsFile, ProgramFolderSettingsAreReadAndSavedIntoTheDataFolder)
{
    // With the marker the data folder moves to application data and holds no settings yet, so the
    // copy in the program folder is read instead.
    choose(true);
    ASSERT_NE(std::string(data_folder), program.dir());
    std::vector<uint8_t> shipped = settings_file(used_block());
    ASSERT_TRUE(write_bytes(program.path("dSumtrail.dat"), shipped));

    ASSERT_EQ(load(), 1);
    EXPECT_EQ(block_bytes(settings), block_bytes(used_block()));
    EXPECT_EQ(welcome_calls, 0);

    // One changed field shows that the save writes the current settings, not the shipped ones.
    settings.advance_mode = 0;
    save_settings();
    EXPECT_TRUE(plat::file_exists(data("SUTR.lbf").c_str()));
    EXPECT_FALSE(plat::file_exists(program.path("SUTR.lbf").c_str()));
    EXPECT_EQ(read_bytes(data("dSumtrail.dat")), settings_file(settings));
    // The program folder's copy stays byte for byte as shipped.
    EXPECT_EQ(read_bytes(program.path("dSumtrail.dat")), shipped);

    // From now on the data folder's copy is the one read.
    settings = settings_block{};
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(settings.advance_mode, 0u);
}

TEST_F(SettingsFile, HeaderDecidesBetweenDefaultsAndTheBlock)
{
    settings_block wild = used_block();
    wild.operation = 6;
    wild.range_index = 7;
    settings_block tamed = wild;
    tamed.operation = 0;
    tamed.range_index = 0;
    settings_block short_read{};
    // Only the first 40 bytes arrive; the rest of the block stays zero, and the placement, which
    // starts past them at byte 48, counts as never placed.
    std::memcpy(&short_read, &tamed, 40);
    short_read.window_placement.min_position_x = never_placed_marker;

    // In these cases the first five bytes must read MATH1 exactly and the three digits after them
    // give the header value, 000 counting as 1000; anything else, a short or empty file included,
    // gives 1001 and the defaults. Any file, whatever its header, skips the welcome, and an
    // operation of 6 or a range of 7 is read as 0.
    struct header_case {
        const char* name;
        std::vector<uint8_t> file;
        uint32_t header;
        settings_block expected;
    } cases[] = {
        {"version 000", settings_file(used_block()), 1000, used_block()},
        {"any other version", text_bytes("MATH1123") + block_bytes(used_block()), 123, used_block()},
        {"wrong magic", text_bytes("MATH2000") + block_bytes(used_block()), 1001, defaults()},
        {"magic in lower case", text_bytes("math1000") + block_bytes(used_block()), 1001, defaults()},
        {"under five bytes", text_bytes("MATH"), 1001, defaults()},
        {"empty", {}, 1001, defaults()},
        {"operation 6 and range 7", settings_file(wild), 1000, tamed},
        {"block cut after 40 bytes", text_bytes("MATH1000") + bytes_of(&wild, 40), 1000, short_read},
    };
    for (const header_case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(write_bytes(data("dSumtrail.dat"), c.file));

        plat::file f = plat::open_file(data("dSumtrail.dat").c_str(), plat::access_read, plat::share_none,
                                       plat::open_existing);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(check_settings_header(f), c.header);
        // Opened without sharing, so it is closed before load opens the same file.
        plat::close_file(f);

        welcome_calls = 0;
        ASSERT_EQ(load(), 1);
        EXPECT_EQ(block_bytes(settings), block_bytes(c.expected));
        EXPECT_EQ(welcome_calls, 0);
        // Closing lets the next case's load open the table afresh.
        close_store(&user_table);
    }
}

// The file written by hand, word by word: whatever a user's file holds in the reserved bytes
// comes back unchanged, and every word is read from and written to its own offset.
TEST_F(SettingsFile, EveryWordTravelsAtItsOffsetAndReservedBytesAsTheyWereRead)
{
    std::vector<uint8_t> file = text_bytes("MATH1000");
    // Eight header bytes and a 1000-byte block; the 23 words below fill bytes 0 to 91 and the
    // patterned bytes from 92 fill the reserved part.
    file.resize(1008);
    uint8_t* block = file.data() + 8;
    for (size_t i = 92; i < 1000; i++)
        block[i] = static_cast<uint8_t>(i * 7 + 3);
    // Stores a word low byte first, the order in which the asserts below show the block is read.
    auto put = [block](size_t offset, uint32_t v) {
        for (int k = 0; k < 4; k++)
            block[offset + k] = static_cast<uint8_t>(v >> (8 * k));
    };
    // Words 3, 5, 6, 7 and 9 are alpha, range, current user, operation and auto-end; the last
    // eleven are the placement, starting at byte 48.
    const uint32_t words[] = {1, 0, 1, 200, 0xA1B2C3D4, 5, 2, 3, 1, 2, 1, 0x01020304,
                              44, 0, 1, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 100, 80, 720, 635};
    for (size_t i = 0; i < sizeof words / sizeof *words; i++)
        put(4 * i, words[i]);
    write_bytes(data("dSumtrail.dat"), file);

    ASSERT_EQ(load(), 1);
    EXPECT_EQ(settings.window_alpha, 200u);
    EXPECT_EQ(settings.range_index, 5u);
    // Record 2 is one of the five live samples, so the current user is kept.
    EXPECT_EQ(settings.current_user, 2u);
    EXPECT_EQ(settings.operation, 3u);
    EXPECT_EQ(settings.auto_end, 2u);
    EXPECT_EQ(settings.window_placement.normal_bottom, 635u);
    save_settings();
    // Byte-identical output shows that no word moved and no reserved byte changed on the way.
    EXPECT_EQ(read_bytes(data("dSumtrail.dat")), file);
}

TEST_F(SettingsFile, UnshowablePlacementCountsAsNeverPlaced)
{
    // In these cases a placement is kept with length 44, show command 1 or 2 and a normal
    // rectangle of positive width and height, even one reaching left of the screen; otherwise
    // every word is dropped and only the never-placed marker remains.
    struct placement_case {
        const char* name;
        void (*change)(window_placement_words&);
        bool kept;
    } cases[] = {
        {"normal", [](window_placement_words&) {}, true},
        {"minimized", [](window_placement_words& p) { p.show_command = 2; }, true},
        {"across the left edge of the main monitor",
         [](window_placement_words& p) { p.normal_left = static_cast<uint32_t>(-300); },
         true},
        {"length 0", [](window_placement_words& p) { p.length = 0; }, false},
        {"length of another layout", [](window_placement_words& p) { p.length = 40; }, false},
        {"hidden", [](window_placement_words& p) { p.show_command = 0; }, false},
        {"unknown show command", [](window_placement_words& p) { p.show_command = 12; }, false},
        {"empty rectangle", [](window_placement_words& p) { p.normal_right = p.normal_left; }, false},
        {"inverted rectangle", [](window_placement_words& p) { std::swap(p.normal_top, p.normal_bottom); }, false},
    };
    for (const placement_case& c : cases) {
        SCOPED_TRACE(c.name);
        settings_block saved = used_block();
        c.change(saved.window_placement);
        ASSERT_TRUE(write_bytes(data("dSumtrail.dat"), settings_file(saved)));
        ASSERT_EQ(load(), 1);
        window_placement_words expected{};
        expected.min_position_x = never_placed_marker;
        if (c.kept)
            expected = saved.window_placement;
        // Only the 44 placement bytes are compared; alpha checks that the rest of the block
        // survived.
        EXPECT_EQ(bytes_of(&settings.window_placement, 44), bytes_of(&expected, 44));
        EXPECT_EQ(settings.window_alpha, 200u) << "only the placement is dropped";
        close_store(&user_table);
    }
}

TEST_F(SettingsFile, TransparencyOutsideWhatOptionsStoresCountsAsTheDefault)
{
    // The low byte is what the window takes: 256 and 512 would make it invisible.
    const struct {
        // Values 5 to 255 survive; 0, 4, 256, 512 and 0xFFFFFFFF fall back to the default 75.
        uint32_t saved, loaded;
    } cases[] = {{5, 5}, {76, 76}, {255, 255}, {0, 75}, {4, 75}, {256, 75}, {512, 75}, {0xFFFFFFFFu, 75}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        settings_block saved = used_block();
        saved.window_alpha = c.saved;
        ASSERT_TRUE(write_bytes(data("dSumtrail.dat"), settings_file(saved)));
        ASSERT_EQ(load(), 1);
        settings_block expected = used_block();
        expected.window_alpha = c.loaded;
        EXPECT_EQ(block_bytes(settings), block_bytes(expected));
        close_store(&user_table);
    }
}

TEST_F(SettingsFile, CurrentUserMustNameALiveRecord)
{
    // The five samples fill records 0 to 4, so 4 is kept and every larger value, 0x80000000 and
    // 0xFFFFFFFF included, falls back to 0.
    const struct {
        uint32_t saved, loaded;
    } cases[] = {{0, 0}, {4, 4}, {5, 0}, {9, 0}, {10, 0}, {0x80000000u, 0}, {0xFFFFFFFFu, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        settings_block saved = used_block();
        saved.current_user = c.saved;
        ASSERT_TRUE(write_bytes(data("dSumtrail.dat"), settings_file(saved)));
        ASSERT_EQ(load(), 1);
        EXPECT_EQ(settings.current_user, c.loaded);
        close_store(&user_table);
    }
}

TEST_F(SettingsFile, CurrentUserFollowsTheirRecordWhenSamplesAreAdded)
{
    // Four learners: Ferris, Kip, Nell and Zed, the current one, in record 3.
    ASSERT_EQ(load(), 1);
    // Record 4 is renamed and record 0 deleted, then sorting puts the four live names in order.
    reset_user_record(&user_table, 4, "Zed");
    set_status(&user_table, 0, status_deleted);
    sort_records(&user_table, field_user_name);
    ASSERT_EQ(user_names(), (std::vector<std::string>{"Ferris", "Kip", "Nell", "Zed"}));
    settings.current_user = 3;
    save_settings();

    // The next load adds back the two missing samples and sorts again; current_user follows the
    // renamed learner to its new record instead of staying at 3.
    ASSERT_EQ(load(), 1);
    ASSERT_EQ(user_names(), (std::vector<std::string>{"Brin", "Ferris", "Kip", "Nell", "Tova", "Zed"}));
    read_field(&user_table, static_cast<int32_t>(settings.current_user), field_user_name);
    EXPECT_STREQ(user_table.scratch_text, "Zed");
}

TEST_F(SettingsFile, SaveKeepsBackupsAndStampsTheTable)
{
    run();
    std::vector<uint8_t> before = read_bytes(data("dSumtrail.dat"));
    ASSERT_EQ(before.size(), 1008u);

    // An old stamp on the table shows that the save sets it, not some earlier write.
    uint64_t long_ago = plat::current_file_time() - 3600ull * 10000000;
    plat::file f = plat::open_file(data("SUTR.lbf").c_str(), plat::access_read_write, plat::share_none,
                                   plat::open_existing);
    // One hour back is 3600 × 10 000 000 file-time units, given the ten million per second that
    // the check below allows.
    ASSERT_TRUE(plat::set_file_write_time(f, long_ago));
    plat::close_file(f);

    ASSERT_EQ(load(), 1);
    settings.operation = 2;
    uint64_t start = plat::current_file_time();
    save_settings();
    uint64_t end = plat::current_file_time();

    EXPECT_EQ(read_bytes(data("dSumtrail.dat")), settings_file(settings));
    // The previous settings file becomes its backup, and the table's backup is a copy of the table
    // as saved.
    EXPECT_EQ(read_bytes(data("dSumtrail.dat Bak")), before);
    EXPECT_EQ(read_bytes(data("SUTR.lbf Bak")), read_bytes(data("SUTR.lbf")));
    uint64_t stamp = 0;
    ASSERT_TRUE(plat::file_write_time(data("SUTR.lbf").c_str(), &stamp));
    EXPECT_GE(stamp + 10000000, start); // file systems may keep whole seconds
    EXPECT_LE(stamp, end);
    // Neither temporary New file is left behind.
    EXPECT_FALSE(plat::file_exists(data("dSumtrail.dat New").c_str()));
    EXPECT_FALSE(plat::file_exists(data("SUTR.lbf Bak New").c_str()));
}

TEST_F(SettingsFile, FullDiskDuringSaveLeavesThePreviousSettings)
{
    run();
    std::vector<uint8_t> before = read_bytes(data("dSumtrail.dat"));
    ASSERT_EQ(load(), 1);
    settings.operation = 2;
    // Every write fails, from the first one on.
    fail_writes_after(0);
    save_settings();
    // Faults are cleared before the results are read back.
    fake_reset();
    // A save that cannot write leaves the old file whole and no New file.
    EXPECT_EQ(read_bytes(data("dSumtrail.dat")), before);
    EXPECT_FALSE(plat::file_exists(data("dSumtrail.dat New").c_str()));
}

TEST_F(SettingsFile, BadTableIsKeptAsideAndTheBackupRestored)
{
    enum class backup { good, missing, bad };
    const struct {
        const char* name;
        backup kind;
        std::vector<std::string> users;
    } cases[] = {
        {"good backup", backup::good, {"Ada", "Brin", "Ferris", "Kip", "Nell", "Tova"}},
        {"no backup", backup::missing, samples},
        {"bad backup", backup::bad, samples},
    };
    const struct {
        const char* name;
        // Each spoiler makes the table unreadable: four bytes at offset 4 replaced by 0000, half
        // of its bytes, or none at all.
        std::vector<uint8_t> (*spoil)(std::vector<uint8_t> table);
    } spoilers[] = {
        {"wrong version", [](std::vector<uint8_t> table) { std::memcpy(table.data() + 4, "0000", 4); return table; }},
        {"cut in half", [](std::vector<uint8_t> table) { table.resize(table.size() / 2); return table; }},
        {"empty", [](std::vector<uint8_t>) { return std::vector<uint8_t>(); }},
    };
    for (const auto& c : cases) {
        for (const auto& spoiler : spoilers) {
            SCOPED_TRACE(std::string(c.name) + ", " + spoiler.name);
            // Both files go so the load below starts a fresh table of samples; one more learner is
            // added and saved, so the backup holds six.
            plat::delete_file(data("SUTR.lbf Bak").c_str());
            plat::delete_file(data("SUTR.lbf").c_str());
            ASSERT_EQ(load(), 1);
            add_user(&user_table, "Ada");
            sort_records(&user_table, field_user_name);
            save_settings();
            std::vector<uint8_t> bad = spoiler.spoil(read_bytes(data("SUTR.lbf")));
            ASSERT_TRUE(write_bytes(data("SUTR.lbf"), bad));
            if (c.kind == backup::missing)
                plat::delete_file(data("SUTR.lbf Bak").c_str());
            if (c.kind == backup::bad) {
                ASSERT_TRUE(write_bytes(data("SUTR.lbf Bak"), bad));
            }

            // With a good backup its six learners come back; with none or a bad one the table
            // starts over from the samples; in every case the bad table is kept aside byte for
            // byte.
            ASSERT_EQ(load(), 1);
            EXPECT_EQ(user_names(), c.users);
            EXPECT_EQ(read_bytes(data("SUTR.lbf Bad")), bad);
            close_store(&user_table);
        }
    }
}

TEST_F(SettingsFile, ATableThatCannotBeReachedIsLeftAsItIs)
{
    const struct {
        const char* name;
        void (*fault)();
    } faults[] = {
        {"read-only or locked", [] { refuse_write_opens(true); }},
        {"no mapping", [] { fail_mappings_after(0); }},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        // Deleting the table makes the run start from the samples and leave a backup of them.
        plat::delete_file(data("SUTR.lbf").c_str());
        run();
        std::vector<uint8_t> backup = read_bytes(data("SUTR.lbf Bak"));
        // A run that ended abnormally: its progress is in the table and not in the backup.
        ASSERT_EQ(load(), 1);
        add_user(&user_table, "Ada");
        sort_records(&user_table, field_user_name);
        // Closing without a save leaves the new learner in the table but not in its backup.
        close_store(&user_table);
        std::vector<uint8_t> table = read_bytes(data("SUTR.lbf"));
        ASSERT_NE(table, backup);

        // Either fault keeps the next load from reaching the table.
        f.fault();
        EXPECT_EQ(load(), 0) << "no table this run";
        fake_reset();
        // An unreachable table is neither replaced, restored from its backup nor set aside.
        EXPECT_EQ(read_bytes(data("SUTR.lbf")), table);
        EXPECT_EQ(read_bytes(data("SUTR.lbf Bak")), backup);
        EXPECT_FALSE(plat::path_exists(data("SUTR.lbf Bad").c_str()));

        ASSERT_EQ(load(), 1) << "once it can be reached, it is used";
        EXPECT_EQ(user_names().front(), "Ada");
        close_store(&user_table);
    }
}

TEST_F(SettingsFile, AMissingTableComesBackFromItsBackup)
{
    ASSERT_EQ(load(), 1);
    add_user(&user_table, "Ada");
    sort_records(&user_table, field_user_name);
    save_settings();
    // Only the table is removed; its backup from the save still holds the added learner.
    ASSERT_TRUE(plat::delete_file(data("SUTR.lbf").c_str()));

    ASSERT_EQ(load(), 1);
    EXPECT_EQ(user_names(), (std::vector<std::string>{"Ada", "Brin", "Ferris", "Kip", "Nell", "Tova"}));
    // A missing table is not a bad one, so nothing is set aside.
    EXPECT_FALSE(plat::path_exists(data("SUTR.lbf Bad").c_str()));
}

TEST_F(SettingsFile, TableReopensAfterASessionEndThatDidNotEnd)
{
    ASSERT_EQ(load(), 1);
    save_settings();
    EXPECT_LT(add_record(&user_table), 0) << "save closes the table";
    // reopen_user_table opens it again with the same records.
    ASSERT_EQ(reopen_user_table(), 1);
    EXPECT_EQ(user_names(), samples);
    EXPECT_GE(add_record(&user_table), 0);
    EXPECT_EQ(reopen_user_table(), 1) << "an open table stays open";
    // The five samples and the one record added make six live records.
    EXPECT_EQ(user_table.live_count, 6u);
}

TEST_F(SettingsFile, FoldersTooLongForTheirFilesFailCleanly)
{
    // 590 characters of folder: "SUTR.lbf" still fits behind it, "dSumtrail.dat" and the
    // table's backup names do not.
    std::string folder = "C:\\" + std::string(586, 'f') + "\\";
    // 3 + 586 + 1 = 590 characters of folder before the program's file name.
    fake_module_path(folder + "S.exe");
    choose_data_folder();
    ASSERT_EQ(std::string(data_folder), folder);
    // With no room for the settings file's name the load reports no table, yet the welcome is
    // still asked once.
    EXPECT_EQ(load(), 0);
    EXPECT_EQ(welcome_calls, 1);
    // A save after the failed load must still return.
    save_settings();
}

} // namespace
