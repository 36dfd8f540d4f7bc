// Temporary test folders under Windows.
#include "support/common/test_files.h"

#include <windows.h>

#include <filesystem>
#include <stdexcept>

test_folder::test_folder()
{
    char base[MAX_PATH + 1];
    // GetTempPathA returns the size it needs when the buffer is too small, so anything over
    // MAX_PATH means the path didn't fit; a good result ends with a backslash.
    DWORD n = GetTempPathA(sizeof base, base);
    if (n == 0 || n > MAX_PATH)
        throw std::runtime_error("no temporary folder");
    // Shared by every folder the process makes; with the process id it keeps names apart, and the
    // loop steps past folders left from an earlier process that had the same id.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 1000; attempt++) {
        std::string candidate = std::string(base) + "sumtrail-" + std::to_string(GetCurrentProcessId()) + "-" +
                                std::to_string(counter++);
        if (CreateDirectoryA(candidate.c_str(), nullptr)) {
            dir_ = candidate + "\\";
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

test_folder::~test_folder()
{
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}
