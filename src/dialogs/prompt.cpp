// The program's own two-button question box: template 1601, its fonts, and the request and answer variables.
#include "dialogs/dialogs.h"

#include "resource_ids.h"
#include "ui/accessible_names.h"

const char* prompt_message;
const char* prompt_first_caption;
const char* prompt_second_caption;
uint32_t prompt_kind;
uint32_t prompt_result;

namespace {
constexpr uint32_t small_font_kinds = 10;

HFONT large_prompt_font;
HFONT small_prompt_font;
bool prompt_answered; // set by an answer, so that ask_prompt can tell a prompt never answered

// Arial at the given height with the light weight 50 the prompt's large buttons are drawn in.
HFONT create_prompt_font(int height)
{
    return CreateFontA(height, 0, 0, 0, 50, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
}

void set_control_font(HWND dialog, int id, HFONT font)
{
    SendDlgItemMessageA(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void init_prompt(HWND dialog)
{
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetDlgItemTextA(dialog, IDC_PROMPT_MESSAGE, prompt_message);
    SetDlgItemTextA(dialog, IDOK, prompt_first_caption);
    SetDlgItemTextA(dialog, IDCANCEL, prompt_second_caption);
    // Read aloud as it opens: an alert whose description is the question.
    name_for_screen_readers(dialog, nullptr, prompt_message);
    NotifyWinEvent(EVENT_SYSTEM_ALERT, dialog, OBJID_CLIENT, CHILDID_SELF);
    large_prompt_font = create_prompt_font(20);
    small_prompt_font = create_prompt_font(16);
    set_control_font(dialog, IDOK, large_prompt_font);
    set_control_font(dialog, IDCANCEL, large_prompt_font);
    if (prompt_kind >= small_font_kinds) {
        prompt_kind -= small_font_kinds;
        set_control_font(dialog, IDC_PROMPT_MESSAGE, small_prompt_font);
    } else {
        set_control_font(dialog, IDC_PROMPT_MESSAGE, large_prompt_font);
    }
}

void answer_prompt(HWND dialog, WORD id)
{
    if (id != IDOK && id != IDCANCEL)
        return;
    prompt_result = id == IDOK ? 1 : 2;
    prompt_answered = true;
    // The dialog is hidden before its fonts go, so no control paints with a deleted font.
    EndDialog(dialog, 0);
    end_prompt();
}

void delete_font(HFONT& font)
{
    if (font)
        DeleteObject(font);
    font = nullptr;
}

INT_PTR CALLBACK prompt_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        init_prompt(dialog);
        return TRUE;
    case WM_COMMAND:
        answer_prompt(dialog, LOWORD(wparam));
        return TRUE;
    case close_for_exit_message:
        answer_prompt(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

uint32_t show_prompt(HWND owner, LPARAM creation_parameter)
{
    prompt_answered = false;
    DialogBoxParamA(resource_module(), MAKEINTRESOURCEA(IDD_PROMPT), owner, prompt_dialog_proc, creation_parameter);
    if (!prompt_answered) {
        prompt_result = 2;
        end_prompt();
        return 0;
    }
    return prompt_result;
}
} // namespace

void end_prompt()
{
    prompt_kind = 0;
    prompt_message = nullptr;
    prompt_first_caption = nullptr;
    prompt_second_caption = nullptr;
    delete_font(large_prompt_font);
    delete_font(small_prompt_font);
}

uint32_t ask_prompt(HWND owner, const prompt_request& request, LPARAM creation_parameter)
{
    prompt_kind = request.kind;
    prompt_message = request.message;
    prompt_first_caption = request.first_caption;
    prompt_second_caption = request.second_caption;
    return show_prompt(owner, creation_parameter);
}

