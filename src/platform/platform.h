// The one seam between the portable core and the operating system; one implementation per platform.
//
// Paths are 8-bit texts in the Windows form: folders are separated and ended by backslashes.
// The POSIX implementation turns backslashes into slashes on the way in and slashes into
// backslashes on the way out, so the core handles paths the same way on every platform.
// No call here reports anything but its result; failure is an ordinary outcome.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

// ---- Files --------------------------------------------------------------------------------

// An open file; nullptr stands for "no file".
using file = void*;

enum access : uint32_t { access_read = 1, access_write = 2, access_read_write = 3 };
enum share : uint32_t { share_none = 0, share_read = 1, share_read_write = 3 };
enum creation : uint32_t { open_existing = 0, create_always = 1 };

// Opens path. open_existing fails when there is no such file; create_always creates the file
// or empties an existing one. The share mode says what others may do while this opener holds
// the file: share_none keeps every other opener out; share_read lets others open it for reading
// only; share_read_write lets them read and write, which is what a reader passes to look at a
// file that another program holds open for writing (on Windows that open fails otherwise, and
// it fails anyway when the holder shares less). The POSIX implementation does not enforce
// sharing. Returns nullptr on failure.
file open_file(const char* path, uint32_t access, uint32_t share, uint32_t creation);

// Why a file cannot be opened.
enum open_failure : uint32_t {
    open_ok = 0,      // it can be opened
    open_missing,     // no such file, or its folder does not exist
    open_folder,      // the path names a folder
    open_in_use,      // another opener's share mode, or a lock, keeps this one out
    open_denied,      // the user may not open it
    open_other,       // anything else
};

// Tries to open the existing file at path as open_file would with this access and share mode,
// closes it again at once, and says why it could not be opened (open_ok when it could). Meant for
// telling a person why a file was passed over; nothing is kept open.
uint32_t why_not_opened(const char* path, uint32_t access, uint32_t share);

// Reads up to n bytes at the file position. *done (when given) receives the count read, which
// is smaller than n only at the end of the file. False when the read itself fails.
bool read_file(file f, void* buffer, uint32_t n, uint32_t* done);

// Writes n bytes at the file position. True only when all n bytes were written.
bool write_file(file f, const void* buffer, uint32_t n);

// Moves the file position to offset bytes from the start.
bool seek_file(file f, uint64_t offset);

// Moves the file position to the end of the file.
bool seek_file_end(file f);

// The file's size in bytes.
bool file_size(file f, uint64_t* size);

// Makes the file end at the current position (shortening or lengthening it).
bool set_file_end(file f);

// Sets the last-write time (in 100 ns units since 1601, as current_file_time gives it) and
// leaves the creation and last-access times as they are.
bool set_file_write_time(file f, uint64_t time);

// The last-write time of the file at path (100 ns units since 1601); false when unreadable.
bool file_write_time(const char* path, uint64_t* time);

// The present time in 100 ns units since 1 January 1601 (UTC).
uint64_t current_file_time();

// Closes an open file; nullptr is ignored.
void close_file(file f);

// Copies the file from onto to, replacing any file there. False when from cannot be read or
// to cannot be written.
bool copy_file(const char* from, const char* to);

// Puts the file from in the place of to in one step, replacing any file there; afterwards
// either the old or the new file is at to, never a mixture. False on failure, from kept.
bool replace_file(const char* from, const char* to);

// Removes the file; false when there was none or it could not be removed.
bool delete_file(const char* path);

// True when path names a file that can be opened for reading right now.
bool file_exists(const char* path);

// True when anything at all is at path (a file or a folder), whether or not it can be opened
// right now: a file that is locked or read-only is there, even though it will not open.
bool path_exists(const char* path);

// ---- Whole-file mappings ------------------------------------------------------------------

struct mapping {
    uint8_t* view = nullptr; // the whole file, size bytes
    uint64_t size = 0;
    void* handle = nullptr;  // the platform's mapping object
};

// Maps the whole open file into memory, read-only or read-write. Changes made through a
// writable view reach the file. Fails (leaving *m empty) for an empty file, or when the
// mapping or the view cannot be made.
bool map_file(file f, bool writable, mapping* m);

// Releases the view and the mapping object; an empty mapping is ignored. Leaves *m empty.
void unmap_file(mapping* m);

// Puts on the disk now whatever was written to the open file and, when m holds a view, through
// that view, so that a power cut just afterwards cannot take it back. False when it could not.
bool flush_to_disk(file f, const mapping* m);

// ---- Time, randomness, collation ------------------------------------------------------------

// Milliseconds since the system started, as a 32-bit count that wraps around.
uint32_t tick_count();

// Suspends the calling thread for ms milliseconds.
void sleep_ms(uint32_t ms);

// Fills *value with 32 bits from the system's cryptographic source (on Windows the default
// RSA_FULL provider with the key container "MATH", created on the second try when missing).
// A context is acquired and released on every call. False when no source could be used.
bool crypto_random(uint32_t* value);

// Compares two texts as the user's locale sorts them. Returns 1 (a sorts first), 2 (equal)
// or 3 (a sorts after b), as CompareStringA does; 0 when the comparison fails.
int compare_text(const char* a, const char* b);

// ---- Folders ------------------------------------------------------------------------------

// The full path of the running program's own file. False when it does not fit in cap bytes.
bool module_path(char* buffer, size_t cap);

// Drive types, as GetDriveTypeA reports them.
enum drive : uint32_t { drive_unknown = 0, drive_no_root = 1, drive_removable = 2, drive_fixed = 3 };

// The type of the drive whose root (such as "C:\") is given.
uint32_t drive_type(const char* root);

// The current user's application-data folder, without a trailing backslash. False (and an
// empty buffer) when there is none or it does not fit.
bool app_data_folder(char* buffer, size_t cap);

// Creates one folder; false when it could not be made (it may already exist).
bool create_folder(const char* path);

// ---- Events and threads ---------------------------------------------------------------------

// A manual-reset event; nullptr stands for "none".
using event = void*;

constexpr uint32_t wait_forever = 0xFFFFFFFF;

// Creates an unnamed manual-reset event, not signalled. nullptr on failure.
event create_event();

void set_event(event e);
void reset_event(event e);

// Waits until e is signalled or timeout_ms have passed (wait_forever: no limit). True when
// the event was signalled.
bool wait_event(event e, uint32_t timeout_ms);

void close_event(event e);

// Starts fn(arg) on a new thread with the default stack size; the thread is never joined.
bool start_thread(void (*fn)(void*), void* arg);

// A lock that one thread at a time holds, for a moment (never across a wait for the other
// thread); not recursive. Ready to use when zero-filled, so it can live in static storage
// without set-up. Cheaper than the standard library's, which brings its error machinery along.
class mutex {
public:
    void lock();
    void unlock();

private:
    alignas(8) unsigned char storage_[64] = {};
};

} // namespace plat
