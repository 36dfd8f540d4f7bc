// The Options dialog (template 1021): division symbol, advance, automatic end, transparency and exit confirmation.
#include "dialogs/dialogs.h"

#include "quiz/commands.h"
#include "resource_ids.h"
#include "settings/settings_block.h"
#include "ui/accessible_names.h"
#include "ui/shell_open.h"
#include "ui/tooltip.h"

#include <commctrl.h>

namespace {
uint32_t* open_flag; // options_open, the shell's, while the dialog runs

struct option_list {
    int id;
    uint32_t options_choice::*field;
    uint32_t default_entry; // shown for a value with no entry, as a damaged settings file may hold
    const char* const* entries;
    uint32_t entry_count;
};

const char* const division_entries[] = {" : ", " / "};
const char* const advance_entries[] = {"Manual Advance", "Auto Advance"};
const char* const auto_end_entries[] = {"Don't Auto-End", "End after 10 questions", "End after 20 questions",
                                        "End after 50 questions", "End after 100 questions"};

const option_list option_lists[] = {
    {IDC_DIVISION_LIST, &options_choice::division_symbol, 0, division_entries, 2},
    {IDC_ADVANCE_LIST, &options_choice::advance_mode, 0, advance_entries, 2},
    {IDC_AUTO_END_LIST, &options_choice::auto_end, 1, auto_end_entries, 5},
};

constexpr uint32_t transparency_limit = 100;

// What the dialog shows and stores, as the settings hold it now.
options_choice settings_shown()
{
    return {settings.confirm_quit, settings.advance_mode, settings.auto_end, settings.division_symbol,
            settings.window_alpha};
}

void load_list(HWND dialog, const option_list& list, const options_choice& shown)
{
    for (uint32_t i = 0; i < list.entry_count; i++)
        SendDlgItemMessageA(dialog, list.id, CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(list.entries[i]));
    uint32_t value = shown.*list.field;
    SendDlgItemMessageA(dialog, list.id, CB_SETCURSEL, value < list.entry_count ? value : list.default_entry, 0);
}

void store_list(HWND dialog, const option_list& list, options_choice* chosen)
{
    LRESULT selected = SendDlgItemMessageA(dialog, list.id, CB_GETCURSEL, 0, 0);
    if (selected >= 0 && static_cast<uint32_t>(selected) < list.entry_count)
        chosen->*list.field = static_cast<uint32_t>(selected);
}

// The box read as an unsigned number: empty text, or text with anything but digits, reads as
// 0. Large numbers stop growing at the limit, which stores the same as anything above it.
uint32_t typed_transparency(HWND dialog)
{
    char text[64];
    control_text(dialog, IDC_TRANSPARENCY, text, sizeof text);
    uint32_t v = 0;
    for (const char* c = text; *c; c++) {
        if (*c < '0' || *c > '9')
            return 0;
        v = v * 10 + static_cast<uint32_t>(*c - '0');
        if (v > transparency_limit)
            v = transparency_limit;
    }
    return v;
}


uint32_t transparency_of(uint32_t window_alpha) { return 100 - window_alpha * 100 / 255; }

uint32_t alpha_of(uint32_t transparency)
{
    if (transparency >= transparency_limit)
        return 5;
    if (transparency == 0)
        return 255;
    return (101 - transparency) * 255 / 100;
}

void close_options(HWND dialog)
{
    *open_flag = 0;
    EndDialog(dialog, 0);
}

void load_options(HWND dialog)
{
    CheckDlgButton(dialog, IDC_CONFIRM_QUIT, settings.confirm_quit == 1 ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(dialog, IDC_TRANSPARENCY, transparency_of(settings.window_alpha), FALSE);
    options_choice shown = settings_shown();
    for (const option_list& list : option_lists)
        load_list(dialog, list, shown);
}

void store_shown_options(HWND dialog)
{
    options_choice chosen = settings_shown();
    chosen.confirm_quit = IsDlgButtonChecked(dialog, IDC_CONFIRM_QUIT) == BST_CHECKED ? 1 : 0;
    for (const option_list& list : option_lists)
        store_list(dialog, list, &chosen);
    chosen.window_alpha = alpha_of(typed_transparency(dialog));
    store_options(chosen);
}

void add_options_tooltips(HWND dialog)
{
    const app_record* app = app_record_of(dialog);
    add_tooltip(dialog, app, IDC_HELP_BUTTON, "Shows the ReadMe");
    add_tooltip(dialog, app, IDC_CONFIRM_QUIT, "Confirm exit order prior to closing Sumtrail");
    add_tooltip(dialog, app, IDC_TRANSPARENCY,
                "Sumtrail transparency percentage (Will not change until 'Transparent' is toggled)");
    add_tooltip(dialog, app, IDC_DIVISION_LIST, "Selects the type of problems");
    add_tooltip(dialog, app, IDC_ADVANCE_LIST, "Makes the next problem be either shown automatically or after a prompt");
    SendDlgItemMessageA(dialog, IDC_TRANSPARENCY_ARROWS, UDM_SETRANGE32, 0, transparency_limit);
}

// The two lists and the transparency arrows have no label of their own before them.
void name_options_controls(HWND dialog)
{
    name_for_screen_readers(GetDlgItem(dialog, IDC_DIVISION_LIST), "Division symbol");
    name_for_screen_readers(GetDlgItem(dialog, IDC_ADVANCE_LIST), "Advance");
    name_for_screen_readers(GetDlgItem(dialog, IDC_AUTO_END_LIST), "Auto end");
    name_for_screen_readers(GetDlgItem(dialog, IDC_TRANSPARENCY), "Transparency percentage");
    name_for_screen_readers(GetDlgItem(dialog, IDC_TRANSPARENCY_ARROWS), "Transparency percentage arrows");
}

void on_options_command(HWND dialog, WORD id)
{
    if (id == IDC_HELP_BUTTON) {
        open_read_me();
    } else if (id == IDOK) {
        store_shown_options(dialog);
        close_options(dialog);
    }
    // Everything else, Esc's IDCANCEL too, is ignored: the dialog closes only through "OK".
}
INT_PTR CALLBACK options_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        *open_flag = 1;
        keep_app_record(dialog, lparam);
        load_options(dialog);
        add_options_tooltips(dialog);
        name_options_controls(dialog);
        return TRUE;
    case WM_COMMAND:
        on_options_command(dialog, LOWORD(wparam));
        return TRUE;
    case close_for_exit_message: // the exit drops what is only shown
        close_options(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void run_options_dialog(const options_request& request)
{
    if (*request.open)
        return;
    open_flag = request.open;
    DialogBoxParamA(resource_module(), MAKEINTRESOURCEA(IDD_OPTIONS), request.owner, options_dialog_proc,
                    reinterpret_cast<LPARAM>(request.app));
}
