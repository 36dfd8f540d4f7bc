// The quiz's view of the main window: repaints, posted commands, and the dialogs the worker and the commands ask for.
#include "app/shell.h"

#include "dialogs/dialogs.h"
#include "quiz/protocol.h"
#include "quiz/quiz_state.h"
#include "report/session_end.h"

namespace {

constexpr char exit_question[] = "Are you sure that you want to exit Sumtrail?";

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
    void end_run() override { end_session(); }
    void run_results_dialog() override { ::run_results_dialog({shell.app}); }

    void run_user_details_dialog() override
    {
        ::run_user_details_dialog({shell.main_window, shell.app, &shell.user_details_open});
    }

    bool confirm_exit() override
    {
        // A second close while the question is on screen leaves the answer to the first.
        if (asking)
            return false;
        asking = true;
        uint32_t answer = ask_prompt(shell.main_window, prompt_request{11, exit_question, "Yes, close please",
                                                                       "No, keep running"},
                                     reinterpret_cast<LPARAM>(shell.app));
        asking = false;
        return answer == 1;
    }

    void keep_window_placement() override { store_window_placement(shell.main_window); }
    void close_dialogs() override { close_dialogs_for_exit(); }

    bool asking = false;
};

win32_quiz_view view;

} // namespace

void connect_quiz_view() { set_quiz_view(&view); }
