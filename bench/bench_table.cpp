// The user table's operations at scale, in this process with the real window, dialogs and worker: the popup menu, User Details with New User, OK with its re-sort, and Delete.
#include "bench.h"

#include "app/shell.h"
#include "quiz/quiz_state.h"
#include "resource_ids.h"
#include "settings/settings_block.h"
#include "store/user_table.h"
#include "support/win32/top_windows.h"

#include <string>
#include <vector>

namespace {

constexpr double time_limit_ms = 60000;

DWORD own_pid() { return GetCurrentProcessId(); }

HWND wait_for(const char* window_class, const char* title)
{
    for (double start = now_ms(); now_ms() - start < time_limit_ms; Sleep(1))
        if (HWND w = find_top_window(own_pid(), window_class, title))
            return w;
    return nullptr;
}

bool wait_gone(const char* window_class, const char* title)
{
    for (double start = now_ms(); now_ms() - start < time_limit_ms; Sleep(1))
        if (!find_top_window(own_pid(), window_class, title))
            return true;
    return false;
}

void click(HWND dialog, int id)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The user list's entries once the interface thread is free to say.
LRESULT listed(HWND dialog) { return SendDlgItemMessageA(dialog, IDC_USER_LIST, CB_GETCOUNT, 0, 0); }

// Waits for the list to hold `count` entries; the time it took, or negative.
double until_listed(HWND dialog, LRESULT count, double start)
{
    while (listed(dialog) != count) {
        if (now_ms() - start > time_limit_ms)
            return -1;
        Sleep(1);
    }
    return now_ms() - start;
}

// Closes whatever menu is open; Esc goes through the menu's own loop.
bool close_menus()
{
    for (double start = now_ms(); find_top_window(own_pid(), "#32768", nullptr); Sleep(5)) {
        if (now_ms() - start > time_limit_ms)
            return false;
        PostMessageA(shell.main_window, WM_KEYDOWN, VK_ESCAPE, 1);
    }
    return true;
}

// From a click on the User Details dialog's OK until the program answers the menu key again:
// the worker re-sorts the table by name meanwhile, and drops keys until it is done.
double ok_until_menu_answers(HWND dialog)
{
    double start = now_ms();
    click(dialog, IDOK);
    if (!wait_gone("#32770", "User Details"))
        return -1;
    for (;;) {
        PostMessageA(shell.main_window, WM_KEYDOWN, 'M', 1);
        for (double asked = now_ms(); now_ms() - asked < 5; Sleep(1))
            if (find_top_window(own_pid(), "#32768", nullptr)) {
                double answered = now_ms() - start;
                return close_menus() ? answered : -1;
            }
        if (now_ms() - start > time_limit_ms)
            return -1;
    }
}

HWND open_user_details(double* took)
{
    double start = now_ms();
    PostMessageA(shell.main_window, WM_COMMAND, command_edit_user, 0);
    HWND dialog = wait_for("#32770", "User Details");
    *took = now_ms() - start;
    return dialog;
}

struct table_run {
    std::string prefix;
    bool deleting;
    HANDLE done;
    bool failed = false;
};

void figure(table_run* run, const char* name, double ms)
{
    if (ms < 0)
        run->failed = true;
    else
        print_figure(run->prefix + name, ms);
}

DWORD WINAPI drive(void* param)
{
    auto* run = static_cast<table_run*>(param);
    Sleep(500); // the first passes of the worker and the first paints
    if (!run->deleting) {
        double start = now_ms();
        PostMessageA(shell.main_window, WM_RBUTTONUP, 0, 0);
        figure(run, ".menu", wait_for("#32768", nullptr) ? now_ms() - start : -1);
        if (!close_menus())
            run->failed = true;
    }
    double opening = -1;
    HWND dialog = open_user_details(&opening);
    figure(run, ".open", dialog ? opening : -1);
    if (dialog && !run->deleting) {
        LRESULT before = listed(dialog);
        double start = now_ms();
        click(dialog, IDC_NEW_USER);
        figure(run, ".add", until_listed(dialog, before + 1, start));
        figure(run, ".resort", ok_until_menu_answers(dialog));
    } else if (dialog) {
        LRESULT before = listed(dialog);
        click(dialog, IDC_DELETE_USER);
        HWND prompt = wait_for("#32770", SUMTRAIL_TITLE);
        double start = now_ms();
        if (prompt)
            click(prompt, IDOK);
        figure(run, ".delete", prompt ? until_listed(dialog, before - 1, start) : -1);
        click(dialog, IDCANCEL);
    }
    SetEvent(run->done);
    return 0;
}

} // namespace

// table FOLDER NAME [delete]: with the folder's user table (learners in shuffled name order),
// the popup menu, opening User Details, New User and OK with its re-sort; with "delete",
// opening User Details and deleting the first learner, which sorts the table too.
int bench_table(const std::vector<std::string>& args)
{
    if (args.size() < 2 || !start_program_here(args[0]))
        return 1;
    table_run run{args[1], args.size() > 2 && args[2] == "delete", CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    HANDLE driver = CreateThread(nullptr, 0, drive, &run, 0, nullptr);
    if (!driver)
        return 1;
    run_loop_until(run.done);
    return run.failed ? 1 : 0;
}

// sort FOLDER NAME: the store's sort alone, by name, of the folder's user table.
int bench_sort(const std::vector<std::string>& args)
{
    if (args.size() < 2 || !load_program_files(args[0]))
        return 1;
    auto current = static_cast<int32_t>(settings.current_user);
    double start = now_ms();
    int sorted = sort_records(&user_table, field_user_name, &current);
    double took = now_ms() - start;
    if (!sorted)
        return 1;
    print_figure(args[1], took);
    return 0;
}
