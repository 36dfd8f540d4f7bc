// The main window: its class, its creation, its window procedure and the two window-state helpers.
#include "app/shell.h"

#include "app/accessible_view.h"

#include "quiz/commands.h"
#include "quiz/session.h"
#include "settings/settings_block.h"

// The shell's shared state; on_size writes its client size and drops its view bitmap.
shell_globals shell;

bool register_main_class(HINSTANCE instance, HICON large_icon, HICON small_icon)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_BYTEALIGNWINDOW;
    wc.lpfnWndProc = main_window_proc;
    wc.hInstance = instance;
    wc.hIcon = large_icon;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // System colour brushes are given as the colour index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = main_class_name;
    wc.hIconSm = small_icon;
    return RegisterClassExA(&wc) != 0;
}

HWND create_main_window(HINSTANCE instance)
{
    // Centres the window on the primary screen; a 1024-pixel-wide screen and a 400-pixel-wide
    // window give left 312.
    int left = (GetSystemMetrics(SM_CXSCREEN) - main_window_width) / 2;
    int top = (GetSystemMetrics(SM_CYSCREEN) - main_window_height) / 2;
    return CreateWindowExA(0, main_class_name, main_window_title, main_window_style, left, top, main_window_width,
                           main_window_height, nullptr, nullptr, instance, nullptr);
}

// Caps the dragged rectangle at the created size, keeping its left and top edges, so the window
// can shrink but never grow past it.
void clamp_window_size(RECT* proposed)
{
    if (proposed->right - proposed->left > main_window_width)
        proposed->right = proposed->left + main_window_width;
    if (proposed->bottom - proposed->top > main_window_height)
        proposed->bottom = proposed->top + main_window_height;
}

void make_translucent(HWND window, BYTE alpha)
{
    // Replaces the whole extended style with WS_EX_LAYERED before the alpha is set.
    SetWindowLongA(window, GWL_EXSTYLE, WS_EX_LAYERED);
    using set_layered_fn = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
    // Looked up at run time: systems without layered windows simply keep the window opaque.
    auto set_layered = reinterpret_cast<set_layered_fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("USER32.dll"), "SetLayeredWindowAttributes")));
    if (set_layered)
        set_layered(window, 0, alpha, LWA_ALPHA);
}

void store_window_placement(HWND window)
{
    // length must be set before GetWindowPlacement; the static_assert ties the settings' raw
    // storage to the struct's size, so memcpy fills it exactly.
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    static_assert(sizeof wp == sizeof settings.window_placement);
    // On failure the stored placement stays as it was.
    if (GetWindowPlacement(window, &wp))
        memcpy(&settings.window_placement, &wp, sizeof wp);
}

namespace {

void on_create(HWND window)
{
    // Saved translucency and topmost state are applied as the window is created.
    if (settings.translucent != 0)
        make_translucent(window, static_cast<BYTE>(settings.window_alpha));
    set_topmost(window, settings.always_on_top);
}

void on_size(HWND window, LPARAM lparam)
{
    shell.client_width = LOWORD(lparam);
    shell.client_height = HIWORD(lparam);
    // Dropping the bitmap makes the next paint build one at the new size; invalidating without
    // erasing leaves all drawing to paint_view.
    if (shell.view_bitmap) {
        DeleteObject(shell.view_bitmap);
        shell.view_bitmap = nullptr;
    }
    InvalidateRect(window, nullptr, FALSE);
}

} // namespace

LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        on_create(window);
        return 0;
    case WM_SIZE:
        on_size(window, lparam);
        return 0;
    case WM_SIZING:
        clamp_window_size(reinterpret_cast<RECT*>(lparam));
        // TRUE tells Windows the rectangle may have been changed.
        return TRUE;
    case WM_PAINT:
        return paint_view(window);
    case repaint_message:
        request_repaint(window);
        return 0;
    case WM_CLOSE:
        // Closing takes the same command_exit path as the menu instead of destroying the window
        // here.
        PostMessageA(window, WM_COMMAND, command_exit, 0);
        return 0;
    case WM_DESTROY:
        // The accessible object is disconnected while the window still exists, before the message
        // loop ends.
        accessible_view_gone();
        PostQuitMessage(0);
        return 0;
    case WM_GETOBJECT:
        return accessible_view_object(window, wparam, lparam);
    case WM_QUERYENDSESSION:
        // The system session is always allowed to end; WM_ENDSESSION then says whether it does.
        return TRUE;
    case WM_ENDSESSION:
        end_system_session(wparam != FALSE);
        return 0;
    case WM_COMMAND:
        // Only commands with lparam 0 reach dispatch_command, which checks this again.
        if (lparam == 0)
            dispatch_command(window, message, wparam, lparam);
        return 0;
    case WM_LBUTTONUP:
        // A left click anywhere in the window starts a problem.
        start_problem();
        return 0;
    case WM_RBUTTONUP:
        show_popup_menu(window);
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}
