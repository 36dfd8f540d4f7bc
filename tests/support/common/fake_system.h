// Test control over the platform layer's system calls: failures on the Nth call, and a faked drive, program path and application-data folder.
#pragma once

#include <cstdint>
#include <string>

// Puts every system call back to the real one and clears the counters.
void fake_reset();

// The next n file writes succeed and every later one fails (as on a full disk).
void fail_writes_after(int n);

// The next n file mappings succeed, and then the next `failures` ones fail (every later one when
// failures is -1); any after those succeed again.
void fail_mappings_after(int n, int failures = -1);

// Opening a file for writing fails (or works again), as it does for a file with the read-only
// attribute or one that another program keeps locked; opening it for reading still works.
void refuse_write_opens(bool refusing);

// The cryptographic source fails (or works again).
void fake_crypto_failing(bool failing);

// The program's own path, the type reported for every drive and the application-data folder.
void fake_module_path(const std::string& windows_path);
void fake_drive_type(uint32_t type);
void fake_app_data_folder(const std::string& windows_path);

// Restores the real system calls when a test ends.
struct fake_system_guard {
    fake_system_guard() { fake_reset(); }
    ~fake_system_guard() { fake_reset(); }
};
