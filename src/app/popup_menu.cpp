// The right-click menu: users, modes and levels, the window states and the program's commands.
#include "app/shell.h"

#include "quiz/commands.h"
#include "quiz/modes.h"
#include "quiz/quiz_state.h"
#include "settings/settings_block.h"
#include "text/text.h"

namespace {

UINT checked_if(bool on) { return on ? MF_STRING | MF_CHECKED : MF_STRING; }

// A menu takes "&" in an item's text as the mark of the next letter's mnemonic, and has no flag
// to show the text as it is; "&&" shows one "&". Learners' names are shown as they are stored,
// so every "&" in one is doubled. Stops at the buffer's end without leaving half a pair.
void append_as_stored(char* dst, size_t cap, const char* name)
{
    size_t n = text_length(dst);
    for (; *name; name++) {
        size_t needed = *name == '&' ? 2 : 1;
        if (n + needed >= cap)
            break;
        if (*name == '&')
            dst[n++] = '&';
        dst[n++] = *name;
    }
    dst[n] = 0;
}

void add_learner(void* menu, uint32_t n, const char* name)
{
    char item[2 * 64] = "";
    append_as_stored(item, sizeof item, name);
    AppendMenuA(static_cast<HMENU>(menu), checked_if(n == settings.current_user), command_first_user + n, item);
}

HMENU build_user_menu()
{
    HMENU menu = CreatePopupMenu();
    list_learners(command_last_user - command_first_user + 1, add_learner, menu);
    return menu;
}

HMENU build_level_menu()
{
    HMENU menu = CreatePopupMenu();
    for (uint32_t i = 0; i < range_count; i++)
        AppendMenuA(menu, checked_if(i == settings.range_index), command_first_level + i,
                    range_of(settings.operation, i).label);
    return menu;
}

HMENU build_mode_menu()
{
    HMENU menu = CreatePopupMenu();
    for (uint32_t i = 0; i < operation_count; i++)
        AppendMenuA(menu, checked_if(i == settings.operation), command_first_mode + i, operation_names[i]);
    return menu;
}

} // namespace

HMENU build_popup_menu()
{
    HMENU menu = CreatePopupMenu();
    char name[sizeof quiz.current_user_name];
    edit_item_name(name, sizeof name);
    char edit[2 * sizeof name + 8] = "Edit ";
    append_as_stored(edit, sizeof edit, name);
    AppendMenuA(menu, MF_STRING, command_edit_user, edit);
    AppendMenuA(menu, MF_STRING, command_add_user, "Add User");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(build_user_menu()), "User");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(build_mode_menu()), "Mode");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(build_level_menu()), "Level");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, checked_if(settings.translucent == 1), command_transparent, "Transparent");
    AppendMenuA(menu, checked_if(settings.always_on_top == 1), command_on_top, "On Top");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, command_options, "Options...");
    AppendMenuA(menu, MF_STRING, command_about, "About");
    AppendMenuA(menu, MF_STRING, command_help, "Help");
    AppendMenuA(menu, MF_STRING, command_exit, "Exit");
    return menu;
}

void show_popup_menu(HWND window)
{
    HMENU menu = build_popup_menu();
    POINT at;
    GetCursorPos(&at);
    SetForegroundWindow(window);
    TrackPopupMenu(menu, TPM_RIGHTALIGN, at.x, at.y, 0, window, nullptr);
    // Destroying the menu destroys its three submenus with it.
    DestroyMenu(menu);
}
