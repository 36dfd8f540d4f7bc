// Start-up and exit, in their fixed order: folders, single instance, settings and users, window, quiz worker, loop, save.
#include "app/shell.h"

#include "dialogs/dialogs.h"
#include "ui/shell_open.h"
#include "quiz/commands.h"
#include "quiz/protocol.h"
#include "quiz/quiz_state.h"
#include "quiz/session.h"
#include "quiz/worker.h"
#include "resource_ids.h"
#include "settings/data_folder.h"
#include "settings/settings_block.h"
#include "settings/settings_file.h"

#include <commctrl.h>

namespace {

[[noreturn]] void end_process(UINT code) { ExitProcess(code); }

// A second copy waits once for the first to end, then leaves silently.
HANDLE claim_single_instance()
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, instance_mutex_name);
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        return mutex;
    CloseHandle(mutex);
    Sleep(second_instance_wait_ms);
    mutex = CreateMutexA(nullptr, FALSE, instance_mutex_name);
    if (GetLastError() == ERROR_ALREADY_EXISTS)
        end_process(instance_exit_code());
    return mutex;
}

HWND create_tooltip_window(HINSTANCE instance)
{
    return CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
}

int welcome_prompt()
{
    prompt_request welcome = {0, welcome_message, welcome_first_caption, welcome_second_caption};
    return static_cast<int>(ask_prompt(nullptr, welcome, 0));
}

const settings_hooks hooks = {welcome_prompt, open_read_me};

// A saved placement restores the window where and as it was; the first run shows it centred
// and records the placement at once, so the next exit saves a real one.
void place_main_window(HWND window)
{
    if (settings.window_placement.min_position_x == never_placed_marker) {
        ShowWindow(window, SW_SHOW);
        store_window_placement(window);
    } else {
        WINDOWPLACEMENT wp;
        memcpy(&wp, &settings.window_placement, sizeof wp);
        SetWindowPlacement(window, &wp);
    }
}

} // namespace

UINT instance_exit_code() { return static_cast<UINT>(reinterpret_cast<uintptr_t>(shell.instance)); }

void start_up()
{
    auto* app = static_cast<app_record*>(GlobalAlloc(GPTR, sizeof(app_record)));
    if (!app)
        end_process(0);
    app->instance = GetModuleHandleA(nullptr);
    shell.app = app;
    shell.instance = app->instance;
    choose_data_folder();
    app->instance_mutex = claim_single_instance();
    app->tooltip_window = create_tooltip_window(app->instance);
    INITCOMMONCONTROLSEX controls = {sizeof controls, 0xC00}; // cool and internet classes
    InitCommonControlsEx(&controls);
    // The view explains itself to screen readers through COM objects of this thread.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    if (!load_settings(&hooks))
        end_process(instance_exit_code());
    app->large_icon = static_cast<HICON>(
        LoadImageA(shell.instance, MAKEINTRESOURCEA(IDI_PROGRAM), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
    register_main_class(shell.instance, app->large_icon, app->small_icon);
    connect_quiz_view();
    shell.main_window = create_main_window(shell.instance);
    if (!shell.main_window)
        end_process(instance_exit_code());
    quiz.session_log = static_cast<char*>(GlobalAlloc(GMEM_FIXED, session_log_size));
    if (!quiz.session_log)
        end_process(instance_exit_code());
    show_ready();
    place_main_window(shell.main_window);

    // Without its events or its thread the quiz cannot run at all: end as any start-up failure.
    quiz.wake_event = plat::create_event();
    quiz.idle_event = plat::create_event();
    quiz.worker_ended = plat::create_event();
    if (!quiz.wake_event || !quiz.idle_event || !quiz.worker_ended)
        end_process(instance_exit_code());
    plat::set_event(quiz.idle_event);
    if (!plat::start_thread(quiz_worker, shell.main_window))
        end_process(instance_exit_code());

    run_message_loop();
    // A worker that has not ended may still be writing the log: it goes with the process.
    if (finish_exit())
        GlobalFree(quiz.session_log);
    end_process(instance_exit_code());
}
