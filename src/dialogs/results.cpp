// The Results dialog (template 1046): the run's log, on the quiz worker's thread, until OK or Esc.
#include "dialogs/dialogs.h"
#include "dialogs/user_dialog.h"

#include "quiz/protocol.h"
#include "quiz/quiz_state.h"
#include "resource_ids.h"
#include "settings/settings_block.h"
#include "ui/tooltip.h"

namespace {
// The Results dialog runs on the quiz worker's thread and has no owner.
void init_results(HWND dialog)
{
    // Its tips need a tooltip window on this thread; the shared one is the interface thread's.
    if (const app_record* shared = app_record_of(dialog)) {
        app_record own = *shared;
        own.tooltip_window = create_dialog_tooltip_window(dialog, shared->instance);
        add_user_tooltips(dialog, &own);
    }
    // Without an owner it would open under a main window that is kept on top.
    if (settings.always_on_top == 1)
        set_topmost(dialog, 1);
    SetDlgItemTextA(dialog, IDC_RESULTS_TEXT, quiz.session_log ? quiz.session_log : "");
    // Focused here rather than by the dialog manager, which would select the whole log.
    SetFocus(GetDlgItem(dialog, IDC_RESULTS_TEXT));
    // An exit confirmed while this dialog was being made has missed it: it goes by itself. The
    // exit makes 666 before it looks for this window, so one of the two always sees the other.
    set_results_window(dialog);
    if (quitting())
        PostMessageA(dialog, close_for_exit_message, 0, 0);
}
} // namespace

INT_PTR results_message(HWND dialog, UINT message, WPARAM wparam)
{
    switch (message) {
    case WM_INITDIALOG:
        init_results(dialog);
        return FALSE; // the results box has the focus already
    case WM_COMMAND:
        // The request word is the worker's: it moves on once its new run is in place.
        if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)
            EndDialog(dialog, 0);
        return TRUE;
    case close_for_exit_message: // the exit closes it as Esc would
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

void run_results_dialog(const results_request& request)
{
    quiz.dialog_mode = dialog_results;
    DialogBoxParamA(resource_module(), MAKEINTRESOURCEA(IDD_RESULTS), nullptr, user_dialog_proc,
                    reinterpret_cast<LPARAM>(request.app));
    set_results_window(nullptr);
}
