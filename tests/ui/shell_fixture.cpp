// The shell's window-test fixture: settings, user table, quiz state, main window and an optional quiz worker.
#include "ui/shell_fixture.h"

#include "quiz/protocol.h"
#include "quiz/quiz_state.h"
#include "quiz/session.h"
#include "quiz/worker.h"
#include "settings/data_folder.h"
#include "settings/settings_block.h"
#include "settings/settings_file.h"
#include "store/fact_log.h"
#include "store/user_table.h"
#include "support/win32/top_windows.h"
#include "text/text.h"

#include <commctrl.h>

#include <memory>

namespace {

// Lives for the whole process, because the window class and tooltip are set up only once and
// reused by later tests.
app_record test_app;
// One buffer shared by every test; SetUp points quiz.session_log at it each time.
std::unique_ptr<char[]> log_buffer(new char[session_log_size]);
// Holds a single action. A second later() before the timer fires replaces the first.
std::function<void()> pending_action;

// The timer is killed first, so the action runs once. The action is moved out and the global
// cleared before calling it, so an action that calls later() itself keeps the new action.
void CALLBACK run_pending(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    auto action = std::move(pending_action);
    pending_action = nullptr;
    if (action)
        action();
}

} // namespace

bool ShellTest::quit_seen = false;

// The program and data folders point at the test folder before the user table is created there.
// The events exist before the window does, and the window is shown and pumped last.
void ShellTest::SetUp()
{
    quit_seen = false;
    settings = settings_block{};
    default_settings();
    quiz.quiz_state = state_idle;
    quiz.worker_request = request_none;
    // The program's files go to the test's own folder, never beside the test program.
    text_copy(program_folder, folder_.dir().c_str());
    text_copy(data_folder, folder_.dir().c_str());
    text_copy(user_table.path, folder_.path("SUTR.lbf").c_str());
    ASSERT_NE(create_user_table(&user_table), 0);
    ASSERT_EQ(ensure_sample_users(&user_table), 1);
    quiz.session_log = log_buffer.get();
    quiz.wake_event = plat::create_event();
    quiz.idle_event = plat::create_event();
    quiz.worker_ended = plat::create_event();
    plat::set_event(quiz.idle_event);

    // Class registration and tooltip creation happen once per process; every later SetUp reuses
    // test_app.
    static bool registered = false;
    if (!registered) {
        INITCOMMONCONTROLSEX controls = {sizeof controls, 0xC00};
        InitCommonControlsEx(&controls);
        test_app.instance = GetModuleHandleA(nullptr);
        test_app.tooltip_window = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT,
                                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                                  test_app.instance, nullptr);
        registered = register_main_class(test_app.instance, nullptr, nullptr);
        ASSERT_TRUE(registered);
    }
    shell.app = &test_app;
    shell.instance = test_app.instance;
    connect_quiz_view();
    main = create_main_window(test_app.instance);
    ASSERT_NE(main, nullptr);
    shell.main_window = main;
    show_ready();
    ShowWindow(main, SW_SHOW);
    pump();
}

// The worker is stopped first, while the window still exists to handle what the worker posts on
// its way out. Only then is the window destroyed and the queue drained.
void ShellTest::TearDown()
{
    stop_worker();
    if (IsWindow(main))
        DestroyWindow(main);
    pump();
    MSG quit;
    // Drops any leftover WM_QUIT, so the next test's pump cannot set quit_seen from this test.
    while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    shell.main_window = nullptr;
    if (shell.view_bitmap) {
        DeleteObject(shell.view_bitmap);
        shell.view_bitmap = nullptr;
    }
    close_store(&user_table);
    close_fact_log(&answer_log);
    plat::close_event(quiz.wake_event);
    plat::close_event(quiz.idle_event);
    plat::close_event(quiz.worker_ended);
    quiz.wake_event = quiz.idle_event = quiz.worker_ended = nullptr;
    program_folder[0] = data_folder[0] = 0;
}

// With ms 0 the do-while runs once: it handles whatever is queued and never sleeps. Otherwise it
// sleeps 10 ms between passes until ms have passed. The unsigned subtraction stays right across a
// tick-count wrap. WM_QUIT is only recorded, never dispatched.
void ShellTest::pump(DWORD ms)
{
    DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                quit_seen = true;
            else
                handle_message(&msg);
        }
        if (ms)
            Sleep(10);
    } while (GetTickCount() - start < ms);
}

namespace {
// Created in start_worker and signalled by run_worker once quiz_worker returns; stop_worker polls
// it.
HANDLE worker_done = nullptr;

void run_worker(void*)
{
    quiz_worker(nullptr);
    SetEvent(worker_done);
}
} // namespace

void ShellTest::start_worker()
{
    // Manual reset, so once signalled it stays signalled for every poll in stop_worker.
    worker_done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(plat::start_thread(run_worker, nullptr));
    worker_running_ = true;
    // A short pump gives the new thread time to reach its loop before the test goes on.
    pump(50);
}

void ShellTest::stop_worker()
{
    if (!worker_running_)
        return;
    // The quitting state plus a wake is what makes the worker leave. The loop below waits at most
    // 200 passes of about 10 ms each.
    quiz.quiz_state = state_quitting;
    plat::set_event(quiz.wake_event);
    // The worker posts WM_CLOSE and the destroy command on its way out; handle them.
    for (int i = 0; i < 200 && WaitForSingleObject(worker_done, 0) == WAIT_TIMEOUT; i++)
        pump(10);
    EXPECT_EQ(WaitForSingleObject(worker_done, 0), WAIT_OBJECT_0) << "the worker must end when quitting";
    CloseHandle(worker_done);
    worker_running_ = false;
    pump();
}

// A timer with no window fires from any loop that dispatches this thread's messages, including the
// modal loops of prompts and menus.
void ShellTest::later(DWORD delay_ms, std::function<void()> action)
{
    pending_action = std::move(action);
    SetTimer(nullptr, 0, delay_ms, run_pending);
}

// done() is checked before the first pump, so a condition that already holds returns true at once.
bool ShellTest::pump_until(const std::function<bool()>& done, DWORD timeout_ms)
{
    for (DWORD start = GetTickCount(); !done();) {
        if (GetTickCount() - start > timeout_ms)
            return false;
        pump(10);
    }
    return true;
}

HWND ShellTest::find_dialog(const char* title)
{
    // "#32770" is the standard dialog class, so only dialogs match.
    return find_top_window(GetCurrentProcessId(), "#32770", title);
}
