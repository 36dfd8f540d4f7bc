// What the class report needs from the system it runs on; one implementation per system, chosen at link time.
#pragma once

#include <cstdint>
#include <string>

namespace report_system {

struct local_time {
    uint32_t year, month, day, hour, minute;
};

// The date and time now, in the user's time zone.
local_time now();

// One line of output, and one line about a problem. A Windows program started from Explorer or
// the Start menu has nowhere to write them: they are kept for show_kept_lines instead.
void print_line(const std::string& line);
void problem_line(const std::string& line);

// Shows the kept lines in a message box when there was nowhere to write them (as a warning when
// they tell of a problem); otherwise nothing.
void show_kept_lines(bool problem);

// The folder a report goes to when no file is named for it, ending with a separator: the user's
// Documents folder on Windows, the current folder on the host. False when there is none.
bool default_output_folder(std::string* folder);

// That folder in words, for the help text.
const char* default_output_place();

// Whether this build can open a page in the web browser.
bool opens_browser();

// Opens the page in the default web browser (Windows); nothing on the host.
void open_in_browser(const std::string& path);

// A path in this system's own form: on the host, the Windows form's backslashes become slashes.
std::string native_path(const std::string& path);

// The full path of a file in UTF-8, for showing it; the path as given when it has none.
std::string shown_path(const std::string& path);

// True when something (a file or a folder) is at path.
bool exists(const std::string& path);

// True when both paths name one existing file.
bool same_file(const std::string& a, const std::string& b);

} // namespace report_system
