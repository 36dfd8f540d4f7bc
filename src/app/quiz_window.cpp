// The quiz worker's view of the main window, and the parking of the worker when the system session ends.
#include "app/shell.h"

#include "dialogs/dialogs.h"
#include "quiz/quiz_state.h"
#include "settings/settings_file.h"

namespace {

struct win32_quiz_view final : quiz_view {
    void repaint() override
    {
        if (shell.main_window)
            request_repaint(shell.main_window);
    }
    void post_close() override { PostMessageA(shell.main_window, WM_CLOSE, 0, 0); }
    void post_command(uint32_t id) override { PostMessageA(shell.main_window, WM_COMMAND, id, 0); }
    void run_results_dialog() override { ::run_results_dialog(shell.app); }
};

win32_quiz_view view;

// How long a session end waits for the worker to finish what it is doing.
constexpr uint32_t park_wait_ms = 3000;

} // namespace

void connect_quiz_view() { set_quiz_view(&view); }

void end_system_session(bool ending)
{
    // Park the worker as a hand-over does, so it is not scoring into the table while the table
    // is closed and saved. It may be busy with a dialog; then the save goes ahead regardless,
    // since neither dialog's worker side touches the table.
    bool parked = quiz.idle_event && plat::wait_event(quiz.idle_event, park_wait_ms);
    if (parked)
        plat::reset_event(quiz.idle_event);
    save_settings();
    if (ending)
        return; // the process ends now; the worker stays parked
    reopen_user_table();
    if (parked)
        plat::set_event(quiz.idle_event);
}
