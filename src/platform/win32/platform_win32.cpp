// The Win32 implementation of the platform seam; the calls a test may want to fail go through sys_calls.
#include "platform/platform.h"
#include "platform/win32/win32_calls.h"

#include <shlobj.h>

#include <cstring>

// The entries are filled by position, so their order must match the member order of win32_calls.
// SHGetSpecialFolderPathA fills the one member declared with an explicit pointer type.
const win32_calls real_sys_calls = {
    ::CreateFileA,          ::ReadFile,           ::WriteFile,          ::SetFilePointerEx,
    ::GetFileSizeEx,        ::SetEndOfFile,       ::SetFileTime,        ::CloseHandle,
    ::CopyFileA,            ::MoveFileExA,        ::DeleteFileA,        ::CreateFileMappingA,
    ::MapViewOfFile,        ::UnmapViewOfFile,    ::GetTickCount,       ::CryptAcquireContextA,
    ::CryptGenRandom,       ::CryptReleaseContext, ::CompareStringA,    ::GetModuleFileNameA,
    ::GetDriveTypeA,        ::SHGetSpecialFolderPathA, ::CreateDirectoryA,
};

// Starts as a copy of the real table. A test can overwrite one entry to make a single call fail,
// then copy real_sys_calls back.
win32_calls sys_calls = real_sys_calls;

namespace plat {

static HANDLE handle_of(file f) { return static_cast<HANDLE>(f); }

// Write sharing is granted only when every bit of share_read_write is set. Any creation value
// other than create_always opens an existing file only. Failure returns nullptr rather than
// INVALID_HANDLE_VALUE, so callers can test the result as a pointer.
file open_file(const char* path, uint32_t access, uint32_t share, uint32_t creation)
{
    DWORD rights = 0;
    if (access & access_read)
        rights |= GENERIC_READ;
    if (access & access_write)
        rights |= GENERIC_WRITE;
    DWORD sharing = 0;
    if (share & share_read)
        sharing |= FILE_SHARE_READ;
    if ((share & share_read_write) == share_read_write)
        sharing |= FILE_SHARE_WRITE;
    DWORD how = creation == create_always ? CREATE_ALWAYS : OPEN_EXISTING;
    HANDLE h = sys_calls.create_file(path, rights, sharing, nullptr, how, FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

uint32_t why_not_opened(const char* path, uint32_t access, uint32_t share)
{
    // CreateFileA on a folder reports only "access denied", so a folder is recognised first.
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return open_folder;
    file f = open_file(path, access, share, open_existing);
    // The error is read straight after the failed open, before any other call can overwrite it.
    DWORD error = GetLastError();
    if (f) {
        close_file(f);
        return open_ok;
    }
    // Win32 errors are grouped into reasons: a missing path or name, a handle held by another
    // opener, denied access, or anything else.
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
        return open_missing;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return open_in_use;
    case ERROR_ACCESS_DENIED:
        return open_denied;
    default:
        return open_other;
    }
}

// done may be null. On failure *done is zeroed. A read at end of file succeeds with *done set to
// 0.
bool read_file(file f, void* buffer, uint32_t n, uint32_t* done)
{
    DWORD got = 0;
    BOOL ok = sys_calls.read_file(handle_of(f), buffer, n, &got, nullptr);
    if (done)
        *done = ok ? got : 0;
    return ok != 0;
}

bool write_file(file f, const void* buffer, uint32_t n)
{
    DWORD put = 0;
    // A short write counts as failure: asking for 512 bytes and writing 100 returns false.
    return sys_calls.write_file(handle_of(f), buffer, n, &put, nullptr) && put == n;
}

bool seek_file(file f, uint64_t offset)
{
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(offset);
    return sys_calls.set_file_pointer(handle_of(f), to, nullptr, FILE_BEGIN) != 0;
}

bool seek_file_end(file f)
{
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    // Offset zero from the end, so the next write appends.
    return sys_calls.set_file_pointer(handle_of(f), zero, nullptr, FILE_END) != 0;
}

bool file_size(file f, uint64_t* size)
{
    LARGE_INTEGER s;
    if (!sys_calls.get_file_size(handle_of(f), &s))
        return false;
    *size = static_cast<uint64_t>(s.QuadPart);
    return true;
}

bool set_file_end(file f) { return sys_calls.set_end_of_file(handle_of(f)) != 0; }

// time is a FILETIME value split into its low and high halves. Only the last-write time is set;
// the creation and access times are passed as null and stay unchanged.
bool set_file_write_time(file f, uint64_t time)
{
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(time);
    ft.dwHighDateTime = static_cast<DWORD>(time >> 32);
    return sys_calls.set_file_time(handle_of(f), nullptr, nullptr, &ft) != 0;
}

// Reads the time by path, without opening the file. The halves are rejoined in the layout that
// set_file_write_time splits.
bool file_write_time(const char* path, uint64_t* time)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return false;
    *time = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    return true;
}

uint64_t current_file_time()
{
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

void close_file(file f)
{
    // A null file is ignored, so close_file may follow a failed open_file, as file_exists does.
    if (f)
        sys_calls.close_handle(handle_of(f));
}

// FALSE lets the copy overwrite an existing target.
bool copy_file(const char* from, const char* to) { return sys_calls.copy_file(from, to, FALSE) != 0; }

bool replace_file(const char* from, const char* to)
{
    return sys_calls.move_file(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool delete_file(const char* path) { return sys_calls.delete_file(path) != 0; }

// True only if the file opens for reading with read-only sharing, so a file held open for writing
// elsewhere reads as absent. path_exists asks only for attributes and also counts folders.
bool file_exists(const char* path)
{
    file f = open_file(path, access_read, share_read, open_existing);
    close_file(f);
    return f != nullptr;
}

bool path_exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool map_file(file f, bool writable, mapping* m)
{
    *m = mapping();
    uint64_t size = 0;
    // Empty files are refused, because a zero-length mapping cannot be made. Files larger than
    // 0xFFFFFFFF bytes are refused too. The size 0, 0 below maps the whole file.
    if (!file_size(f, &size) || size == 0 || size > 0xFFFFFFFFu)
        return false;
    HANDLE h = sys_calls.create_file_mapping(handle_of(f), nullptr, writable ? PAGE_READWRITE : PAGE_READONLY,
                                             0, 0, nullptr);
    if (!h)
        return false;
    void* view = sys_calls.map_view(h, writable ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0, 0);
    if (!view) {
        // The mapping handle is closed when the view fails, so nothing is left open.
        sys_calls.close_handle(h);
        return false;
    }
    m->view = static_cast<uint8_t*>(view);
    m->size = size;
    m->handle = h;
    return true;
}

// Each part is released only when present, and *m is reset, so a second call does nothing.
void unmap_file(mapping* m)
{
    if (m->view)
        sys_calls.unmap_view(m->view);
    if (m->handle)
        sys_calls.close_handle(m->handle);
    *m = mapping();
}

// m may be null. Both flushes are attempted, the view first (length 0 means the whole view). The
// result is false if either flush failed.
bool flush_to_disk(file f, const mapping* m)
{
    bool ok = true;
    if (m && m->view)
        ok = FlushViewOfFile(m->view, 0) != 0;
    return FlushFileBuffers(handle_of(f)) != 0 && ok;
}

uint32_t tick_count() { return sys_calls.get_tick_count(); }

void sleep_ms(uint32_t ms) { Sleep(ms); }

bool crypto_random(uint32_t* value)
{
    HCRYPTPROV provider = 0;
    // Opens the named key container, creating it if the plain open fails.
    if (!sys_calls.crypt_acquire_context(&provider, "MATH", nullptr, PROV_RSA_FULL, 0) &&
        !sys_calls.crypt_acquire_context(&provider, "MATH", nullptr, PROV_RSA_FULL, CRYPT_NEWKEYSET))
        return false;
    BYTE bytes[4] = {0, 0, 0, 0};
    BOOL ok = sys_calls.crypt_gen_random(provider, sizeof bytes, bytes);
    sys_calls.crypt_release_context(provider, 0);
    if (!ok)
        return false;
    *value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

int compare_text(const char* a, const char* b)
{
    // Length -1 compares up to each terminator. The result is CSTR_LESS_THAN, CSTR_EQUAL or
    // CSTR_GREATER_THAN (1, 2 or 3), or 0 on failure; it is not a signed difference.
    return sys_calls.compare_string(LOCALE_USER_DEFAULT, 0, a, -1, b, -1);
}

bool module_path(char* buffer, size_t cap)
{
    if (cap == 0)
        return false;
    DWORD n = sys_calls.get_module_file_name(nullptr, buffer, static_cast<DWORD>(cap));
    // A truncated path makes the call return cap, so n >= cap means the path did not fit; the
    // buffer is then emptied.
    if (n == 0 || n >= cap) {
        buffer[0] = 0;
        return false;
    }
    return true;
}

uint32_t drive_type(const char* root) { return sys_calls.get_drive_type(root); }

bool app_data_folder(char* buffer, size_t cap)
{
    char path[MAX_PATH + 1] = "";
    if (cap == 0)
        return false;
    buffer[0] = 0;
    if (!sys_calls.get_special_folder_path(nullptr, path, CSIDL_APPDATA, FALSE))
        return false;
    size_t n = std::strlen(path);
    // The path is copied with its terminator only when it fits in cap; otherwise buffer keeps the
    // empty string set above.
    if (n == 0 || n >= cap)
        return false;
    std::memcpy(buffer, path, n + 1);
    return true;
}

bool create_folder(const char* path) { return sys_calls.create_directory(path, nullptr) != 0; }

// Manual reset, initially clear: once set, the event stays set for every waiter until reset_event.
event create_event() { return CreateEventA(nullptr, TRUE, FALSE, nullptr); }

void set_event(event e) { SetEvent(static_cast<HANDLE>(e)); }

void reset_event(event e) { ResetEvent(static_cast<HANDLE>(e)); }

bool wait_event(event e, uint32_t timeout_ms)
{
    // False on timeout or failure; wait_forever maps to INFINITE.
    return WaitForSingleObject(static_cast<HANDLE>(e), timeout_ms == wait_forever ? INFINITE : timeout_ms) ==
           WAIT_OBJECT_0;
}

void close_event(event e)
{
    if (e)
        CloseHandle(static_cast<HANDLE>(e));
}

namespace {
struct thread_start_info {
    void (*fn)(void*);
    void* arg;
};

DWORD WINAPI thread_entry(LPVOID p)
{
    // The start info is copied and freed before fn runs, so it is freed even if fn never returns.
    thread_start_info info = *static_cast<thread_start_info*>(p);
    delete static_cast<thread_start_info*>(p);
    info.fn(info.arg);
    return 0;
}
} // namespace

bool start_thread(void (*fn)(void*), void* arg)
{
    // The new thread frees this block; it is deleted here only if the thread was not created.
    auto* info = new thread_start_info{fn, arg};
    HANDLE h = CreateThread(nullptr, 0, thread_entry, info, 0, nullptr);
    if (!h) {
        delete info;
        return false;
    }
    // The handle is closed at once, so the thread runs detached and cannot be joined.
    CloseHandle(h);
    return true;
}

// A slim reader/writer lock, taken exclusively; zero-filled is its initial state.
static_assert(sizeof(SRWLOCK) <= 64);
// The exclusive SRW lock is not reentrant: locking it twice on one thread deadlocks.
void mutex::lock() { AcquireSRWLockExclusive(reinterpret_cast<PSRWLOCK>(storage_)); }
void mutex::unlock() { ReleaseSRWLockExclusive(reinterpret_cast<PSRWLOCK>(storage_)); }

} // namespace plat
