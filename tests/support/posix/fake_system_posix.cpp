// Test control over the POSIX platform layer's call table.
#include "support/common/fake_system.h"

#include "platform/posix/posix_calls.h"

#include <fcntl.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstring>

namespace {
// -1 means no limit; a positive count falls by one with each call that passes, and at 0 every
// later write fails until fake_reset.
int writes_left = -1;
int mappings_left = -1;
int mapping_failures_left = -1; // failures still to come once mappings_left is 0 (-1: no end)
std::string module_path_value, app_data_value;
uint32_t drive_type_value = 3;

ssize_t counted_write(int fd, const void* buffer, size_t n)
{
    if (writes_left == 0) {
        errno = ENOSPC;
        return -1;
    }
    if (writes_left > 0)
        writes_left--;
    return real_sys_calls.write_file(fd, buffer, n);
}

void* counted_map(void* address, size_t length, int protection, int flags, int fd, off_t offset)
{
    // With n = 1 and failures = 2 the calls go: succeed, fail, fail, succeed; once the failure
    // count reaches 0, mappings_left stays 0 and every call passes through, while -1 failures
    // never runs out.
    if (mappings_left == 0 && mapping_failures_left != 0) {
        if (mapping_failures_left > 0)
            mapping_failures_left--;
        return MAP_FAILED;
    }
    if (mappings_left > 0)
        mappings_left--;
    return real_sys_calls.map_view(address, length, protection, flags, fd, offset);
}

int read_only_open(const char* path, int flags, mode_t mode)
{
    // O_ACCMODE masks the access bits, so both write-only and read-write opens are refused with
    // EACCES, and read-only opens reach the real call.
    if ((flags & O_ACCMODE) != O_RDONLY) {
        errno = EACCES;
        return -1;
    }
    return real_sys_calls.open_file(path, flags, mode);
}

bool failing_random(void*, size_t) { return false; }

bool copy_value(const std::string& value, char* buffer, size_t cap)
{
    // The value needs its length plus one byte for the terminator; when it doesn't fit, false is
    // returned and the buffer is left empty wherever it has room.
    if (cap == 0 || value.size() >= cap) {
        if (cap)
            buffer[0] = 0;
        return false;
    }
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    return true;
}

bool faked_module_path(char* buffer, size_t cap) { return copy_value(module_path_value, buffer, cap); }
bool faked_app_data(char* buffer, size_t cap) { return copy_value(app_data_value, buffer, cap); }
uint32_t faked_drive_type(const char*) { return drive_type_value; }
} // namespace

void fake_reset()
{
    // Puts back every entry of the table, the faked path, drive and folder calls too; the stored
    // values stay but are no longer read.
    sys_calls = real_sys_calls;
    writes_left = mappings_left = mapping_failures_left = -1;
}

void fail_writes_after(int n)
{
    // fail_writes_after(0) makes the very next write fail.
    writes_left = n;
    sys_calls.write_file = counted_write;
}

void fail_mappings_after(int n, int failures)
{
    mappings_left = n;
    mapping_failures_left = failures;
    sys_calls.map_view = counted_map;
}

void refuse_write_opens(bool refusing)
{
    sys_calls.open_file = refusing ? read_only_open : real_sys_calls.open_file;
}

void fake_crypto_failing(bool failing) { sys_calls.random_bytes = failing ? failing_random : real_sys_calls.random_bytes; }

void fake_module_path(const std::string& windows_path)
{
    module_path_value = windows_path;
    sys_calls.module_path = faked_module_path;
}

void fake_drive_type(uint32_t type)
{
    drive_type_value = type;
    sys_calls.drive_type = faked_drive_type;
}

void fake_app_data_folder(const std::string& windows_path)
{
    app_data_value = windows_path;
    sys_calls.app_data_folder = faked_app_data;
}
