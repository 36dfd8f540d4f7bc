// The end-to-end driver: finds the program's windows from outside its process and acts on them.
#include "e2e/driver.h"
#include "support/win32/top_windows.h"

#include <oleacc.h>

#include <regex>

// Drives the program from another process. launch starts it, and program_run holds its handles;
// the destructor ends a process that is still running and closes both handles. The wait functions
// poll the process's top-level windows every 50 ms until a time limit. Texts are read, and clicks
// and keys sent, through window messages. peek_bytes and word_at read the data files even while
// they are open. answer_to computes the expected answer, and view_words asks the window's
// accessibility object for the words a screen reader would hear.
program_run::~program_run()
{
    if (!started)
        return;
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
}

bool launch(const std::string& exe, const std::string& folder, program_run* run)
{
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    // The command line holds only the quoted program path, so the program receives no arguments.
    std::string command = "\"" + exe + "\"";
    run->started = CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                                  &si, &run->process) != 0;
    return run->started;
}

HWND wait_for_window(DWORD pid, const char* window_class, const char* title, DWORD timeout_ms)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (HWND w = find_top_window(pid, window_class, title))
            return w;
        // Unsigned subtraction keeps the elapsed time right even when GetTickCount wraps around
        // after about 49.7 days.
        if (GetTickCount() - start > timeout_ms)
            return nullptr;
        Sleep(50);
    }
}

bool wait_window_gone(DWORD pid, const char* window_class, const char* title, DWORD timeout_ms)
{
    DWORD start = GetTickCount();
    // The window is looked for at least once and then every 50 ms. The function returns true on
    // the first check that finds none.
    while (GetTickCount() - start <= timeout_ms) {
        if (!find_top_window(pid, window_class, title))
            return true;
        Sleep(50);
    }
    return false;
}

std::string window_text(HWND window)
{
    int n = static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
    // One byte more than the length leaves room for the terminator that WM_GETTEXT writes. The
    // string is then cut to the count of characters copied, or to empty when none were copied.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    n = static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(n + 1), reinterpret_cast<LPARAM>(text.data())));
    text.resize(static_cast<size_t>(n > 0 ? n : 0));
    return text;
}

std::string control_text(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? window_text(control) : std::string();
}

void press_button(HWND dialog, int id)
{
    // A posted WM_COMMAND carrying BN_CLICKED and the button's handle is what the dialog receives
    // from a click. The call returns before the dialog has acted on it.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// lParam 1 sets the key's repeat count to one.
void type_key(HWND window, UINT key) { PostMessageA(window, WM_KEYDOWN, key, 1); }

bool wait_exit(program_run* run, DWORD timeout_ms, DWORD* exit_code)
{
    if (WaitForSingleObject(run->process.hProcess, timeout_ms) != WAIT_OBJECT_0)
        return false;
    GetExitCodeProcess(run->process.hProcess, exit_code);
    return true;
}

bool install_copy(const std::string& exe, const std::string& folder)
{
    return CopyFileA(exe.c_str(), (folder + "Sumtrail.exe").c_str(), FALSE) != 0;
}

std::vector<uint8_t> peek_bytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return bytes;
    LARGE_INTEGER size = {};
    DWORD done = 0;
    // FILE_SHARE_WRITE lets this open a file that the program holds open for writing. Only files
    // from 1 byte up to just under 1 << 26 bytes (64 MiB) are read; empty or larger files give no
    // bytes.
    if (GetFileSizeEx(f, &size) && size.QuadPart > 0 && size.QuadPart < (1 << 26)) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        // A failed read gives no bytes, and a short read keeps what was read.
        if (!ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr))
            done = 0;
        bytes.resize(done);
    }
    CloseHandle(f);
    return bytes;
}

uint32_t word_at(const std::vector<uint8_t>& bytes, size_t offset)
{
    if (offset + 4 > bytes.size())
        return 0xFFFFFFFF;
    // The bytes are put together low byte first: 01 02 00 00 gives 0x0201, which is 513. The top
    // byte is cast before being shifted by 24 so that the shift is done on an unsigned value.
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

long answer_to(const std::string& words)
{
    std::smatch m;
    if (std::regex_match(words, m, std::regex("([0-9]+) (plus|minus|times|divided by) ([0-9]+)"))) {
        long a = std::stol(m[1]), b = std::stol(m[3]);
        // Division is integer division, so 7 divided by 2 gives 3.
        return m[2] == "plus" ? a + b : m[2] == "minus" ? a - b : m[2] == "times" ? a * b : a / b;
    }
    if (std::regex_match(words, m, std::regex("([0-9]+) squared")))
        return std::stol(m[1]) * std::stol(m[1]);
    return -1;
}

std::string view_words(HWND main, LONG part)
{
    IAccessible* view = nullptr;
    // OBJID_CLIENT asks for the client area's accessible object. Its children are numbered, and
    // part picks the child whose name is read.
    if (FAILED(AccessibleObjectFromWindow(main, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&view))))
        return std::string();
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = part;
    BSTR name = nullptr;
    std::string words;
    // get_accName can succeed without a name, so words are taken only on S_OK with a string.
    if (view->get_accName(child, &name) == S_OK && name) {
        // Characters outside ASCII become '?', so the result holds one byte per character.
        for (const wchar_t* c = name; *c; c++)
            words += static_cast<char>(*c < 128 ? *c : '?');
        SysFreeString(name);
    }
    view->Release();
    return words;
}
