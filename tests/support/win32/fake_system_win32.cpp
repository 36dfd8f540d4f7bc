// Test control over the Win32 platform layer's call table.
#include "support/common/fake_system.h"

#include "platform/win32/win32_calls.h"

#include <cstring>

namespace {
// -1 is no limit; a positive count falls by one per call that passes, and 0 makes the call fail.
int writes_left = -1;
int mappings_left = -1;
int mapping_failures_left = -1; // failures still to come once mappings_left is 0 (-1: no end)
std::string module_path_value, app_data_value;
UINT drive_type_value = DRIVE_FIXED;

BOOL WINAPI counted_write(HANDLE file, LPCVOID buffer, DWORD n, LPDWORD done, LPOVERLAPPED overlapped)
{
    if (writes_left == 0) {
        // The written count is zeroed, as a failed WriteFile leaves it, and ERROR_DISK_FULL is
        // what the code under test reads back through GetLastError.
        if (done)
            *done = 0;
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    if (writes_left > 0)
        writes_left--;
    return real_sys_calls.write_file(file, buffer, n, done, overlapped);
}

HANDLE WINAPI counted_mapping(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect, DWORD high, DWORD low,
                              LPCSTR name)
{
    // A failed mapping is a null handle, the way CreateFileMappingA fails; after n successes come
    // `failures` failures, and then every call passes again.
    if (mappings_left == 0 && mapping_failures_left != 0) {
        if (mapping_failures_left > 0)
            mapping_failures_left--;
        return nullptr;
    }
    if (mappings_left > 0)
        mappings_left--;
    return real_sys_calls.create_file_mapping(file, security, protect, high, low, name);
}

HANDLE WINAPI read_only_create(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                               DWORD creation, DWORD flags, HANDLE model)
{
    // Only the write bit is looked at, so read-only opens still reach the real CreateFileA, while
    // any request including GENERIC_WRITE fails with ERROR_ACCESS_DENIED.
    if (access & GENERIC_WRITE) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return real_sys_calls.create_file(path, access, share, security, creation, flags, model);
}

// Only acquiring the provider context is made to fail; the other entries of the table stay real.
BOOL WINAPI failing_acquire(HCRYPTPROV*, LPCSTR, LPCSTR, DWORD, DWORD) { return FALSE; }

DWORD WINAPI faked_module_path(HMODULE, LPSTR buffer, DWORD cap)
{
    // A path that doesn't fit returns cap without writing, which is how GetModuleFileNameA reports
    // a cut path; otherwise the length without the terminator is returned.
    if (module_path_value.size() >= cap)
        return cap;
    std::memcpy(buffer, module_path_value.c_str(), module_path_value.size() + 1);
    return static_cast<DWORD>(module_path_value.size());
}

UINT WINAPI faked_drive_type(LPCSTR) { return drive_type_value; }

BOOL WINAPI faked_special_folder(HWND, LPSTR buffer, int, BOOL)
{
    // The buffer is taken to hold MAX_PATH characters, as SHGetSpecialFolderPathA requires of its
    // caller; the folder id and the create flag are ignored.
    if (app_data_value.size() >= MAX_PATH)
        return FALSE;
    std::memcpy(buffer, app_data_value.c_str(), app_data_value.size() + 1);
    return TRUE;
}
} // namespace

void fake_reset()
{
    sys_calls = real_sys_calls;
    writes_left = mappings_left = mapping_failures_left = -1;
}

void fail_writes_after(int n)
{
    writes_left = n;
    sys_calls.write_file = counted_write;
}

void fail_mappings_after(int n, int failures)
{
    mappings_left = n;
    mapping_failures_left = failures;
    sys_calls.create_file_mapping = counted_mapping;
}

void refuse_write_opens(bool refusing)
{
    sys_calls.create_file = refusing ? read_only_create : real_sys_calls.create_file;
}

void fake_crypto_failing(bool failing)
{
    sys_calls.crypt_acquire_context = failing ? failing_acquire : real_sys_calls.crypt_acquire_context;
}

void fake_module_path(const std::string& windows_path)
{
    module_path_value = windows_path;
    sys_calls.get_module_file_name = faked_module_path;
}

void fake_drive_type(uint32_t type)
{
    drive_type_value = type;
    sys_calls.get_drive_type = faked_drive_type;
}

void fake_app_data_folder(const std::string& windows_path)
{
    app_data_value = windows_path;
    sys_calls.get_special_folder_path = faked_special_folder;
}
