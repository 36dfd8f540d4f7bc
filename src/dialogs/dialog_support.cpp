// What every dialog of the program shares: the module holding the templates and the start-up record each dialog keeps.
#include "dialogs/dialog_support.h"

HINSTANCE resource_module() { return GetModuleHandleA(nullptr); }

void keep_app_record(HWND dialog, LPARAM creation_parameter)
{
    SetWindowLongPtrA(dialog, GWLP_USERDATA, creation_parameter);
}

app_record* app_record_of(HWND dialog)
{
    return reinterpret_cast<app_record*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

void control_text(HWND dialog, int id, char* buffer, size_t cap)
{
    buffer[0] = 0;
    GetDlgItemTextA(dialog, id, buffer, static_cast<int>(cap));
}
