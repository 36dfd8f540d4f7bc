// The main window's commands: help, dialogs, exit, window states, users, modes and levels.
#include "app/shell.h"

#include "dialogs/dialogs.h"
#include "quiz/answer_entry.h"
#include "quiz/quiz_state.h"
#include "quiz/session.h"
#include "settings/settings_block.h"
#include "store/user_table.h"

namespace {

constexpr char exit_question[] = "Are you sure that you want to exit Sumtrail?";

void exit_program(HWND window)
{
    if (quiz.quiz_state.load() == state_quitting) {
        PostMessageA(window, WM_COMMAND, command_destroy_window, 0);
        return;
    }
    if (settings.confirm_quit != 0) {
        prompt_kind = 11;
        prompt_message = exit_question;
        prompt_first_caption = "Yes, close please";
        prompt_second_caption = "No, keep running";
        if (ask_prompt(window, reinterpret_cast<LPARAM>(shell.app)) != 1)
            return;
    }
    store_window_placement(window);
    plat::set_event(quiz.wake_event);
    quiz.quiz_state.store(state_quitting);
}

void toggle_translucent(HWND window)
{
    if (settings.translucent == 0) {
        make_translucent(window, static_cast<BYTE>(settings.window_alpha));
        settings.translucent = 1;
    } else {
        SetWindowLongA(window, GWL_EXSTYLE, 0);
        settings.translucent = 0;
    }
}

void toggle_on_top(HWND window)
{
    settings.always_on_top = settings.always_on_top == 0 ? 1 : 0;
    set_topmost(window, settings.always_on_top);
}

// The worker asks for the User Details dialog with this command while it holds request 3 or 5;
// it may ask more than once before the dialog opens, and a stale request must not open a second
// dialog or one the worker is not parked for.
void user_details(HWND window)
{
    uint32_t pending = quiz.worker_request.load();
    if (user_details_dialog_open() || (pending != request_edit_user && pending != request_add_user))
        return;
    quiz.worker_request.store(request_dialog_open);
    run_user_details_dialog(window, shell.app);
    quiz.worker_request.store(request_users_changed);
    plat::set_event(quiz.wake_event);
}

void choose_user(uint32_t n)
{
    // Only users the menu lists (the live records, packed from 0) can be chosen.
    if (n >= user_table.live_count)
        return;
    settings.current_user = n;
    load_user_scores();
    show_ready();
}

} // namespace

void dispatch_command(HWND window, UINT, WPARAM wparam, LPARAM lparam)
{
    if (lparam != 0)
        return;
    uint32_t id = LOWORD(wparam);
    if (id >= command_first_level && id <= command_last_level) {
        settings.range_index = id - command_first_level;
        show_ready();
    } else if (id >= command_first_mode && id <= command_last_mode) {
        settings.operation = id - command_first_mode;
        show_ready();
    } else if (id >= command_first_user && id <= command_last_user) {
        choose_user(id - command_first_user);
    } else {
        switch (id) {
        case command_help: open_read_me(); break;
        case command_options: run_options_dialog(window, shell.app); break;
        case command_exit: exit_program(window); break;
        case command_about: run_about_dialog(window, shell.app); break;
        case command_destroy_window:
            if (IsWindow(window))
                DestroyWindow(window);
            break;
        case command_transparent: toggle_translucent(window); break;
        case command_on_top: toggle_on_top(window); break;
        case command_add_user: hand_over_request(request_add_user); break;
        case command_user_details: user_details(window); break;
        case command_edit_user: hand_over_request(request_edit_user, true); break;
        default: break;
        }
    }
}
