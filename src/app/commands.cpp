// The main window's commands: help, dialogs, exit, window states, users, modes and levels.
#include "app/shell.h"

#include "dialogs/dialogs.h"
#include "ui/shell_open.h"
#include "quiz/commands.h"
#include "quiz/quiz_state.h"
#include "quiz/session.h"
#include "settings/settings_block.h"

namespace {

// Flips settings.translucent between 0 and 1, applying the stored window_alpha when turning on;
// turning off writes an extended style of 0.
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
    // The stored flag is flipped first and then applied, so the window and settings.always_on_top
    // stay in step.
    settings.always_on_top = settings.always_on_top == 0 ? 1 : 0;
    set_topmost(window, settings.always_on_top);
}

} // namespace

void dispatch_command(HWND window, UINT, WPARAM wparam, LPARAM lparam)
{
    // A nonzero lparam marks a control notification; only menu and accelerator commands are
    // handled.
    if (lparam != 0)
        return;
    uint32_t id = LOWORD(wparam);
    // Ranges are tested before the switch, and an id inside one is passed on as its offset from
    // the range start, so command_first_mode + 2 chooses operation 2.
    if (id >= command_first_level && id <= command_last_level) {
        choose_range(id - command_first_level);
    } else if (id >= command_first_mode && id <= command_last_mode) {
        choose_operation(id - command_first_mode);
    } else if (id >= command_first_user && id <= command_last_user) {
        choose_user(id - command_first_user);
    } else {
        switch (id) {
        case command_help: open_read_me(); break;
        case command_options: run_options_dialog({window, shell.app, &shell.options_open}); break;
        case command_exit: exit_command(); break;
        case command_about: run_about_dialog({window, shell.app, &shell.about_open}); break;
        case command_destroy_window:
            // IsWindow keeps DestroyWindow from being called on a window that no longer exists.
            if (IsWindow(window))
                DestroyWindow(window);
            break;
        case command_transparent: toggle_translucent(window); break;
        case command_on_top: toggle_on_top(window); break;
        case command_add_user: add_user_command(); break;
        case command_user_details: user_details_command(); break;
        case command_edit_user: edit_user_command(); break;
        default: break;
        }
    }
}
