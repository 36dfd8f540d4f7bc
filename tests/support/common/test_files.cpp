// Whole-file reads and writes for tests, through the platform layer under test.
#include "support/common/test_files.h"

#include "platform/platform.h"

// Any failure gives back only what was read: nothing when the file won't open or its size can't be
// had, and after a short or failed read only the bytes actually read.
std::vector<uint8_t> read_bytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    plat::file f = plat::open_file(path.c_str(), plat::access_read, plat::share_read, plat::open_existing);
    if (!f)
        return bytes;
    uint64_t size = 0;
    if (plat::file_size(f, &size)) {
        bytes.resize(size);
        uint32_t done = 0;
        // An empty file skips the read, and the size is narrowed to 32 bits for the platform call.
        if (size && !plat::read_file(f, bytes.data(), static_cast<uint32_t>(size), &done))
            done = 0;
        bytes.resize(done);
    }
    plat::close_file(f);
    return bytes;
}

bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    plat::file f = plat::open_file(path.c_str(), plat::access_write, plat::share_none, plat::create_always);
    if (!f)
        return false;
    // An empty vector writes nothing, yet create_always has still made or emptied the file.
    bool ok = bytes.empty() || plat::write_file(f, bytes.data(), static_cast<uint32_t>(bytes.size()));
    plat::close_file(f);
    return ok;
}

bool write_text(const std::string& path, const std::string& text)
{
    return write_bytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string windows_path(const std::string& path)
{
    std::string out = path;
    for (char& c : out)
        if (c == '/')
            c = '\\';
    // A path from the root such as /tmp/a becomes Z:\tmp\a; a path that already starts with a
    // drive letter only has its slashes turned.
    if (!out.empty() && out[0] == '\\')
        out = "Z:" + out;
    return out;
}
