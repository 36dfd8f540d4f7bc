// The About box and help: its pages, its mail, web and folder actions, its keys, one box at a time, the system description and the read-me.
#include "dialogs/os_description.h"
#include "resource_ids.h"
#include "text/text.h"
#include "ui/dialogs_fixture.h"
#include "ui/shell_open.h"

#include <string>
#include <vector>

namespace {
// Entries of the About box's action list.
constexpr int page_program_folders = 0;
constexpr int page_diagnostics = 1;


// A version record of some system, as GetVersionExA would give it.
struct system_facts {
    // The numbers GetVersionExA reports; product_type and suite_mask reach only the extended
    // record.
    DWORD platform, major, minor, build;
    BYTE product_type;
    WORD suite_mask;
    const char* service_pack;
    bool extended; // whether the 156-byte form is given
    // What fed_metric returns for system metrics 86 and 87.
    int tablet_pc, media_center;
};

// The facts fed_version and fed_metric read; it must point at live facts whenever fed_source is
// installed.
const system_facts* fed;

BOOL fed_version(OSVERSIONINFOA* record)
{
    // Like GetVersionExA, only the basic and the extended record sizes are accepted, and an
    // extended request fails when the facts lack it, which the table shows leads to a description
    // without the edition.
    bool wants_extended = record->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXA);
    if (record->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA) && !wants_extended)
        return FALSE;
    if (wants_extended && !fed->extended)
        return FALSE;
    record->dwPlatformId = fed->platform;
    record->dwMajorVersion = fed->major;
    record->dwMinorVersion = fed->minor;
    record->dwBuildNumber = fed->build;
    // The service pack is bounded by the record's field, so a longer one is cut.
    text_copy(record->szCSDVersion, sizeof record->szCSDVersion, fed->service_pack);
    if (wants_extended) {
        auto* ex = reinterpret_cast<OSVERSIONINFOEXA*>(record);
        ex->wProductType = fed->product_type;
        ex->wSuiteMask = fed->suite_mask;
    }
    return TRUE;
}

int fed_metric(int index)
{
    // Only metrics 86 and 87 are faked; any other index reads 0.
    if (index == 86)
        return fed->tablet_pc;
    if (index == 87)
        return fed->media_center;
    return 0;
}

const os_facts_source fed_source = {fed_version, fed_metric};

// Feeds the facts through describe_os and then clears the source, so one case's facts don't reach
// the next call.
std::string description_of(const system_facts& facts)
{
    fed = &facts;
    set_os_facts_source(&fed_source);
    char text[600];
    describe_os(text, sizeof text);
    set_os_facts_source(nullptr);
    return text;
}

// In system_facts order: platform 2, version 10.0 build 19045, product type 1, no suite bits, no
// service pack, the extended record, and 0 for both metrics.
const system_facts windows_10_pro = {2, 10, 0, 19045, 1, 0, "", true, 0, 0};

class about_test : public dialog_test {
protected:
    void SetUp() override
    {
        dialog_test::SetUp();
        // Every about_test runs on these facts, which is why the Diagnostics page reads Windows 10
        // Professional.
        fed = &windows_10_pro;
        set_os_facts_source(&fed_source);
    }

    modal_run open_about(std::vector<dialog_step> steps)
    {
        // The steps run in order against the open box; the modal_run returned is checked for
        // left_open and dialogs.
        return run_modal([this] { run_about_dialog({nullptr, &app, &about_open}); }, std::move(steps));
    }

    static std::string folders_page(const char* program, const char* data)
    {
        // The folders page as the tests expect it, with CRLF line breaks and a blank line between
        // its two parts.
        return std::string("Location of program:\r\n") + program + "\r\n\r\nWhere program stores user data:\r\n" + data;
    }
};

RECT client_rect_of(HWND dialog, int id)
{
    RECT r;
    GetWindowRect(GetDlgItem(dialog, id), &r);
    // The RECT's two corners are mapped as a pair of POINTs from screen to dialog client
    // coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}
} // namespace

TEST(describe_os, VersionTable)
{
    struct {
        system_facts facts;
        const char* text;
    } cases[] = {
        {{2, 10, 0, 19045, 1, 0, "", true, 0, 0}, "Windows 10 Professional"},
        {{2, 10, 0, 22631, 1, 0x200, "", true, 0, 0}, "Windows 11 Home Edition"},
        {{2, 10, 0, 21999, 3, 0, "", true, 0, 0}, "Windows 10 Server"},
        {{2, 10, 0, 22000, 1, 0, "", true, 0, 0}, "Windows 11 Professional"},
        {{2, 5, 1, 2600, 1, 0x200, "Service Pack 3", true, 0, 0}, "Windows XP Home Edition, Service Pack 3"},
        {{2, 5, 1, 2600, 1, 0, "", true, 1, 1}, "Windows XP Tablet PC Edition Professional"},
        {{2, 5, 1, 2600, 1, 0, "", true, 0, 1}, "Windows XP Media Center Edition Professional"},
        {{2, 5, 0, 2195, 3, 0, "", true, 0, 0}, "Windows 2000 Server"},
        {{2, 5, 2, 3790, 3, 0, "", true, 0, 0}, "Windows Server 2003 Family Server"},
        {{2, 5, 3, 0, 1, 0, "", true, 0, 0}, "Unknown OS Professional"},
        {{2, 4, 0, 1381, 1, 0, "", true, 0, 0}, "Unknown OS Professional"},
        {{2, 6, 0, 6002, 1, 0x200, "", true, 0, 0}, "Windows Vista Home Edition"},
        {{2, 6, 1, 7601, 1, 0, "Service Pack 1", true, 0, 0}, "Windows 7 Professional, Service Pack 1"},
        {{2, 6, 2, 9200, 1, 0, "", true, 0, 0}, "Windows 8 Professional"},
        {{2, 6, 3, 9600, 1, 0, "", true, 0, 0}, "Windows 8.1 Professional"},
        {{2, 6, 4, 9800, 2, 0, "", true, 0, 0}, "Unknown Window 2000"}, // a domain controller: no edition
        {{2, 11, 0, 30000, 1, 0, "", true, 0, 0}, "Unknown OS Professional"},
        // Only the basic record: no edition, the service pack still.
        {{2, 6, 1, 7601, 1, 0, "Service Pack 1", false, 0, 0}, "Windows 7, Service Pack 1"},
        // Not the NT family: nothing else is looked at.
        {{1, 4, 10, 2222, 1, 0, " A", true, 0, 0}, "Unknown OS"},
    };
    // The table expects the name to change between builds 21999 and 22000, a 0x200 suite bit to
    // read as Home Edition, metric 86 to win over 87 in the XP rows, and a basic-only record to
    // drop the edition but keep the service pack; a failing row is traced by its
    // major.minor.build.
    for (const auto& c : cases)
        EXPECT_EQ(description_of(c.facts), c.text) << c.facts.major << "." << c.facts.minor << "." << c.facts.build;
}

TEST(describe_os, TheSystemsOwnNumbersAreTheRealOnes)
{
    // The kernel's own record is not shimmed; GetVersionExA gives the same numbers only because
    // the manifest names the system as supported.
    using rtl_get_version = LONG(WINAPI*)(OSVERSIONINFOEXW*);
    // RtlGetVersion is looked up at run time from ntdll, which every process has loaded.
    auto real_version = reinterpret_cast<rtl_get_version>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlGetVersion")));
    ASSERT_NE(real_version, nullptr);
    OSVERSIONINFOEXW real = {};
    real.dwOSVersionInfoSize = sizeof real;
    // 0 is the success status.
    ASSERT_EQ(real_version(&real), 0);
    char service_pack[128] = "";
    // The service pack is turned into the ANSI code page, the form fed_version copies into the A
    // record.
    WideCharToMultiByte(CP_ACP, 0, real.szCSDVersion, -1, service_pack, sizeof service_pack, nullptr, nullptr);
    system_facts facts = {real.dwPlatformId, real.dwMajorVersion, real.dwMinorVersion, real.dwBuildNumber,
                          real.wProductType,  real.wSuiteMask,     service_pack,        true,
                          GetSystemMetrics(86), GetSystemMetrics(87)};
    char text[600];
    // This test installs no source of its own; its description must equal the one built from the
    // kernel's numbers.
    describe_os(text, sizeof text);
    EXPECT_EQ(text, description_of(facts));
}

TEST_F(about_test, PagesFollowTheActionList)
{
    std::string first_page, diagnostics, later_page, email, web_page, entries_text, button;
    std::vector<std::string> entries;
    RECT box = {}, list_box = {};
    bool close_focused = false, button_on_diagnostics = true;
    std::string tip;
    modal_run run = open_about({
        [&](HWND d) {
            first_page = text_of(d, IDC_ABOUT_TEXT);
            box = client_rect_of(d, IDC_ABOUT_TEXT);
            list_box = client_rect_of(d, IDC_ACTION_LIST);
            entries = list_entries(d, IDC_ACTION_LIST);
            entries_text = selected_entry(d, IDC_ACTION_LIST);
            email = text_of(d, IDC_EMAIL_ADDRESS);
            web_page = text_of(d, IDC_WEB_PAGE);
            button = text_of(d, IDC_ACTION_BUTTON);
            // Focus is read in the first step, before any click can move it.
            close_focused = GetFocus() == GetDlgItem(d, IDOK);
            tip = tooltip_text(app.tooltip_window, GetDlgItem(d, IDC_ACTION_BUTTON));
            // Picking the entry changes the page, so the next step sees the Diagnostics text.
            pick_entry(d, IDC_ACTION_LIST, page_diagnostics);
        },
        [&](HWND d) {
            diagnostics = text_of(d, IDC_ABOUT_TEXT);
            button_on_diagnostics = IsWindowEnabled(GetDlgItem(d, IDC_ACTION_BUTTON));
            // The pages are built afresh each time: the folders in use at that moment.
            text_copy(data_folder, "D:\\Sumtrail\\");
            pick_entry(d, IDC_ACTION_LIST, page_program_folders);
        },
        [&](HWND d) {
            // Read after data_folder changed, so it shows whether the page was rebuilt.
            later_page = text_of(d, IDC_ABOUT_TEXT);
            click(d, IDOK);
        },
    });
    EXPECT_FALSE(run.left_open);
    EXPECT_EQ(first_page, folders_page(test_program_folder, test_data_folder));
    // 290 x 140 pixels at 5, 190, as long as that leaves the action list below it uncovered.
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.top, 190);
    EXPECT_EQ(box.right - box.left, 290);
    EXPECT_LE(box.bottom - box.top, 140);
    EXPECT_GE(box.bottom - box.top, 100);
    EXPECT_LT(box.bottom, list_box.top);
    EXPECT_EQ(entries, (std::vector<std::string>{"Prog Dirs", "Diagnostics"}));
    EXPECT_EQ(entries_text, "Prog Dirs");
    EXPECT_EQ(email, "support@sumtrail.example.com");
    EXPECT_EQ(web_page, "https://www.sumtrail.example.com/det.php?prog=Sumtrail");
    EXPECT_EQ(button, "Open Dirs");
    EXPECT_TRUE(close_focused);
    EXPECT_EQ(tip, "Opens the directory where the program was installed as well as the directory where the program "
                   "data is stored.");
    EXPECT_EQ(diagnostics, "Windows 10 Professional");
    // The action button is disabled on the Diagnostics page.
    EXPECT_FALSE(button_on_diagnostics);
    EXPECT_EQ(later_page, folders_page(test_program_folder, "D:\\Sumtrail\\"));
    // about_open is back at 0 once the box has closed.
    EXPECT_EQ(about_open, 0u);
}

TEST_F(about_test, MailWebPageAndFolders)
{
    open_about({
        [](HWND d) { click(d, IDC_EMAIL_BUTTON); },
        [](HWND d) { click(d, IDC_SITE_BUTTON); },
        [](HWND d) { click(d, IDC_ACTION_BUTTON); },
        [](HWND d) {
            pick_entry(d, IDC_ACTION_LIST, page_diagnostics);
            click(d, IDC_ACTION_BUTTON); // nothing to open on this page
        },
        [](HWND d) { click(d, IDOK); },
    });
    // shell_opened records targets in call order: the mail link, the web page, then both folders
    // from one action click; the click on the Diagnostics page adds nothing.
    EXPECT_EQ(shell_opened,
              (std::vector<std::string>{
                  "mailto:support@sumtrail.example.com?subject=Sumtrail&body=v10 Windows 10 Professional",
                  "https://www.sumtrail.example.com/det.php?prog=Sumtrail",
                  test_program_folder,
                  test_data_folder,
              }));
}

TEST_F(about_test, EscLeavesItOpenAndEnterClosesIt)
{
    struct {
        UINT key;
        bool closes;
    } cases[] = {{VK_ESCAPE, false}, {VK_RETURN, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Reset each round so the Enter case is judged on its own count.
        about_open = 0;
        modal_run run = open_about({[&](HWND d) { press_key(d, c.key); }});
        EXPECT_EQ(run.left_open, !c.closes);
        if (c.closes) {
            // Only a closed box is checked for the count going back to 0.
            EXPECT_EQ(about_open, 0u);
        }
    }
}

TEST_F(about_test, ASecondAboutCommandWhileOpenDoesNothing)
{
    modal_run run = open_about({[this](HWND d) {
        // The second call comes while the first box is still up and must not open another, so
        // run.dialogs stays 1.
        run_about_dialog({nullptr, &app, &about_open});
        click(d, IDOK);
    }});
    EXPECT_EQ(run.dialogs, 1);
    EXPECT_FALSE(run.left_open);
}

TEST_F(about_test, TheReadMeOpensOnlyWhenItsWholePathFits)
{
    // "ReadMe.htm" is 10 characters, and a path holds 599.
    const struct {
        size_t folder_length;
        bool opened;
    } cases[] = {{20, true}, {589, true}, {590, false}, {599, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder_length);
        // The folder is exactly folder_length characters: 3 for C:\, folder_length - 4 letters and
        // the closing backslash; 589 + 10 = 599 fits, 590 + 10 = 600 does not.
        std::string folder = "C:\\" + std::string(c.folder_length - 4, 'f') + "\\";
        text_copy(program_folder, folder.c_str());
        // Cleared each round so only this round's opening is compared.
        shell_opened.clear();
        open_read_me();
        std::vector<std::string> expected;
        if (c.opened)
            expected.push_back(folder + "ReadMe.htm");
        EXPECT_EQ(shell_opened, expected);
    }
}
