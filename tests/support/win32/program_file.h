// What a program file carries inside, read for the tests: its icon groups, its manifest and its version record.
#pragma once

#include <string>
#include <vector>

struct icon_image {
    int size; // pixels a side
    int bits; // per pixel
};

// The images of icon group id, in their order in the group; empty when there is no such group.
std::vector<icon_image> icon_group_images(const std::string& exe, int id);

// The text of the application manifest (resource 1); empty when there is none.
std::string manifest_text(const std::string& exe);

// One string of the version record (US English, Unicode code page); empty when it is missing.
std::string version_string(const std::string& exe, const char* name);
