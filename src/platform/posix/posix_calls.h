// The table through which the POSIX platform layer makes its system calls, so tests can make one fail or fake a drive.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

struct posix_calls {
    int (*open_file)(const char* path, int flags, mode_t mode);
    ssize_t (*read_file)(int fd, void* buffer, size_t n);
    ssize_t (*write_file)(int fd, const void* buffer, size_t n);
    int (*truncate_file)(int fd, off_t length);
    void* (*map_view)(void* address, size_t length, int protection, int flags, int fd, off_t offset);
    int (*rename_file)(const char* from, const char* to);
    int (*make_folder)(const char* path, mode_t mode);
    bool (*random_bytes)(void* buffer, size_t n);
    // The Windows notions the host has no equivalent for: the program's own path (in the
    // Windows form), the type of a drive root and the application-data folder.
    bool (*module_path)(char* buffer, size_t cap);
    uint32_t (*drive_type)(const char* root);
    bool (*app_data_folder)(char* buffer, size_t cap);
};

extern posix_calls sys_calls;
extern const posix_calls real_sys_calls;
