// The quiz worker's view of the main window, and what a system session end does.
#include "app/shell.h"

#include "dialogs/dialogs.h"
#include "quiz/protocol.h"
#include "quiz/quiz_state.h"

namespace {

struct win32_quiz_view final : quiz_view {
    // The frame is compared with the one on the window by the interface thread, which owns the
    // texts it reads there; the worker's request reaches it as a posted message.
    void repaint() override
    {
        if (!shell.main_window)
            return;
        if (GetWindowThreadProcessId(shell.main_window, nullptr) == GetCurrentThreadId())
            request_repaint(shell.main_window);
        else
            PostMessageA(shell.main_window, repaint_message, 0, 0);
    }
    void post_close() override { PostMessageA(shell.main_window, WM_CLOSE, 0, 0); }
    void post_command(uint32_t id) override { PostMessageA(shell.main_window, WM_COMMAND, id, 0); }
    void run_results_dialog() override { ::run_results_dialog(shell.app); }
};

win32_quiz_view view;

} // namespace

void connect_quiz_view() { set_quiz_view(&view); }

void end_system_session(bool ending) { save_for_session_end(ending); }
