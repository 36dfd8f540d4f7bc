// The class report on Linux and macOS: standard output and error, the current folder, full paths and file identity.
#include "class_report/report_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Paths reach this program in the Windows form too (the data folder is found that way), and
// the platform layer reads backslashes as slashes; so does everything here.
std::string host_form(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

} // namespace

namespace report_system {

local_time now()
{
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {static_cast<uint32_t>(local.tm_year + 1900), static_cast<uint32_t>(local.tm_mon + 1),
            static_cast<uint32_t>(local.tm_mday), static_cast<uint32_t>(local.tm_hour),
            static_cast<uint32_t>(local.tm_min)};
}

void print_line(const std::string& line) { std::printf("%s\n", line.c_str()); }

void problem_line(const std::string& line)
{
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", line.c_str());
}

void show_kept_lines(bool) {}

bool default_output_folder(std::string* folder)
{
    *folder = std::string();
    return true;
}

const char* default_output_place() { return "the current folder"; }

bool opens_browser() { return false; }

void open_in_browser(const std::string&) {}

std::string native_path(const std::string& path) { return host_form(path); }

std::string shown_path(const std::string& path)
{
    char* full = ::realpath(host_form(path).c_str(), nullptr);
    if (!full)
        return host_form(path);
    std::string out = full;
    std::free(full);
    return out;
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(host_form(path).c_str(), &st) == 0;
}

bool same_file(const std::string& a, const std::string& b)
{
    struct stat x, y;
    return ::stat(host_form(a).c_str(), &x) == 0 && ::stat(host_form(b).c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

} // namespace report_system
