// The main window: its class, its creation and its window procedure.
#include "app/shell.h"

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
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = main_class_name;
    wc.hIconSm = small_icon;
    return RegisterClassExA(&wc) != 0;
}

HWND create_main_window(HINSTANCE instance)
{
    int left = (GetSystemMetrics(SM_CXSCREEN) - main_window_width) / 2;
    int top = (GetSystemMetrics(SM_CYSCREEN) - main_window_height) / 2;
    return CreateWindowExA(0, main_class_name, main_window_title, main_window_style, left, top, main_window_width,
                           main_window_height, nullptr, nullptr, instance, nullptr);
}

LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

void run_message_loop()
{
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) != 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
