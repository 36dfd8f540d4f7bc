// Runs SumtrailReport.exe as a child process, its standard handles going to temporary files.
#include "class_report/tool_run.h"
#include "support/common/test_files.h"

#include <windows.h>

#include <string>

namespace {

// Quotes one argument the way the C runtime's command-line reader takes it apart again.
std::string quoted(const std::string& arg)
{
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            backslashes++;
            continue;
        }
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

std::string temporary_file()
{
    char folder[MAX_PATH + 1], name[MAX_PATH + 1];
    // With a unique value of 0, GetTempFileNameA creates the empty file itself. The name therefore
    // stays taken until DeleteFileA removes it.
    GetTempPathA(sizeof folder, folder);
    GetTempFileNameA(folder, "srp", 0, name);
    return name;
}

HANDLE inheritable(const std::string& path, DWORD access, DWORD creation)
{
    // bInheritHandle TRUE lets the child receive these handles, because CreateProcessA is called
    // with handle inheritance on.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, creation,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string slurp(const std::string& path)
{
    std::string text;
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return text;
    char buffer[65536];
    DWORD got = 0;
    // ReadFile succeeds with zero bytes at the end of the file, and that ends the loop.
    while (ReadFile(f, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    CloseHandle(f);
    return text;
}

} // namespace

std::string native(const std::string& path) { return path; }

// The given path goes through windows_path, so the program is named the way this system takes it.
std::string program_path(const std::string& given) { return windows_path(given); }

tool_result run_tool(const std::vector<std::string>& args, const std::string& folder, const std::string& program)
{
    tool_result result;
    std::string out_file = temporary_file(), err_file = temporary_file();
    // The program's own path is quoted as the first word of the command line, where the C runtime
    // looks for argv[0].
    std::string command = quoted(program);
    for (const std::string& a : args)
        command += " " + quoted(a);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
    si.hStdOutput = inheritable(out_file, GENERIC_WRITE, CREATE_ALWAYS);
    si.hStdError = inheritable(err_file, GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION pi = {};
    // command.data() gives the writable buffer that CreateProcessA needs for its command line. If
    // folder is empty, the child starts in the test's current folder.
    if (CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       folder.empty() ? nullptr : folder.c_str(), &si, &pi)) {
        // A child still running after 60000 ms is ended with code 99, and exit_code stays -1.
        if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(pi.hProcess, &code);
            result.exit_code = static_cast<int>(code);
        } else {
            TerminateProcess(pi.hProcess, 99);
        }
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    // The parent closes its copies of the three handles whether or not the process started.
    for (HANDLE h : {si.hStdInput, si.hStdOutput, si.hStdError})
        CloseHandle(h);
    result.out = slurp(out_file);
    result.err = slurp(err_file);
    DeleteFileA(out_file.c_str());
    DeleteFileA(err_file.c_str());
    return result;
}

std::string program_in(const std::string& folder) { return folder + "SumtrailReport.exe"; }

bool copy_program(const std::string& folder) { return CopyFileA(tool_program.c_str(), program_in(folder).c_str(), FALSE) != 0; }

namespace {
constexpr char shell_folders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
}

documents_redirect::documents_redirect(const std::string& folder)
{
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, shell_folders, 0, nullptr, 0, KEY_READ | KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    // The value is read into a zero-filled buffer, with one byte held back, so a string stored
    // without its terminator still ends. A terminator that is counted in size is left out of
    // previous_.
    char value[MAX_PATH * 2] = "";
    DWORD size = sizeof value - 1, type = 0;
    had_previous_ = RegQueryValueExA(key, "Personal", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
                    ERROR_SUCCESS;
    if (had_previous_)
        previous_.assign(value, size && value[size - 1] == 0 ? size - 1 : size);
    // folder ends with a separator, which is dropped before the path is stored as the Documents
    // folder. The stored size includes the terminator.
    std::string without_separator = folder.substr(0, folder.size() - 1);
    RegSetValueExA(key, "Personal", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(without_separator.c_str()),
                   static_cast<DWORD>(without_separator.size() + 1));
    RegCloseKey(key);
}

documents_redirect::~documents_redirect()
{
    HKEY key;
    // With no earlier value, the destructor deletes Personal so the test folder is not left in
    // place.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, shell_folders, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    if (had_previous_)
        RegSetValueExA(key, "Personal", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(previous_.c_str()),
                       static_cast<DWORD>(previous_.size() + 1));
    else
        RegDeleteValueA(key, "Personal");
    RegCloseKey(key);
}

namespace {
constexpr char page_class[] = "SumtrailReportTests.Page";

// Reads a key's default (unnamed) value. Returns false when the key cannot be opened or has no
// default value, and value is then left untouched.
bool read_default(HKEY root, const char* key_name, std::string* value)
{
    HKEY key;
    if (RegOpenKeyExA(root, key_name, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    char text[1024] = "";
    DWORD size = sizeof text - 1, type = 0;
    bool ok = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (ok)
        value->assign(text, size && text[size - 1] == 0 ? size - 1 : size);
    return ok;
}

void write_default(HKEY root, const std::string& key_name, const std::string& value)
{
    HKEY key;
    if (RegCreateKeyExA(root, key_name.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}
} // namespace

page_opener_redirect::page_opener_redirect(const std::string& command)
{
    // The current .htm class is saved first so the destructor can put it back. The open command is
    // then registered under a class of its own, and .htm is pointed at that class.
    had_previous_ = read_default(HKEY_CLASSES_ROOT, ".htm", &previous_);
    write_default(HKEY_CLASSES_ROOT, std::string(page_class) + "\\shell\\open\\command", command);
    write_default(HKEY_CLASSES_ROOT, ".htm", page_class);
}

page_opener_redirect::~page_opener_redirect()
{
    if (had_previous_)
        write_default(HKEY_CLASSES_ROOT, ".htm", previous_);
    else
        RegDeleteKeyA(HKEY_CLASSES_ROOT, ".htm");
    // RegDeleteKeyA only deletes keys that have no subkeys, so the class's keys are removed from
    // the deepest up to the class itself.
    for (const char* sub : {"\\shell\\open\\command", "\\shell\\open", "\\shell", ""})
        RegDeleteKeyA(HKEY_CLASSES_ROOT, (std::string(page_class) + sub).c_str());
}
