// The platform seam's contract, run against the host and the Win32 implementations alike.
#include "platform/platform.h"
#include "support/common/fake_system.h"
#include "support/common/test_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

namespace {
// The string's bytes without the terminating zero, for comparing with read_bytes.
std::vector<uint8_t> bytes_of(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }
} // namespace

TEST(PlatformFiles, WriteSeekReadSizeAndEnd)
{
    test_folder tmp;
    std::string path = tmp.path("data.bin");
    // With open_existing, a file not yet created cannot be opened, and open_file gives nullptr.
    EXPECT_EQ(plat::open_file(path.c_str(), plat::access_read, plat::share_read, plat::open_existing), nullptr);

    plat::file f = plat::open_file(path.c_str(), plat::access_read_write, plat::share_none, plat::create_always);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(plat::write_file(f, "DATA1000xyz", 11));
    uint64_t size = 0;
    ASSERT_TRUE(plat::file_size(f, &size));
    EXPECT_EQ(size, 11u);

    // From offset 4 only 7 of the 11 bytes remain, so the read asks for 16 and succeeds, with done
    // set to 7.
    ASSERT_TRUE(plat::seek_file(f, 4));
    char buf[16] = {};
    uint32_t done = 0;
    ASSERT_TRUE(plat::read_file(f, buf, sizeof buf, &done));
    EXPECT_EQ(done, 7u);
    EXPECT_EQ(std::string(buf, done), "1000xyz");

    // Setting the end at offset 8 cuts the file back to "DATA1000", and seeking to the end then
    // appends '!' as byte 9.
    ASSERT_TRUE(plat::seek_file(f, 8));
    ASSERT_TRUE(plat::set_file_end(f));
    ASSERT_TRUE(plat::seek_file_end(f));
    ASSERT_TRUE(plat::write_file(f, "!", 1));
    plat::close_file(f);
    EXPECT_EQ(read_bytes(path), bytes_of("DATA1000!"));
    EXPECT_TRUE(plat::file_exists(path.c_str()));
    EXPECT_FALSE(plat::file_exists(tmp.path("missing").c_str()));
    // path_exists holds for a folder as well as for a file.
    EXPECT_TRUE(plat::path_exists(path.c_str()));
    EXPECT_TRUE(plat::path_exists(tmp.dir().c_str()));
    EXPECT_FALSE(plat::path_exists(tmp.path("missing").c_str()));
}

TEST(PlatformFiles, CopyReplaceDeleteAndWriteTime)
{
    test_folder tmp;
    // b is longer than what is copied over it, so the check that follows shows the copy replaces
    // the whole target rather than just its start.
    std::string a = tmp.path("a.dat"), b = tmp.path("a.dat Bak"), c = tmp.path("c.dat");
    ASSERT_TRUE(write_text(a, "first"));
    ASSERT_TRUE(write_text(b, "older backup, longer"));
    ASSERT_TRUE(plat::copy_file(a.c_str(), b.c_str()));
    EXPECT_EQ(read_bytes(b), bytes_of("first"));
    // Copying from a source that does not exist fails.
    EXPECT_FALSE(plat::copy_file(tmp.path("missing").c_str(), c.c_str()));

    ASSERT_TRUE(write_text(c, "second"));
    // replace_file moves c onto a: a gets c's text and c is gone.
    ASSERT_TRUE(plat::replace_file(c.c_str(), a.c_str()));
    EXPECT_EQ(read_bytes(a), bytes_of("second"));
    EXPECT_FALSE(plat::file_exists(c.c_str()));

    // The units are 10,000,000 per second. Rounding down to a whole second lets the test expect
    // exactly this value back from file_write_time.
    uint64_t stamp = plat::current_file_time() - 3600ull * 10000000; // an hour ago, whole seconds apart
    stamp -= stamp % 10000000;
    plat::file f = plat::open_file(a.c_str(), plat::access_read_write, plat::share_none, plat::open_existing);
    ASSERT_TRUE(plat::set_file_write_time(f, stamp));
    plat::close_file(f);
    uint64_t read_back = 0;
    ASSERT_TRUE(plat::file_write_time(a.c_str(), &read_back));
    EXPECT_EQ(read_back, stamp);

    EXPECT_TRUE(plat::delete_file(a.c_str()));
    // The second delete fails because the file is already gone.
    EXPECT_FALSE(plat::delete_file(a.c_str()));
}

TEST(PlatformFiles, AReaderSharingWritesGetsPastAWriterThatSharesReads)
{
    test_folder tmp;
    std::string path = tmp.path("SUTR.lbf");
    ASSERT_TRUE(write_text(path, "DATA1000"));
    // The writer lets others read, and the reader below lets others read and write, so the two
    // opens are compatible and why_not_opened agrees with open_ok.
    plat::file writer = plat::open_file(path.c_str(), plat::access_read_write, plat::share_read, plat::open_existing);
    ASSERT_NE(writer, nullptr);
    plat::file reader = plat::open_file(path.c_str(), plat::access_read, plat::share_read_write, plat::open_existing);
    EXPECT_NE(reader, nullptr);
    plat::close_file(reader);
    EXPECT_EQ(plat::why_not_opened(path.c_str(), plat::access_read, plat::share_read_write), plat::open_ok);
#ifdef _WIN32
    // A reader that would keep writers out cannot open what a writer holds.
    EXPECT_EQ(plat::open_file(path.c_str(), plat::access_read, plat::share_read, plat::open_existing), nullptr);
    // Under _WIN32 only, a reader that shares only reading clashes with the writer's write access,
    // and why_not_opened calls this open_in_use.
    EXPECT_EQ(plat::why_not_opened(path.c_str(), plat::access_read, plat::share_read), plat::open_in_use);
#endif
    plat::close_file(writer);
}

TEST(PlatformFiles, WhyAFileCannotBeOpened)
{
    test_folder tmp;
    std::string file = tmp.path("file.lbf"), folder = tmp.path("folder");
    ASSERT_TRUE(write_text(file, "x"));
    ASSERT_TRUE(plat::create_folder(folder.c_str()));
    // A path under a folder that does not exist also reports open_missing, and a folder reports
    // open_folder rather than opening.
    const struct {
        std::string path;
        uint32_t why;
    } cases[] = {
        {file, plat::open_ok},
        {tmp.path("missing.lbf"), plat::open_missing},
        {tmp.path("no folder\\missing.lbf"), plat::open_missing},
        {folder, plat::open_folder},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::why_not_opened(c.path.c_str(), plat::access_read, plat::share_read_write), c.why) << c.path;
#ifdef _WIN32
    // A holder that shares nothing makes even a reader sharing everything get open_in_use; this is
    // checked only under _WIN32.
    plat::file holder = plat::open_file(file.c_str(), plat::access_read_write, plat::share_none, plat::open_existing);
    EXPECT_EQ(plat::why_not_opened(file.c_str(), plat::access_read, plat::share_read_write), plat::open_in_use);
    plat::close_file(holder);
#endif
}

TEST(PlatformMapping, WritableViewReachesTheFileAndEmptyFilesDoNotMap)
{
    test_folder tmp;
    std::string path = tmp.path("store.lbf");
    ASSERT_TRUE(write_text(path, "DATA1000"));
    plat::file f = plat::open_file(path.c_str(), plat::access_read_write, plat::share_read, plat::open_existing);
    plat::mapping m;
    // A writable mapping of the 8-byte file: a change made through the view reaches the file after
    // flush_to_disk, and unmap_file nulls the view.
    ASSERT_TRUE(plat::map_file(f, true, &m));
    EXPECT_EQ(m.size, 8u);
    EXPECT_EQ(std::memcmp(m.view, "DATA", 4), 0);
    m.view[4] = '2';
    EXPECT_TRUE(plat::flush_to_disk(f, &m));
    plat::unmap_file(&m);
    EXPECT_EQ(m.view, nullptr);
    plat::close_file(f);
    EXPECT_EQ(read_bytes(path), bytes_of("DATA2000"));

    std::string empty = tmp.path("empty.lbf");
    ASSERT_TRUE(write_text(empty, ""));
    f = plat::open_file(empty.c_str(), plat::access_read, plat::share_read, plat::open_existing);
    // A zero-length file does not map, and map_file leaves the view null.
    EXPECT_FALSE(plat::map_file(f, false, &m));
    EXPECT_EQ(m.view, nullptr);
    plat::close_file(f);
}

TEST(PlatformFaults, TheNthWriteAndMappingFail)
{
    // The guard is held for the whole test, so the fault switches below act on the plat calls
    // within it.
    fake_system_guard guard;
    test_folder tmp;
    plat::file f = plat::open_file(tmp.path("x").c_str(), plat::access_read_write, plat::share_none,
                                   plat::create_always);
    // After one successful write the next one fails; fake_reset clears the fault. The failed write
    // adds nothing, so the file ends as "ac".
    fail_writes_after(1);
    EXPECT_TRUE(plat::write_file(f, "a", 1));
    EXPECT_FALSE(plat::write_file(f, "b", 1));
    fake_reset();
    EXPECT_TRUE(plat::write_file(f, "c", 1));

    // A count of 0 makes the very first mapping fail.
    fail_mappings_after(0);
    plat::mapping m;
    EXPECT_FALSE(plat::map_file(f, true, &m));
    fake_reset();
    EXPECT_TRUE(plat::map_file(f, true, &m));
    plat::unmap_file(&m);
    plat::close_file(f);
    EXPECT_EQ(read_bytes(tmp.path("x")), bytes_of("ac"));

    // A file that refuses writers is still there and still reads.
    refuse_write_opens(true);
    // With write opens refused, a read-write open fails while the path still exists and its bytes
    // still read.
    EXPECT_EQ(plat::open_file(tmp.path("x").c_str(), plat::access_read_write, plat::share_read, plat::open_existing),
              nullptr);
    EXPECT_TRUE(plat::path_exists(tmp.path("x").c_str()));
    EXPECT_EQ(read_bytes(tmp.path("x")), bytes_of("ac"));
}

TEST(PlatformSystem, TicksRandomCollationAndFolders)
{
    uint32_t before = plat::tick_count();
    plat::sleep_ms(60);
    // The unsigned difference stays right even if the tick counter wraps between the two reads.
    // The bounds around the 60 ms sleep allow for coarse timers and a slow host.
    uint32_t elapsed = plat::tick_count() - before;
    EXPECT_GE(elapsed, 40u);
    EXPECT_LT(elapsed, 2000u);

    uint32_t r1 = 0, r2 = 0, r3 = 0;
    ASSERT_TRUE(plat::crypto_random(&r1));
    ASSERT_TRUE(plat::crypto_random(&r2));
    ASSERT_TRUE(plat::crypto_random(&r3));
    // Only all three being equal counts as a failure, since two draws may match by chance.
    EXPECT_FALSE(r1 == r2 && r2 == r3);
    {
        fake_system_guard guard;
        fake_crypto_failing(true);
        // With the fake's crypto source failing, crypto_random reports false.
        EXPECT_FALSE(plat::crypto_random(&r1));
    }

    // The results are 1 for less, 2 for equal and 3 for greater. "ann" sorts before "Bo"
    // regardless of case, and "9" after "10", since digits compare as text.
    EXPECT_EQ(plat::compare_text("Brin", "Kip"), 1);
    EXPECT_EQ(plat::compare_text("Tova", "Kip"), 3);
    EXPECT_EQ(plat::compare_text("Kip", "Kip"), 2);
    EXPECT_EQ(plat::compare_text("ann", "Bo"), 1);
    EXPECT_EQ(plat::compare_text("9", "10"), 3);

    char path[600];
    ASSERT_TRUE(plat::module_path(path, sizeof path));
    EXPECT_NE(std::strstr(path, "platform_tests"), nullptr);
    // The module path uses backslash separators here on every host the test runs on.
    EXPECT_NE(std::strchr(path, '\\'), nullptr);
    char tiny[4];
    // A 4-byte buffer cannot hold the path, and module_path fails.
    EXPECT_FALSE(plat::module_path(tiny, sizeof tiny));

    test_folder tmp;
    std::string sub = tmp.path("Vantor");
    EXPECT_TRUE(plat::create_folder(sub.c_str()));
    // Creating a folder that already exists fails.
    EXPECT_FALSE(plat::create_folder(sub.c_str()));
    // A path joined with '\\' into the new folder is accepted for writing.
    EXPECT_TRUE(write_text(sub + "\\inside.txt", "x"));
}

TEST(PlatformSystem, FakedDriveProgramPathAndAppData)
{
    fake_system_guard guard;
    // Each faked value (drive type, module path and AppData folder) comes back from its plat call
    // exactly as it was set.
    fake_drive_type(plat::drive_removable);
    EXPECT_EQ(plat::drive_type("E:\\"), plat::drive_removable);
    fake_module_path("C:\\Programs\\Sumtrail\\Sumtrail.exe");
    char path[600];
    ASSERT_TRUE(plat::module_path(path, sizeof path));
    EXPECT_STREQ(path, "C:\\Programs\\Sumtrail\\Sumtrail.exe");
    fake_app_data_folder("C:\\Users\\kip\\AppData\\Roaming");
    ASSERT_TRUE(plat::app_data_folder(path, sizeof path));
    EXPECT_STREQ(path, "C:\\Users\\kip\\AppData\\Roaming");
}

TEST(PlatformEvents, ManualResetWaitsAndThreads)
{
    plat::event e = plat::create_event();
    ASSERT_NE(e, nullptr);
    // Nothing has set the event, so a 10 ms wait times out and returns false.
    EXPECT_FALSE(plat::wait_event(e, 10));
    plat::set_event(e);
    EXPECT_TRUE(plat::wait_event(e, 0));
    EXPECT_TRUE(plat::wait_event(e, 0)); // manual reset: stays signalled
    plat::reset_event(e);
    EXPECT_FALSE(plat::wait_event(e, 0));

    // shared lives on the test's stack. The thread writes value before setting done, and the test
    // reads value only after its wait succeeds.
    struct shared {
        plat::event done;
        std::atomic<int> value{0};
    } s{e, {}};
    // The lambda captures nothing, so it converts to a plain function taking the void* passed as
    // the second argument.
    ASSERT_TRUE(plat::start_thread(
        [](void* p) {
            auto* sh = static_cast<shared*>(p);
            sh->value = 42;
            plat::set_event(sh->done);
        },
        &s));
    EXPECT_TRUE(plat::wait_event(e, 5000));
    EXPECT_EQ(s.value.load(), 42);
    // The event is closed only after the wait has seen the thread set it.
    plat::close_event(e);
}
