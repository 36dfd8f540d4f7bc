// The bench's shared parts: the clock, medians, programs in other processes, prepared program folders and the program started in this process.
#include "bench.h"

#include "app/shell.h"
#include "quiz/quiz_state.h"
#include "quiz/session.h"
#include "quiz/worker.h"
#include "settings/data_folder.h"
#include "settings/settings_block.h"
#include "settings/settings_file.h"
#include "store/user_table.h"
#include "support/win32/top_windows.h"
#include "text/text.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

double now_ms()
{
    // The frequency is queried once, on the first call, by a thread-safe static initialiser. Each
    // call then scales the raw count: a frequency of 10,000,000 and a count of 25,000,000 give
    // 2500 ms. The counter's zero point is arbitrary, so only differences between two calls mean
    // anything.
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Takes the vector by value so that sorting leaves the caller's figures in their order. An empty
// list gives 0. An even count averages the middle pair: {3, 1, 10, 2} sorts to {1, 2, 3, 10} and
// gives 2.5.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double worst(const std::vector<double>& values)
{
    // An empty list gives 0 rather than dereferencing the end iterator.
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

void print_figure(const std::string& name, double value)
{
    std::printf("%s\t%.3f\n", name.c_str(), value);
    // Flushed at once, so each figure is on standard output before the next step, even if the
    // process is ended later.
    std::fflush(stdout);
}

bool start_program(const std::string& exe, const std::string& folder, PROCESS_INFORMATION* process)
{
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    // The path is quoted so that spaces in it do not split the command line. CreateProcessA is
    // given a writable buffer for it.
    std::string command = "\"" + exe + "\"";
    // No handles are inherited, and the child's working folder is `folder`.
    return CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si,
                          process) != 0;
}

HWND wait_for_top_window(DWORD pid, const char* window_class, DWORD timeout_ms)
{
    double start = now_ms();
    for (;;) {
        // The window is looked for before the timeout is checked, so one that appears just at the
        // limit is still returned. Sleep(1) keeps the poll from spinning.
        if (HWND w = find_top_window(pid, window_class, nullptr))
            return w;
        if (now_ms() - start > timeout_ms)
            return nullptr;
        Sleep(1);
    }
}

void close_program(PROCESS_INFORMATION* process, HWND window, DWORD timeout_ms)
{
    // With no window there is nothing to ask, and the wait below simply runs out before the
    // process is ended by force.
    if (window)
        PostMessageA(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process->hProcess, timeout_ms) != WAIT_OBJECT_0) {
        TerminateProcess(process->hProcess, 1);
        // Waits after TerminateProcess so that the process has really ended before its handles are
        // closed.
        WaitForSingleObject(process->hProcess, INFINITE);
    }
    CloseHandle(process->hThread);
    CloseHandle(process->hProcess);
}

bool copy_folder(const std::string& from, const std::string& to)
{
    // A failure because the folder already exists is ignored. Both paths must end with a
    // separator, because "*" and the file names are appended directly.
    CreateDirectoryA(to.c_str(), nullptr);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((from + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    bool copied = true;
    do {
        // Subfolders are skipped, not copied. CopyFileA runs before `&& copied`, so one failed
        // copy does not stop the rest. The FALSE argument overwrites existing files.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            copied = CopyFileA((from + found.cFileName).c_str(), (to + found.cFileName).c_str(), FALSE) && copied;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return copied;
}

namespace {

void use_folder(const std::string& folder)
{
    // The program and data folders are both pointed at the same folder.
    text_copy(program_folder, folder.c_str());
    text_copy(data_folder, folder.c_str());
}

// Passed to load_settings as its first hook in place of the first-run welcome; it only returns 1.
int start_without_welcome() { return 1; }

// Learners named in an order that is not the name order, as a merge of classes leaves them.
void add_shuffled_learners(uint32_t count)
{
    std::vector<uint32_t> numbers(count);
    for (uint32_t i = 0; i < count; i++)
        numbers[i] = i;
    // The fixed seed gives every prepared folder the same order.
    std::mt19937 rng(12345);
    std::shuffle(numbers.begin(), numbers.end(), rng);
    static const char* const first_names[] = {"Ada", "bo", "Cem", "dana", "Eli", "fay", "Gus", "hana", "Ivo", "Jun"};
    for (uint32_t n : numbers) {
        int32_t r = add_record(&user_table);
        // Adding stops at the first negative result. prepare_program_folder then still succeeds if
        // at least five learners are live.
        if (r < 0)
            return;
        char name[64];
        // For example, n = 7 gives "hana 00007". The first names alternate in case.
        std::snprintf(name, sizeof name, "%s %05u", first_names[n % 10], n);
        reset_user_record(&user_table, r, name);
    }
}

} // namespace

bool prepare_program_folder(const std::string& folder, const std::string& exe, uint32_t learners)
{
    CreateDirectoryA(folder.c_str(), nullptr);
    if (!CopyFileA(exe.c_str(), (folder + "Sumtrail.exe").c_str(), FALSE))
        return false;
    // Removing any earlier settings and user table makes load_settings start from nothing, as a
    // first run would.
    DeleteFileA((folder + settings_file_name).c_str());
    DeleteFileA((folder + user_table_file_name).c_str());
    use_folder(folder);
    settings = settings_block{};
    const settings_hooks hooks = {start_without_welcome, nullptr};
    if (!load_settings(&hooks))
        return false;
    if (learners > 0) {
        // Only the shuffled learners: the samples would be the first five in every list.
        for (int32_t r = 0; r < static_cast<int32_t>(user_table.slot_count); r++)
            set_status(&user_table, r, status_deleted);
        // Each existing slot is marked deleted before the new learners are added.
        add_shuffled_learners(learners);
    }
    settings.current_user = 0;
    settings.confirm_quit = 0;
    // Checked before saving. The result of save_settings does not affect the return value, and 1
    // to 4 learners give false.
    bool ready = user_table.live_count >= 5;
    save_settings();
    return ready;
}

namespace {

app_record here_app;
// The session log buffer lives for the whole process and is handed to the quiz in
// start_program_here.
std::unique_ptr<char[]> here_log(new char[session_log_size]);

} // namespace

bool load_program_files(const std::string& folder)
{
    use_folder(folder);
    // The settings are reset to their defaults before loading, so nothing from an earlier load
    // remains.
    settings = settings_block{};
    const settings_hooks hooks = {start_without_welcome, nullptr};
    return load_settings(&hooks) != 0;
}

bool start_program_here(const std::string& folder)
{
    if (!load_program_files(folder))
        return false;
    INITCOMMONCONTROLSEX controls = {sizeof controls, 0xC00};
    InitCommonControlsEx(&controls);
    here_app.instance = GetModuleHandleA(nullptr);
    here_app.tooltip_window = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT,
                                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                              here_app.instance, nullptr);
    // The shell's app record and instance are set before the window class is registered and the
    // main window created.
    shell.app = &here_app;
    shell.instance = here_app.instance;
    if (!register_main_class(here_app.instance, nullptr, nullptr))
        return false;
    connect_quiz_view();
    shell.main_window = create_main_window(here_app.instance);
    if (!shell.main_window)
        return false;
    // The session log is attached before show_ready and before the worker starts.
    quiz.session_log = here_log.get();
    show_ready();
    ShowWindow(shell.main_window, SW_SHOW);
    UpdateWindow(shell.main_window);
    quiz.wake_event = plat::create_event();
    quiz.idle_event = plat::create_event();
    // The idle event starts signalled and both events exist before the worker thread starts; the
    // thread is given the main window.
    plat::set_event(quiz.idle_event);
    return plat::start_thread(quiz_worker, shell.main_window);
}

void run_loop_until(HANDLE done)
{
    for (;;) {
        // Wakes when `done` is signalled or when input arrives. If both happen together, `done`
        // wins and the loop returns without draining the queue.
        DWORD woken = MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0)
            return;
        MSG msg;
        // Every pending message is drained on each wake, since the wait reports only input that
        // arrived since the last check. WM_QUIT is dropped, so only `done` ends the loop.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message != WM_QUIT)
                handle_message(&msg);
        }
    }
}
