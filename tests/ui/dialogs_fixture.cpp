// A clean quiz, user table and tooltip window for each dialog test, and a record of what the dialogs open with the shell.
#include "ui/dialogs_fixture.h"

#include "dialogs/os_description.h"
#include "text/text.h"
#include "ui/shell_open.h"

std::vector<std::string> shell_opened;

namespace {
void record_open(HWND, const char* target) { shell_opened.push_back(target); }
} // namespace

void dialog_test::SetUp()
{
    quiz_test::SetUp();
    // The classes the program initialises at start-up.
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_COOL_CLASSES | ICC_INTERNET_CLASSES};
    InitCommonControlsEx(&classes);
    app.instance = GetModuleHandleA(nullptr);
    app.tooltip_window = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                                         nullptr, app.instance, nullptr);
    ASSERT_NE(app.tooltip_window, nullptr);
    shell_opened.clear();
    set_shell_open(record_open);
    end_prompt();
    prompt_result = 0;
    text_copy(saved_program_folder_, program_folder);
    text_copy(saved_data_folder_, data_folder);
    text_copy(program_folder, test_program_folder);
    text_copy(data_folder, test_data_folder);
}

void dialog_test::TearDown()
{
    text_copy(program_folder, saved_program_folder_);
    text_copy(data_folder, saved_data_folder_);
    set_os_facts_source(nullptr);
    set_shell_open(nullptr);
    DestroyWindow(app.tooltip_window);
    quiz_test::TearDown();
}
