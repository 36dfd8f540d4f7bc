// What a program file carries inside, read for the tests: its icon groups, its manifest and its version record.
#include "support/win32/program_file.h"

#include <windows.h>

#include <cstdint>

namespace {
// A resource's bytes, with the file loaded as data for as long as it is needed.
std::string resource_bytes(const std::string& exe, LPCSTR name, LPCSTR type)
{
    HMODULE file = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!file)
        return "";
    std::string bytes;
    if (HRSRC found = FindResourceA(file, name, type))
        bytes.assign(static_cast<const char*>(LockResource(LoadResource(file, found))), SizeofResource(file, found));
    FreeLibrary(file);
    return bytes;
}
} // namespace

std::vector<icon_image> icon_group_images(const std::string& exe, int id)
{
    std::string group = resource_bytes(exe, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(14)); // RT_GROUP_ICON
    std::vector<icon_image> images;
    if (group.size() < 6)
        return images;
    auto* bytes = reinterpret_cast<const uint8_t*>(group.data());
    for (size_t i = 0; i < bytes[4] && 6 + 14 * (i + 1) <= group.size(); i++) {
        const uint8_t* entry = bytes + 6 + 14 * i;
        images.push_back({entry[0], entry[6] | entry[7] << 8});
    }
    return images;
}

std::string manifest_text(const std::string& exe)
{
    return resource_bytes(exe, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)); // RT_MANIFEST
}

std::string version_string(const std::string& exe, const char* name)
{
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &ignored);
    if (size == 0)
        return "";
    std::vector<char> record(size);
    char* value = nullptr;
    UINT length = 0;
    std::string key = std::string("\\StringFileInfo\\040904B0\\") + name;
    if (!GetFileVersionInfoA(exe.c_str(), 0, size, record.data()) ||
        !VerQueryValueA(record.data(), key.c_str(), reinterpret_cast<void**>(&value), &length))
        return "";
    return value;
}
