// The class report on Windows: where its lines go, the Documents folder, the browser, full paths and file identity.
#include "class_report/report_system.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

namespace {

// The caption of the message box that shows kept lines.
constexpr char title[] = "Sumtrail Class Report";

// A program of the Windows subsystem has standard handles only when its starter gave it some
// (a redirection, or a console it was started from, which it may attach to).
struct output_channel {
    // look_for_output does its work once; every later call reuses the handles it found.
    bool looked = false;
    HANDLE out = nullptr;
    HANDLE err = nullptr;
    // Lines that had no handle to go to; show_kept_lines shows them in one box and then empties
    // this.
    std::vector<std::string> kept;
};

// One channel for the whole program, shared by print_line, problem_line and show_kept_lines.
output_channel channel;

// FILE_TYPE_UNKNOWN means the handle is neither a file, a pipe nor a console.
bool usable(HANDLE h) { return h && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN; }

void look_for_output()
{
    if (channel.looked)
        return;
    channel.looked = true;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE), err = GetStdHandle(STD_ERROR_HANDLE);
    // Attaches to the starter's console only when neither standard handle is usable, then opens
    // CONOUT$ so that console can be written.
    if (!usable(out) && !usable(err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        HANDLE console = CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
        if (usable(console)) {
            out = err = console;
            // The prompt came back when this program started; a new line keeps its output apart.
            DWORD done = 0;
            WriteFile(console, "\r\n", 2, &done, nullptr);
        }
    }
    // Each stream falls back to the other: with only an error handle both use it, and with neither
    // both stay null, so lines are kept.
    channel.out = usable(out) ? out : nullptr;
    channel.err = usable(err) ? err : channel.out;
    if (!channel.out)
        channel.out = channel.err;
}

void write_line(HANDLE h, const std::string& line)
{
    look_for_output();
    if (!h) {
        channel.kept.push_back(line);
        return;
    }
    std::string text = line + "\r\n";
    DWORD done = 0;
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
}

std::string full_path(const std::string& path)
{
    // GetFullPathNameA returns the size it needs when the buffer is too small, so n >= sizeof
    // buffer means the path did not fit, and then the path is used as given.
    char buffer[MAX_PATH * 4];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : path;
}

// The system's 8-bit text (the ANSI code page, which paths are given in) as UTF-8.
std::string utf8_from_ansi(const std::string& text)
{
    // The empty case returns early; the two calls in each step first measure the result and then
    // convert, with lengths passed so no terminator is added.
    if (text.empty())
        return text;
    int wide = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), w.data(), wide);
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, out.data(), n, nullptr, nullptr);
    return out;
}

bool file_identity(const std::string& path, BY_HANDLE_FILE_INFORMATION* info)
{
    // Access 0 asks for metadata only, and sharing everything lets files that others hold open
    // still be compared.
    HANDLE f = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    bool ok = GetFileInformationByHandle(f, info) != 0;
    CloseHandle(f);
    return ok;
}

} // namespace

namespace report_system {

local_time now()
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute};
}

void print_line(const std::string& line)
{
    look_for_output();
    write_line(channel.out, line);
}

void problem_line(const std::string& line)
{
    look_for_output();
    write_line(channel.err, line);
}

void show_kept_lines(bool problem)
{
    if (channel.kept.empty())
        return;
    std::string text;
    for (const std::string& line : channel.kept)
        text += line + "\r\n";
    MessageBoxA(nullptr, text.c_str(), title, MB_OK | (problem ? MB_ICONWARNING : MB_ICONINFORMATION) | MB_SETFOREGROUND);
    channel.kept.clear();
}

bool default_output_folder(std::string* folder)
{
    char path[MAX_PATH] = "";
    // CSIDL_PERSONAL is Documents, and TRUE creates it when it is missing; a backslash is appended
    // so a file name can follow.
    if (!SHGetSpecialFolderPathA(nullptr, path, CSIDL_PERSONAL, TRUE) || path[0] == 0)
        return false;
    *folder = std::string(path) + "\\";
    return true;
}

const char* default_output_place() { return "your Documents folder"; }

bool opens_browser() { return true; }

void open_in_browser(const std::string& path)
{
    // Given the full path so the shell finds the page whatever its current folder is.
    ShellExecuteA(nullptr, "open", full_path(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

std::string native_path(const std::string& path) { return path; }

std::string shown_path(const std::string& path) { return utf8_from_ansi(full_path(path)); }

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool same_file(const std::string& a, const std::string& b)
{
    BY_HANDLE_FILE_INFORMATION x, y;
    // The same volume serial and file index mean one file, even when it is reached by differently
    // spelled paths.
    return file_identity(a, &x) && file_identity(b, &y) && x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

} // namespace report_system
