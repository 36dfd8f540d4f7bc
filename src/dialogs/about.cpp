// The About box (template 1025): the product, the maker's mail and web page, the folders in use and the system.
#include "dialogs/dialogs.h"

#include "dialogs/os_description.h"
#include "resource_ids.h"
#include "settings/data_folder.h"
#include "text/text.h"
#include "ui/shell_open.h"
#include "ui/tooltip.h"

#include <algorithm>

namespace {
uint32_t* open_flag; // about_open, the shell's, while the box runs

// Entries of the action list.
constexpr int32_t page_program_folders = 0;
constexpr int32_t page_diagnostics = 1;

constexpr size_t page_capacity = 2 * path_capacity + 100;
constexpr size_t link_capacity = 800;

// Where the text box goes whenever a page is shown, in pixels of the client area.
constexpr RECT page_box = {5, 190, 5 + 290, 190 + 140};
// Room kept between the box and the action list below it, in dialog units.
constexpr LONG page_box_gap = 5;

// The page box in pixels. They suit the standard dialog font, with which the box ends 5 units
// above the action list; a font a pixel shorter (as Wine's stand-in for "MS Sans Serif") would
// let it cover the list and buttons, so it never reaches below that gap or past the dialog's
// right margin.
RECT page_box_in(HWND dialog)
{
    RECT box = page_box;
    RECT list;
    GetWindowRect(GetDlgItem(dialog, IDC_ACTION_LIST), &list);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&list), 2);
    RECT gap = {0, 0, 0, page_box_gap};
    MapDialogRect(dialog, &gap);
    RECT client;
    GetClientRect(dialog, &client);
    box.bottom = std::min(box.bottom, list.top - gap.bottom);
    box.right = std::min(box.right, client.right - page_box.left);
    return box;
}

void program_folders_page(char* text, size_t cap)
{
    text_copy(text, cap, "Location of program:\r\n");
    text_append(text, cap, program_folder);
    text_append(text, cap, "\r\n\r\n");
    text_append(text, cap, "Where program stores user data:\r\n");
    text_append(text, cap, data_folder);
}

void show_product_page_address(HWND dialog)
{
    char address[link_capacity];
    text_copy(address, maker_web_site);
    text_append(address, "det.php?prog=");
    text_append(address, "Sumtrail");
    SetDlgItemTextA(dialog, IDC_WEB_PAGE, address);
}

int32_t selected_page(HWND dialog)
{
    return static_cast<int32_t>(SendDlgItemMessageA(dialog, IDC_ACTION_LIST, CB_GETCURSEL, 0, 0));
}

void show_about_page(HWND dialog, app_record* app, int32_t page);

void close_about(HWND dialog)
{
    *open_flag = 0;
    EndDialog(dialog, 0);
}

void open_folders(HWND dialog, app_record* app)
{
    if (selected_page(dialog) != page_program_folders)
        return;
    shell_open(dialog, program_folder);
    shell_open(dialog, data_folder);
    show_about_page(dialog, app, page_program_folders);
}

void send_mail(HWND dialog)
{
    char system[path_capacity];
    describe_os(system, sizeof system);
    char link[link_capacity];
    text_copy(link, "mailto:");
    text_append(link, support_email_address);
    text_append(link, "?subject=Sumtrail&body=v10 ");
    text_append(link, system);
    shell_open(dialog, link);
}

void go_to_site(HWND dialog)
{
    char address[path_capacity];
    control_text(dialog, IDC_WEB_PAGE, address, sizeof address);
    shell_open(dialog, address);
}

void init_about(HWND dialog, LPARAM creation_parameter)
{
    *open_flag = 1;
    keep_app_record(dialog, creation_parameter);
    SetDlgItemTextA(dialog, IDC_EMAIL_ADDRESS, support_email_address);
    SendDlgItemMessageA(dialog, IDC_ACTION_LIST, CB_INSERTSTRING, page_program_folders,
                        reinterpret_cast<LPARAM>("Prog Dirs"));
    SendDlgItemMessageA(dialog, IDC_ACTION_LIST, CB_INSERTSTRING, page_diagnostics,
                        reinterpret_cast<LPARAM>("Diagnostics"));
    show_about_page(dialog, app_record_of(dialog), page_program_folders);
    // The first tab stop is the text box, which would open with its whole page selected.
    SetFocus(GetDlgItem(dialog, IDOK));
}

void show_about_page(HWND dialog, app_record* app, int32_t page)
{
    RECT box = page_box_in(dialog);
    MoveWindow(GetDlgItem(dialog, IDC_ABOUT_TEXT), box.left, box.top, box.right - box.left, box.bottom - box.top,
               TRUE);
    SendDlgItemMessageA(dialog, IDC_ACTION_LIST, CB_SETCURSEL, static_cast<WPARAM>(page), 0);
    // The action button opens the folders; on the diagnostics page it has nothing to do.
    EnableWindow(GetDlgItem(dialog, IDC_ACTION_BUTTON), page == page_program_folders);
    if (page == page_program_folders) {
        SetDlgItemTextA(dialog, IDC_ACTION_BUTTON, "Open Dirs");
        add_tooltip(dialog, app, IDC_ACTION_BUTTON,
                    "Opens the directory where the program was installed as well as the directory where the "
                    "program data is stored.");
    }
    show_product_page_address(dialog);
    char text[page_capacity];
    if (page == page_program_folders)
        program_folders_page(text, sizeof text);
    else
        describe_os(text, sizeof text);
    SetDlgItemTextA(dialog, IDC_ABOUT_TEXT, text);
}

void about_command(HWND dialog, app_record* app, WPARAM wparam)
{
    switch (LOWORD(wparam)) {
    case IDOK:
        close_about(dialog);
        break;
    case IDC_ACTION_BUTTON:
        open_folders(dialog, app);
        break;
    case IDC_EMAIL_BUTTON:
        send_mail(dialog);
        break;
    case IDC_SITE_BUTTON:
        go_to_site(dialog);
        break;
    case IDC_ACTION_LIST:
        if (selected_page(dialog) >= 0)
            show_about_page(dialog, app, selected_page(dialog));
        break;
    default:
        // Esc's IDCANCEL among them: the box closes only through "Close".
        break;
    }
}

INT_PTR CALLBACK about_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        init_about(dialog, lparam);
        return FALSE; // the focus is set already
    case WM_COMMAND:
        about_command(dialog, app_record_of(dialog), wparam);
        return TRUE;
    case close_for_exit_message:
        close_about(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void run_about_dialog(const about_request& request)
{
    if (*request.open)
        return;
    open_flag = request.open;
    DialogBoxParamA(resource_module(), MAKEINTRESOURCEA(IDD_ABOUT), request.owner, about_dialog_proc,
                    reinterpret_cast<LPARAM>(request.app));
}
