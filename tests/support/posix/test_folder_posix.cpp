// Temporary test folders on the host, named in the Windows path form.
#include "support/common/test_files.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

test_folder::test_folder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "sumtrail-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place and creates the folder, so pattern then holds its real,
    // unique path.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    dir_ = pattern + "/";
    for (char& c : dir_)
        if (c == '/')
            c = '\\';
}

test_folder::~test_folder()
{
    // dir_ holds backslashes, so they are turned back into slashes before the host filesystem is
    // asked to remove the folder.
    std::string host = dir_;
    for (char& c : host)
        if (c == '\\')
            c = '/';
    // The error_code form keeps remove_all from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(host, ignored);
}
