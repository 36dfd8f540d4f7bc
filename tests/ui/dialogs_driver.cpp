// Driving the program's modal dialogs from inside their own message loops, and reading what they show.
#include "ui/dialogs_driver.h"

#include <algorithm>

namespace {
// Each tick plays at most one step. SetTimer with no window delivers WM_TIMER through the thread's
// queue, so ticks arrive only while a message loop on this thread dispatches, such as the dialog's
// modal loop.
constexpr UINT tick_ms = 15;
constexpr int tick_limit = 2000; // about half a minute: a script that hangs still ends

// The state of one run_modal call. It lives on run_modal's stack, and the hook and the timer
// callback reach it only through running.
struct script_state {
    std::vector<dialog_step> steps;
    size_t next = 0;
    int ticks = 0;
    std::vector<HWND> open_dialogs; // in the order they were initialised
    modal_run result;
};

// The innermost run in progress, or null. run_modal saves the outer value and restores it, so a
// run started from inside another run's step hands control back to the outer script.
script_state* running;
HHOOK init_hook;

// A WH_CALLWNDPROCRET hook sees a message after the window procedure has handled it, so each
// dialog recorded here has finished WM_INITDIALOG. Nested prompts go into the same list and are
// counted too.
LRESULT CALLBACK watch_dialogs(int code, WPARAM wparam, LPARAM lparam)
{
    auto* call = reinterpret_cast<CWPRETSTRUCT*>(lparam);
    if (code == HC_ACTION && running && call->message == WM_INITDIALOG) {
        running->open_dialogs.push_back(call->hwnd);
        running->result.dialogs++;
    }
    return CallNextHookEx(init_hook, code, wparam, lparam);
}

// Pops ended dialogs off the back: with [details, prompt], once the prompt is destroyed the
// details dialog is on top again. A dead entry under a live one stays until it reaches the back.
HWND top_dialog(script_state& s)
{
    while (!s.open_dialogs.empty() && !IsWindow(s.open_dialogs.back()))
        s.open_dialogs.pop_back();
    return s.open_dialogs.empty() ? nullptr : s.open_dialogs.back();
}

// Ends dialogs newest first. EndDialog only marks a dialog as ended, and its modal loop returns
// once control gets back to it.
void end_all(script_state& s)
{
    for (auto d = s.open_dialogs.rbegin(); d != s.open_dialogs.rend(); ++d)
        if (IsWindow(*d))
            EndDialog(*d, 0);
}

void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (!running)
        return;
    script_state& s = *running;
    HWND dialog = top_dialog(s);
    // Ticks are counted before any dialog exists and inside a step's nested loop too, so the limit
    // also ends a run whose dialog never closes. It then ends every recorded dialog, nested ones
    // included.
    if (++s.ticks > tick_limit) {
        s.result.left_open = true;
        end_all(s);
        return;
    }
    if (!dialog)
        return;
    if (s.next < s.steps.size()) {
        // Counted before it runs: a step may open a nested modal loop in which later ticks run.
        size_t i = s.next++;
        s.steps[i](dialog);
        return;
    }
    // The steps are used up and a dialog is still on top, so the run counts as left open and the
    // dialog is closed here.
    s.result.left_open = true;
    end_all(s);
}
} // namespace

// The state and the hook are set before open, so the dialog's WM_INITDIALOG is seen. open blocks
// in the modal loop that dispatches the ticks, and the timer, the hook and running are undone only
// after it returns.
modal_run run_modal(const std::function<void()>& open, std::vector<dialog_step> steps)
{
    script_state state;
    state.steps = std::move(steps);
    script_state* outer = running;
    running = &state;
    init_hook = SetWindowsHookExA(WH_CALLWNDPROCRET, watch_dialogs, nullptr, GetCurrentThreadId());
    UINT_PTR timer = SetTimer(nullptr, 0, tick_ms, tick);
    open();
    KillTimer(nullptr, timer);
    UnhookWindowsHookEx(init_hook);
    running = outer;
    return state.result;
}

// Posted, not sent, so the modal loop handles the command after the step returns, and a click that
// opens a nested dialog does not block the step. lParam carries the button's handle, as a real
// BN_CLICKED does.
void click(HWND dialog, int id)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void press_key(HWND dialog, UINT virtual_key)
{
    HWND target = GetFocus();
    // With the focus outside this dialog, or nowhere on this thread, the key goes to the dialog
    // itself.
    if (!target || (target != dialog && !IsChild(dialog, target)))
        target = dialog;
    PostMessageA(target, WM_KEYDOWN, virtual_key, 1);
    // 1 is a repeat count of one; 0xC0000001 adds the previous-state and transition bits that a
    // key release carries.
    PostMessageA(target, WM_KEYUP, virtual_key, 0xC0000001);
}

std::string text_of(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    // One extra char holds the terminator. A missing or empty control gives length 0 and so an
    // empty string.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

void set_text(HWND dialog, int id, const std::string& text) { SetDlgItemTextA(dialog, id, text.c_str()); }

std::vector<std::string> list_entries(HWND dialog, int id)
{
    std::vector<std::string> entries;
    auto count = SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; i++) {
        std::string entry(static_cast<size_t>(SendDlgItemMessageA(dialog, id, CB_GETLBTEXTLEN, i, 0)) + 1, '\0');
        SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry.data()));
        entry.resize(entry.size() - 1);
        entries.push_back(entry);
    }
    return entries;
}

std::string selected_entry(HWND dialog, int id)
{
    auto selected = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
    if (selected < 0)
        return "(none)";
    return list_entries(dialog, id).at(static_cast<size_t>(selected));
}

void pick_entry(HWND dialog, int id, int index)
{
    // Through the list part of the box, as a pick does: the box tells its dialog of the change
    // first and only then writes the entry into its edit field.
    HWND box = GetDlgItem(dialog, id);
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    GetComboBoxInfo(box, &info);
    // LB_SETCURSEL on the list sends no notice, so the next call sends LBN_SELCHANGE to the box as
    // its list would, with the list's own control ID and handle.
    SendMessageA(info.hwndList, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(info.hwndList), LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(info.hwndList));
}

std::string tooltip_text(HWND tooltip_window, HWND control)
{
    // The wide request: the narrow one gives no more than 80 characters back.
    wchar_t text[1024] = L"";
    TTTOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = control;
    // A tool registered with TTF_IDISHWND is keyed by the control's handle, so the handle serves
    // as both hwnd and uId.
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    if (!control || !SendMessageW(tooltip_window, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)))
        return "";
    if ((tool.uFlags & (TTF_IDISHWND | TTF_SUBCLASS)) != (TTF_IDISHWND | TTF_SUBCLASS))
        return "(tool without TTF_IDISHWND | TTF_SUBCLASS)";
    tool.lpszText = text;
    SendMessageW(tooltip_window, TTM_GETTEXTW, sizeof text / sizeof text[0], reinterpret_cast<LPARAM>(&tool));
    char narrow[1024] = "";
    // -1 converts up to and including the terminator, into at most 1024 bytes in the ANSI code
    // page.
    WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
    return narrow;
}

namespace {
bool is_tooltip_window(HWND window)
{
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    return lstrcmpiA(name, TOOLTIPS_CLASSA) == 0;
}

struct tool_search {
    HWND control;
    HWND found;
};

BOOL CALLBACK find_tool_holder(HWND window, LPARAM search)
{
    auto* s = reinterpret_cast<tool_search*>(search);
    TTTOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = s->control;
    tool.uId = reinterpret_cast<UINT_PTR>(s->control);
    if (is_tooltip_window(window) && SendMessageW(window, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool))) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}
} // namespace

HWND tooltip_window_of(HWND control)
{
    tool_search search = {control, nullptr};
    // EnumThreadWindows visits the thread's non-child windows, where popup tooltip windows are. A
    // null control skips the search and gives nullptr.
    if (control)
        EnumThreadWindows(GetWindowThreadProcessId(control, nullptr), find_tool_holder,
                          reinterpret_cast<LPARAM>(&search));
    return search.found;
}

LOGFONTA font_of(HWND control)
{
    LOGFONTA font = {};
    auto handle = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    if (handle)
        GetObjectA(handle, sizeof font, &font);
    return font;
}
