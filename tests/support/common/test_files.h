// Test helpers: a fresh temporary folder per test and whole-file reads and writes through the platform layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A new empty folder, removed with its files when the object goes. Paths are in the Windows
// form the core uses (backslashes), on every platform.
class test_folder {
public:
    test_folder();
    ~test_folder();
    test_folder(const test_folder&) = delete;
    test_folder& operator=(const test_folder&) = delete;

    // The folder, ending with a backslash.
    const std::string& dir() const { return dir_; }
    // A path inside the folder.
    std::string path(const std::string& name) const { return dir_ + name; }

private:
    std::string dir_;
};

// The Windows form of a path given to a test on its command line: slashes become backslashes, and
// a Unix path is reached through Wine's Z: drive.
std::string windows_path(const std::string& path);

std::vector<uint8_t> read_bytes(const std::string& path);
bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool write_text(const std::string& path, const std::string& text);
