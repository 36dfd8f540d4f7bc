// The POSIX implementation of the platform seam, for the host build and its tests.
#include "platform/platform.h"
#include "platform/posix/posix_calls.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// ::open is variadic, so its address does not fit the table's three-argument pointer; this wrapper
// gives it that fixed shape.
int open_wrapper(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

int mkdir_wrapper(const char* path, mode_t mode) { return ::mkdir(path, mode); }

// One read is tried and a short read counts as failure, so a caller gets either all n bytes or
// false.
bool urandom_bytes(void* buffer, size_t n)
{
    int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ssize_t got = ::read(fd, buffer, n);
    ::close(fd);
    return got == static_cast<ssize_t>(n);
}

// Windows form of a host path: slashes become backslashes.
void to_windows_form(char* s)
{
    for (; *s; s++)
        if (*s == '/')
            *s = '\\';
}

// readlink leaves the text unterminated and silently cuts it at cap, so a result of cap bytes or
// more is taken as "did not fit". For example, cap 10 and a 10-byte path fail, because the
// terminator needs an eleventh byte.
bool own_module_path(char* buffer, size_t cap)
{
    if (cap == 0)
        return false;
    ssize_t n = ::readlink("/proc/self/exe", buffer, cap);
    if (n <= 0 || static_cast<size_t>(n) >= cap) {
        buffer[0] = 0;
        return false;
    }
    buffer[n] = 0;
    to_windows_form(buffer);
    return true;
}

// The host has no drive letters, so every root reports a fixed drive.
uint32_t fixed_drive(const char*) { return plat::drive_fixed; }

// Without HOME the folder falls under /tmp. The size check keeps one byte for the terminator, and
// on failure the buffer is left as it was; app_data_folder empties it first.
bool home_app_data(char* buffer, size_t cap)
{
    const char* home = std::getenv("HOME");
    std::string path = std::string(home ? home : "/tmp") + "/.local/share";
    if (cap == 0 || path.size() >= cap)
        return false;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    to_windows_form(buffer);
    return true;
}

// Host form of a Windows-form path: backslashes become slashes.
std::string host_path(const char* path)
{
    std::string p(path);
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return p;
}

// Handles are the descriptor plus one, so descriptor 0 becomes handle 1 and only nullptr means "no
// file"; a null handle maps back to descriptor -1.
int fd_of(plat::file f) { return static_cast<int>(reinterpret_cast<intptr_t>(f)) - 1; }

plat::file file_of(int fd) { return reinterpret_cast<plat::file>(static_cast<intptr_t>(fd) + 1); }

} // namespace

// The entries follow the field order of posix_calls. sys_calls starts as a copy, so a test can
// swap one entry and restore it from this table afterwards.
const posix_calls real_sys_calls = {
    open_wrapper, ::read,          ::write,      ::ftruncate,   ::mmap,         ::rename,
    mkdir_wrapper, urandom_bytes,  own_module_path, fixed_drive, home_app_data,
};

posix_calls sys_calls = real_sys_calls;

namespace plat {

// The share mode is accepted but ignored. The mode 0644 matters only when O_CREAT makes a new
// file.
file open_file(const char* path, uint32_t access, uint32_t, uint32_t creation)
{
    int flags = O_CLOEXEC;
    if ((access & access_read_write) == access_read_write)
        flags |= O_RDWR;
    else if (access & access_write)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    if (creation == create_always)
        flags |= O_CREAT | O_TRUNC;
    int fd = sys_calls.open_file(host_path(path).c_str(), flags, 0644);
    if (fd < 0)
        return nullptr;
    struct stat st;
    // POSIX lets a folder be opened for reading, so it is refused here, as open fails for folders
    // on Windows.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return file_of(fd);
}

uint32_t why_not_opened(const char* path, uint32_t access, uint32_t share)
{
    struct stat st;
    // The stat comes first because open_file gives no errno for a folder it opened and then
    // refused, so missing and folder are told apart before the open.
    if (::stat(host_path(path).c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? open_missing : errno == EACCES ? open_denied : open_other;
    if (S_ISDIR(st.st_mode))
        return open_folder;
    file f = open_file(path, access, share, open_existing);
    // errno is taken before close_file, which could overwrite it.
    int error = errno;
    if (f) {
        close_file(f);
        return open_ok;
    }
    switch (error) {
    case ENOENT:
        return open_missing;
    case EACCES:
    case EPERM:
        return open_denied;
    case EBUSY:
    case ETXTBSY:
        return open_in_use;
    default:
        return open_other;
    }
}

bool read_file(file f, void* buffer, uint32_t n, uint32_t* done)
{
    uint32_t total = 0;
    bool ok = true;
    // The loop keeps reading until n bytes arrive or the file ends (got == 0, ok still true, total
    // smaller); EINTR retries, and on an error *done becomes 0.
    while (total < n) {
        ssize_t got = sys_calls.read_file(fd_of(f), static_cast<char*>(buffer) + total, n - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ok = false;
        if (got <= 0)
            break;
        total += static_cast<uint32_t>(got);
    }
    if (done)
        *done = ok ? total : 0;
    return ok;
}

bool write_file(file f, const void* buffer, uint32_t n)
{
    uint32_t total = 0;
    while (total < n) {
        ssize_t put = sys_calls.write_file(fd_of(f), static_cast<const char*>(buffer) + total, n - total);
        if (put < 0 && errno == EINTR)
            continue;
        // A write that takes zero bytes ends with false rather than looping forever.
        if (put <= 0)
            return false;
        total += static_cast<uint32_t>(put);
    }
    return true;
}

bool seek_file(file f, uint64_t offset) { return ::lseek(fd_of(f), static_cast<off_t>(offset), SEEK_SET) >= 0; }

bool seek_file_end(file f) { return ::lseek(fd_of(f), 0, SEEK_END) >= 0; }

bool file_size(file f, uint64_t* size)
{
    struct stat st;
    if (::fstat(fd_of(f), &st) != 0)
        return false;
    *size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool set_file_end(file f)
{
    // ftruncate to the current offset either cuts the file or extends it with zero bytes.
    off_t at = ::lseek(fd_of(f), 0, SEEK_CUR);
    return at >= 0 && sys_calls.truncate_file(fd_of(f), at) == 0;
}

// Seconds between 1 January 1601 and 1 January 1970.
static const uint64_t epoch_gap_seconds = 11644473600ull;

// The access time (times[0]) is left alone by UTIME_OMIT. Example: 116444736000000005 gives
// 11644473600 whole seconds, so tv_sec 0, and remainder 5, so 500 ns.
bool set_file_write_time(file f, uint64_t time)
{
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(time / 10000000 - epoch_gap_seconds);
    times[1].tv_nsec = static_cast<long>(time % 10000000 * 100);
    return ::futimens(fd_of(f), times) == 0;
}

bool file_write_time(const char* path, uint64_t* time)
{
    struct stat st;
    if (::stat(host_path(path).c_str(), &st) != 0)
        return false;
    *time = (static_cast<uint64_t>(st.st_mtim.tv_sec) + epoch_gap_seconds) * 10000000 +
            static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100;
    return true;
}

uint64_t current_file_time()
{
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return (static_cast<uint64_t>(now.tv_sec) + epoch_gap_seconds) * 10000000 +
           static_cast<uint64_t>(now.tv_nsec) / 100;
}

void close_file(file f)
{
    if (f)
        ::close(fd_of(f));
}

bool copy_file(const char* from, const char* to)
{
    file in = open_file(from, access_read, share_read, open_existing);
    if (!in)
        return false;
    // If out fails to open, ok is false, the loop is skipped and close_file ignores the null
    // handle.
    file out = open_file(to, access_write, share_none, create_always);
    bool ok = out != nullptr;
    char buffer[65536];
    // The copy goes through a 64 KiB stack buffer and ends cleanly when a read returns zero bytes.
    while (ok) {
        uint32_t got = 0;
        ok = read_file(in, buffer, sizeof buffer, &got);
        if (!ok || got == 0)
            break;
        ok = write_file(out, buffer, got);
    }
    close_file(in);
    close_file(out);
    return ok;
}

bool replace_file(const char* from, const char* to)
{
    // rename swaps the name over in one step, which gives the all-old-or-all-new rule of the
    // header.
    return sys_calls.rename_file(host_path(from).c_str(), host_path(to).c_str()) == 0;
}

bool delete_file(const char* path) { return ::unlink(host_path(path).c_str()) == 0; }

bool file_exists(const char* path)
{
    // The file is actually opened, not stat'ed, so a file that cannot be read counts as absent;
    // path_exists is the stat-based check.
    file f = open_file(path, access_read, share_read, open_existing);
    close_file(f);
    return f != nullptr;
}

bool path_exists(const char* path)
{
    struct stat st;
    return ::stat(host_path(path).c_str(), &st) == 0;
}

bool map_file(file f, bool writable, mapping* m)
{
    *m = mapping();
    uint64_t size = 0;
    // Sizes above 32 bits are refused, and an empty file cannot be mapped.
    if (!file_size(f, &size) || size == 0 || size > 0xFFFFFFFFu)
        return false;
    void* view = sys_calls.map_view(nullptr, size, writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED,
                                    fd_of(f), 0);
    if (view == MAP_FAILED)
        return false;
    m->view = static_cast<uint8_t*>(view);
    m->size = size;
    // POSIX has no separate mapping object, so the handle holds the view itself.
    m->handle = view;
    return true;
}

void unmap_file(mapping* m)
{
    if (m->view)
        ::munmap(m->view, m->size);
    *m = mapping();
}

bool flush_to_disk(file f, const mapping* m)
{
    bool ok = true;
    // msync pushes the mapped pages and fsync then pushes the descriptor's data; fsync runs even
    // when msync failed, and both must succeed.
    if (m && m->view)
        ok = ::msync(m->view, m->size, MS_SYNC) == 0;
    return ::fsync(fd_of(f)) == 0 && ok;
}

uint32_t tick_count()
{
    struct timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // The 64-bit millisecond count is cut to 32 bits, which is what makes it wrap.
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
}

void sleep_ms(uint32_t ms)
{
    struct timespec span;
    span.tv_sec = ms / 1000;
    span.tv_nsec = static_cast<long>(ms % 1000) * 1000000;
    // nanosleep writes the time left back into span, so after an interrupt the sleep goes on with
    // only the remainder. For example, 1500 ms is 1 s plus 500000000 ns.
    while (::nanosleep(&span, &span) != 0 && errno == EINTR) {
    }
}

bool crypto_random(uint32_t* value)
{
    uint32_t v = 0;
    if (!sys_calls.random_bytes(&v, sizeof v))
        return false;
    *value = v;
    return true;
}

// The host has no user locale worth following in tests: letters compare without regard to
// case first, as the Windows collation does, then by case, then byte by byte.
int compare_text(const char* a, const char* b)
{
    // Example: "apple" against "Apple" folds to equal, so the exact comparison decides: 'a' is
    // after 'A', giving 3. "Apple" against "banana" differs when folded, giving 1.
    int folded = ::strcasecmp(a, b);
    int exact = std::strcmp(a, b);
    int result = folded != 0 ? folded : exact;
    return result < 0 ? 1 : result == 0 ? 2 : 3;
}

bool module_path(char* buffer, size_t cap) { return sys_calls.module_path(buffer, cap); }

uint32_t drive_type(const char* root) { return sys_calls.drive_type(root); }

bool app_data_folder(char* buffer, size_t cap)
{
    if (cap)
        buffer[0] = 0;
    return sys_calls.app_data_folder(buffer, cap);
}

bool create_folder(const char* path) { return sys_calls.make_folder(host_path(path).c_str(), 0755) == 0; }

namespace {
// A manual-reset event: signalled stays true until reset_event, so every waiter wakes, not just
// one.
struct posix_event {
    std::mutex lock;
    std::condition_variable changed;
    bool signalled = false;
};
} // namespace

// The event lives on the heap until close_event deletes it.
event create_event() { return new posix_event; }

void set_event(event e)
{
    auto* ev = static_cast<posix_event*>(e);
    std::lock_guard<std::mutex> hold(ev->lock);
    ev->signalled = true;
    ev->changed.notify_all();
}

void reset_event(event e)
{
    auto* ev = static_cast<posix_event*>(e);
    std::lock_guard<std::mutex> hold(ev->lock);
    ev->signalled = false;
}

bool wait_event(event e, uint32_t timeout_ms)
{
    auto* ev = static_cast<posix_event*>(e);
    std::unique_lock<std::mutex> hold(ev->lock);
    if (timeout_ms == wait_forever) {
        // The predicate makes the wait go on after wake-ups that find the event still unsignalled.
        ev->changed.wait(hold, [ev] { return ev->signalled; });
        return true;
    }
    return ev->changed.wait_for(hold, std::chrono::milliseconds(timeout_ms), [ev] { return ev->signalled; });
}

void close_event(event e) { delete static_cast<posix_event*>(e); }

namespace {
struct thread_start_info {
    void (*fn)(void*);
    void* arg;
};

void* thread_entry(void* p)
{
    // The start record is copied and freed before fn runs, so it is released even if fn never
    // returns.
    thread_start_info info = *static_cast<thread_start_info*>(p);
    delete static_cast<thread_start_info*>(p);
    info.fn(info.arg);
    return nullptr;
}
} // namespace

bool start_thread(void (*fn)(void*), void* arg)
{
    auto* info = new thread_start_info{fn, arg};
    pthread_t thread;
    // When creation fails, thread_entry never runs, so the record is freed here. The thread is
    // detached because nothing joins it.
    if (::pthread_create(&thread, nullptr, thread_entry, info) != 0) {
        delete info;
        return false;
    }
    ::pthread_detach(thread);
    return true;
}

// A pthread mutex whose all-zero bytes are its default initial state.
static_assert(sizeof(pthread_mutex_t) <= 64);
// The lock works in place on the storage bytes; the static_assert above makes sure they can hold a
// pthread mutex.
void mutex::lock() { ::pthread_mutex_lock(reinterpret_cast<pthread_mutex_t*>(storage_)); }
void mutex::unlock() { ::pthread_mutex_unlock(reinterpret_cast<pthread_mutex_t*>(storage_)); }

} // namespace plat
