// Tooltips for dialog controls, kept by the one tooltip window the program creates at start-up, or by a dialog's own.
#include "ui/tooltip.h"

#include <commctrl.h>

#include <cstddef>

// The 44-byte form of the tool description (up to the application value), which every tooltip
// control from common controls 4.70 on takes.
static_assert(offsetof(TTTOOLINFOA, lParam) + sizeof(LPARAM) == 44);

namespace {
// The shared tooltip window belongs to the interface thread; a dialog on another thread that
// used it would wait for that thread to answer. The wait is bounded, so that no dialog is held up
// by a thread that is busy; the tool is then simply not added.
constexpr UINT tooltip_wait_ms = 1000;

bool send_to_tooltip(HWND tooltip_window, UINT message, TTTOOLINFOA* tool)
{
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutA(tooltip_window, message, 0, reinterpret_cast<LPARAM>(tool), SMTO_NORMAL,
                               tooltip_wait_ms, &ignored) != 0;
}
} // namespace

void add_tooltip(HWND dialog, const app_record* app, int id, const char* text)
{
    HWND control = GetDlgItem(dialog, id);
    if (!app || !app->tooltip_window || !control)
        return;
    TTTOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = control;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.hinst = app->instance;
    tool.lpszText = const_cast<char*>(text);
    if (send_to_tooltip(app->tooltip_window, TTM_DELTOOLA, &tool))
        send_to_tooltip(app->tooltip_window, TTM_ADDTOOLA, &tool);
}

HWND create_dialog_tooltip_window(HWND dialog, HINSTANCE instance)
{
    return CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr, instance, nullptr);
}
