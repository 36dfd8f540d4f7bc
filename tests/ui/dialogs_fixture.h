// A clean quiz, user table and tooltip window for each dialog test, and a record of what the dialogs open with the shell.
#pragma once

#include "dialogs/dialogs.h"
#include "quiz/quiz_fixture.h"
#include "settings/data_folder.h"
#include "ui/dialogs_driver.h"

#include <string>
#include <vector>

// What the dialogs asked the shell to open, in order, while a dialog test runs.
extern std::vector<std::string> shell_opened;

class dialog_test : public quiz_test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The start-up record the shell hands to the dialogs, with its own tooltip window, and the
    // flags the shell keeps for them.
    app_record app = {};
    uint32_t options_open = 0, about_open = 0;
    bool user_details_open = false;

    // The folders the About box and the read-me use in these tests.
    static constexpr char test_program_folder[] = "C:\\Programs\\Sumtrail\\";
    static constexpr char test_data_folder[] = "C:\\Users\\kip\\AppData\\Roaming\\Vantor\\Sumtrail\\";

private:
    char saved_program_folder_[path_capacity] = "";
    char saved_data_folder_[path_capacity] = "";
};
