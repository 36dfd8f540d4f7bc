// Sumtrail's entry point.
#include "app/shell.h"
#include "resource_ids.h"

#include <cstdint>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    auto* app = static_cast<app_record*>(GlobalAlloc(GPTR, sizeof(app_record)));
    if (!app)
        ExitProcess(0);
    app->instance = GetModuleHandleA(nullptr);
    shell.app = app;
    shell.instance = app->instance;
    auto exit_code = static_cast<UINT>(reinterpret_cast<uintptr_t>(shell.instance));

    app->large_icon = static_cast<HICON>(
        LoadImageA(shell.instance, MAKEINTRESOURCEA(IDI_PROGRAM), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
    if (!register_main_class(shell.instance, app->large_icon, app->small_icon))
        ExitProcess(exit_code);
    shell.main_window = create_main_window(shell.instance);
    if (!shell.main_window)
        ExitProcess(exit_code);
    ShowWindow(shell.main_window, SW_SHOW);
    run_message_loop();
    (void)instance;
    ExitProcess(exit_code);
}
