// The main window's commands: help, dialogs, exit, window states, users, modes and levels.
#include "app/shell.h"

#include "dialogs/dialogs.h"
#include "quiz/protocol.h"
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
    begin_quit();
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
    if (user_details_dialog_open() || !begin_user_details())
        return;
    run_user_details_dialog(window, shell.app);
    end_user_details();
}

} // namespace

void dispatch_command(HWND window, UINT, WPARAM wparam, LPARAM lparam)
{
    if (lparam != 0)
        return;
    uint32_t id = LOWORD(wparam);
    if (id >= command_first_level && id <= command_last_level) {
        choose_range(id - command_first_level);
    } else if (id >= command_first_mode && id <= command_last_mode) {
        choose_operation(id - command_first_mode);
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
        case command_edit_user: hand_over_request(request_edit_user); break;
        default: break;
        }
    }
}
