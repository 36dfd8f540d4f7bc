// What the User Details and Results dialogs share: their one procedure, which branches once on the mode, the report box and the learner's tooltips.
#include "dialogs/user_dialog.h"

#include "quiz/quiz_state.h"
#include "report/report_text.h"
#include "resource_ids.h"
#include "ui/tooltip.h"

void add_user_tooltips(HWND dialog, const app_record* app)
{
    add_tooltip(dialog, app, IDC_NEXT_USER, "Show the next user");
    add_tooltip(dialog, app, IDC_PREVIOUS_USER, "Show the previous user");
    add_tooltip(dialog, app, IDC_USER_LIST, "The user's name");
    add_tooltip(dialog, app, IDC_DELETE_USER, "Delete this user (This cannot be undone)");
    add_tooltip(dialog, app, IDC_NEW_USER, "Add a new user");
    add_tooltip(dialog, app, IDC_NOTES, "Notes about this user");
}

uint32_t build_report(HWND dialog, int32_t user)
{
    char report[report_text_size];
    uint32_t total = build_report_text(user, report, sizeof report);
    SetDlgItemTextA(dialog, IDC_REPORT, report);
    return total;
}

INT_PTR CALLBACK user_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_INITDIALOG)
        keep_app_record(dialog, lparam);
    if (quiz.dialog_mode == dialog_results)
        return results_message(dialog, message, wparam);
    return user_details_message(dialog, message, wparam);
}
