// The table through which the Win32 platform layer makes the system calls a test may want to fail (files, mappings, the clock, random bytes, folders); events, threads, the lock, flushes and file attributes are called directly.
#pragma once

#include <windows.h>
#include <wincrypt.h>

struct win32_calls {
    decltype(&::CreateFileA) create_file;
    decltype(&::ReadFile) read_file;
    decltype(&::WriteFile) write_file;
    decltype(&::SetFilePointerEx) set_file_pointer;
    decltype(&::GetFileSizeEx) get_file_size;
    decltype(&::SetEndOfFile) set_end_of_file;
    decltype(&::SetFileTime) set_file_time;
    decltype(&::CloseHandle) close_handle;
    decltype(&::CopyFileA) copy_file;
    decltype(&::MoveFileExA) move_file;
    decltype(&::DeleteFileA) delete_file;
    decltype(&::CreateFileMappingA) create_file_mapping;
    decltype(&::MapViewOfFile) map_view;
    decltype(&::UnmapViewOfFile) unmap_view;
    decltype(&::GetTickCount) get_tick_count;
    decltype(&::CryptAcquireContextA) crypt_acquire_context;
    decltype(&::CryptGenRandom) crypt_gen_random;
    decltype(&::CryptReleaseContext) crypt_release_context;
    decltype(&::CompareStringA) compare_string;
    decltype(&::GetModuleFileNameA) get_module_file_name;
    decltype(&::GetDriveTypeA) get_drive_type;
    BOOL(WINAPI* get_special_folder_path)(HWND, LPSTR, int, BOOL);
    decltype(&::CreateDirectoryA) create_directory;
};

// The live table; it starts out holding the real system functions.
extern win32_calls sys_calls;

// The table as the program starts, for tests to restore.
extern const win32_calls real_sys_calls;
