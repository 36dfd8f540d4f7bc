// Figures taken from outside the program while a dialog holds the quiz: a message answered with Results open, a session end, an exit.
#include "bench.h"
#include "support/win32/top_windows.h"

#include <string>
#include <vector>

namespace {

HWND wait_for_dialog(DWORD pid, const char* title, DWORD timeout_ms)
{
    for (double start = now_ms(); now_ms() - start < timeout_ms; Sleep(5))
        if (HWND dialog = find_top_window(pid, "#32770", title))
            return dialog;
    return nullptr;
}

// Ten wrong answers, typed as a learner would, end the run (the folder's settings end it after ten).
HWND play_to_results(HWND main, DWORD pid)
{
    for (int answer = 0; answer < 10; answer++) {
        PostMessageA(main, WM_LBUTTONUP, 0, 0);
        Sleep(150);
        for (int i = 0; i < 8; i++)
            PostMessageA(main, WM_KEYDOWN, '0', 0);
        Sleep(700);
    }
    return wait_for_dialog(pid, "Results", 10000);
}

// Milliseconds until the window has answered a message sent to it; negative when it did not.
double answer_time(HWND main, UINT message, WPARAM wparam)
{
    DWORD_PTR result = 0;
    double start = now_ms();
    if (!SendMessageTimeoutA(main, message, wparam, 0, SMTO_ABORTIFHUNG, 10000, &result))
        return -1;
    return now_ms() - start;
}

double session_end_time(HWND main)
{
    double query = answer_time(main, WM_QUERYENDSESSION, 0);
    double end = answer_time(main, WM_ENDSESSION, FALSE); // the session goes on
    return query < 0 || end < 0 ? -1 : query + end;
}

bool take(std::vector<double>* figures, double value)
{
    if (value < 0)
        return false;
    figures->push_back(value);
    return true;
}

} // namespace

// responsive FOLDER: Sumtrail.exe (already in FOLDER) played to its Results dialog.
int bench_responsive(const std::vector<std::string>& args)
{
    if (args.empty())
        return 2;
    PROCESS_INFORMATION process;
    if (!start_program(args[0] + "Sumtrail.exe", args[0], &process))
        return 1;
    DWORD pid = process.dwProcessId;
    HWND main = wait_for_top_window(pid, "SUTRDLG", 20000);
    HWND results = main ? play_to_results(main, pid) : nullptr;
    std::vector<double> message, session_results, session_details;
    bool ok = results != nullptr;
    // A choice of mode, then any message: the window answers while Results stays open.
    for (int i = 0; ok && i < 12; i++) {
        PostMessageA(main, WM_COMMAND, 2220 + i % 6, 0);
        ok = take(&message, answer_time(main, WM_NULL, 0));
    }
    for (int i = 0; ok && i < 5; i++)
        ok = take(&session_results, session_end_time(main));
    if (ok) {
        PostMessageA(results, WM_COMMAND, IDOK, 0);
        PostMessageA(main, WM_COMMAND, 2300, 0); // Edit: User Details
        HWND details = wait_for_dialog(pid, "User Details", 10000);
        for (int i = 0; ok && details && i < 5; i++)
            ok = take(&session_details, session_end_time(main));
        ok = ok && details;
        if (details)
            PostMessageA(details, WM_COMMAND, IDCANCEL, 0);
        Sleep(500);
        results = ok ? play_to_results(main, pid) : nullptr;
        ok = results != nullptr;
    }
    double exit_ms = -1;
    if (ok) {
        double start = now_ms();
        PostMessageA(main, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0)
            exit_ms = now_ms() - start;
    }
    close_program(&process, main, 5000);
    if (!ok || exit_ms < 0)
        return 1;
    print_figure("responsive.message.median", median(message));
    print_figure("responsive.message.worst", worst(message));
    print_figure("responsive.session.results", median(session_results));
    print_figure("responsive.session.details", median(session_details));
    print_figure("responsive.exit.results", exit_ms);
    return 0;
}
