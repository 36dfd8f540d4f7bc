// The User Details dialog (template 1022): a learner's name, notes and report, stepping through the learners, adding and deleting them.
#include "dialogs/dialogs.h"
#include "dialogs/user_dialog.h"

#include "quiz/quiz_state.h"
#include "report/levels.h"
#include "resource_ids.h"
#include "settings/settings_block.h"
#include "store/user_table.h"
#include "ui/accessible_names.h"

#include <cstring>

namespace {
constexpr int32_t no_user = -1;
constexpr size_t name_capacity = 60;  // names are stored cut to 59 characters
constexpr size_t notes_capacity = 300; // notes to 299

// Posted to the dialog after a pick from the user list: see show_stored_name.
constexpr UINT show_name_message = WM_APP + 1;

int32_t last_listed() { return static_cast<int32_t>(user_table.live_count) - 1; }

void save_user_edits(HWND dialog);
bool new_user(HWND dialog);
void fill_user_list(HWND dialog);
uint32_t show_user_report(HWND dialog, int32_t user);

// The list keeps a renamed learner's old text until it is rebuilt, and selecting an entry puts
// that text into the name field. The field is set to the stored name instead, or the old name
// would be stored back over the new one at the next step.
void show_stored_name(HWND dialog, int32_t user)
{
    if (read_field(&user_table, user, field_user_name) < 0)
        return;
    char shown[name_capacity + 4];
    control_text(dialog, IDC_USER_LIST, shown, sizeof shown);
    if (std::strcmp(shown, user_table.scratch_text) != 0)
        SetDlgItemTextA(dialog, IDC_USER_LIST, user_table.scratch_text);
}

void save_text(HWND dialog, int id, size_t capacity, uint32_t field)
{
    // The store takes the whole width of the field from scratch_text, not only the text.
    std::memset(user_table.scratch_text, 0, sizeof user_table.scratch_text);
    control_text(dialog, id, user_table.scratch_text, capacity);
    write_field(&user_table, quiz.dialog_mode, field);
}

// The request word is the protocol's: the command that opened User Details moves it on when the
// dialog has returned, and the worker itself moves on from the Results dialog once its new run
// is in place.
void close_user_dialog(HWND dialog) { EndDialog(dialog, 0); }

void step_to(HWND dialog, int32_t user)
{
    save_user_edits(dialog);
    quiz.dialog_mode = user;
    show_user_report(dialog, user);
}

void pick_listed_user(HWND dialog)
{
    auto picked = static_cast<int32_t>(SendDlgItemMessageA(dialog, IDC_USER_LIST, CB_GETCURSEL, 0, 0));
    if (picked < 0)
        return;
    step_to(dialog, picked);
    // The list writes the entry's text into the name field only after this notification.
    PostMessageA(dialog, show_name_message, 0, 0);
}

void relist_and_show(HWND dialog)
{
    SendDlgItemMessageA(dialog, IDC_USER_LIST, CB_RESETCONTENT, 0, 0);
    fill_user_list(dialog);
    show_user_report(dialog, quiz.dialog_mode);
}

bool confirm_delete(HWND dialog)
{
    prompt_request question = {11, "Delete this user? This cannot be undone.", "Yes, delete user",
                               "No, do not delete"};
    return ask_prompt(dialog, question, reinterpret_cast<LPARAM>(app_record_of(dialog))) == 1;
}

void delete_shown_user(HWND dialog)
{
    // The last learner stays, so that answers always have a learner to be scored for.
    if (user_table.live_count <= 1 || !confirm_delete(dialog))
        return;
    auto current = static_cast<int32_t>(settings.current_user);
    delete_user(&user_table, quiz.dialog_mode, &current);
    settings.current_user = static_cast<uint32_t>(current);
    // The records after the deleted one have moved down.
    int32_t last = last_listed();
    if (quiz.dialog_mode > last)
        quiz.dialog_mode = last;
    relist_and_show(dialog);
}

void add_and_show_user(HWND dialog)
{
    save_user_edits(dialog);
    if (!new_user(dialog))
        return;
    fill_user_list(dialog);
    show_user_report(dialog, quiz.dialog_mode);
}

void on_command_without_user(HWND dialog, WORD id)
{
    if (id == IDOK || id == IDCANCEL)
        close_user_dialog(dialog);
}

// The report box would take its name from the level line above it, and the name box (with the
// edit field inside it, which takes the focus) from the "User:" label.
void name_user_controls(HWND dialog)
{
    HWND names = GetDlgItem(dialog, IDC_USER_LIST);
    name_for_screen_readers(names, "Name");
    COMBOBOXINFO box = {};
    box.cbSize = sizeof box;
    if (GetComboBoxInfo(names, &box))
        name_for_screen_readers(box.hwndItem, "Name");
    name_for_screen_readers(GetDlgItem(dialog, IDC_REPORT), "Report");
    name_for_screen_readers(GetDlgItem(dialog, IDC_NOTES), "Notes");
}

void init_user_dialog(HWND dialog)
{
    add_user_tooltips(dialog, app_record_of(dialog));
    name_user_controls(dialog);
    if (quiz.dialog_mode == dialog_new_user)
        new_user(dialog);
    fill_user_list(dialog);
    // A learner that could not be added (the mode is still -2), or a record that holds no
    // learner, leaves the dialog with none: only OK and Cancel act, and nothing is stored.
    if (!is_live(&user_table, quiz.dialog_mode)) {
        quiz.dialog_mode = no_user;
        return;
    }
    show_user_report(dialog, quiz.dialog_mode);
}

void user_dialog_command(HWND dialog, WPARAM wparam)
{
    switch (LOWORD(wparam)) {
    case IDOK:
        save_user_edits(dialog);
        close_user_dialog(dialog);
        break;
    case IDCANCEL:
        close_user_dialog(dialog);
        break;
    case IDC_USER_LIST:
        if (HIWORD(wparam) == CBN_SELCHANGE)
            pick_listed_user(dialog);
        break;
    case IDC_NEXT_USER:
        if (quiz.dialog_mode < last_listed())
            step_to(dialog, quiz.dialog_mode + 1);
        break;
    case IDC_PREVIOUS_USER:
        if (quiz.dialog_mode > 0)
            step_to(dialog, quiz.dialog_mode - 1);
        break;
    case IDC_NEW_USER:
        add_and_show_user(dialog);
        break;
    case IDC_DELETE_USER:
        delete_shown_user(dialog);
        break;
    default:
        break;
    }
}

void save_user_edits(HWND dialog)
{
    save_text(dialog, IDC_USER_LIST, name_capacity, field_user_name);
    save_text(dialog, IDC_NOTES, notes_capacity, field_user_notes);
}

bool new_user(HWND dialog)
{
    auto current = static_cast<int32_t>(settings.current_user);
    int32_t added = add_new_user(&user_table, &current);
    if (added < 0)
        return false;
    settings.current_user = static_cast<uint32_t>(current);
    quiz.dialog_mode = added;
    SendDlgItemMessageA(dialog, IDC_USER_LIST, CB_RESETCONTENT, 0, 0);
    return true;
}

void fill_user_list(HWND dialog)
{
    // The names go straight into the drop-down's own list, where the box would pass them on to.
    // Through the box (and the tooltip's hook on it) each name cost several times as much, and
    // a school's thousands of names took a noticeable while.
    COMBOBOXINFO box = {};
    box.cbSize = sizeof box;
    HWND list = GetComboBoxInfo(GetDlgItem(dialog, IDC_USER_LIST), &box) ? box.hwndList : nullptr;
    if (!list)
        return;
    SendMessageA(list, LB_INITSTORAGE, user_table.live_count, user_table.live_count * name_capacity);
    WPARAM position = 0;
    for (int32_t r = find_by_status(&user_table, status_live, 0); r >= 0;) {
        if (read_field(&user_table, r, field_user_name) < 0)
            user_table.scratch_text[0] = 0;
        SendMessageA(list, LB_INSERTSTRING, position++, reinterpret_cast<LPARAM>(user_table.scratch_text));
        int32_t next = next_live(&user_table, r);
        if (next == r)
            break;
        r = next;
    }
}

uint32_t show_user_report(HWND dialog, int32_t user)
{
    SendDlgItemMessageA(dialog, IDC_USER_LIST, CB_SETCURSEL, static_cast<WPARAM>(user), 0);
    show_stored_name(dialog, user);
    uint32_t total = build_report(dialog, user);
    char level[64];
    level_grade_text(level, total);
    SetDlgItemTextA(dialog, IDC_LEVEL_LINE, level);
    if (read_field(&user_table, user, field_user_notes) < 0)
        user_table.scratch_text[0] = 0;
    SetDlgItemTextA(dialog, IDC_NOTES, user_table.scratch_text);
    return total;
}
} // namespace

INT_PTR user_details_message(HWND dialog, UINT message, WPARAM wparam)
{
    switch (message) {
    case WM_INITDIALOG:
        init_user_dialog(dialog);
        return TRUE;
    case WM_COMMAND:
        if (quiz.dialog_mode < 0)
            on_command_without_user(dialog, LOWORD(wparam));
        else
            user_dialog_command(dialog, wparam);
        return TRUE;
    case show_name_message:
        if (quiz.dialog_mode >= 0)
            show_stored_name(dialog, quiz.dialog_mode);
        return TRUE;
    case close_for_exit_message: // as Cancel and Esc: what is only typed is not stored
        close_user_dialog(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

bool run_user_details_dialog(const user_details_request& request)
{
    if (*request.open)
        return false;
    *request.open = true;
    DialogBoxParamA(resource_module(), MAKEINTRESOURCEA(IDD_USER_DETAILS), request.owner, user_dialog_proc,
                    reinterpret_cast<LPARAM>(request.app));
    *request.open = false;
    return true;
}
