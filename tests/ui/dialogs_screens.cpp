// Pictures of every dialog for a person to look at: taken by `make screenshots`, skipped otherwise.
#include "quiz/session.h"
#include "resource_ids.h"
#include "settings/settings_block.h"
#include "text/text.h"
#include "ui/dialogs_fixture.h"
#include "ui/screen_shots.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Saves the part of the screen that a dialog and its owners cover as a 24-bit BMP file.
void shoot_dialog(HWND dialog, const char* name)
{
    RECT area;
    GetWindowRect(dialog, &area);
    for (HWND w = GetWindow(dialog, GW_OWNER); w; w = GetWindow(w, GW_OWNER)) {
        RECT r;
        GetWindowRect(w, &r);
        UnionRect(&area, &area, &r);
    }
    save_screen_area(area, name);
}

class ScreensOfDialogs : public dialog_test {
protected:
    void SetUp() override
    {
        if (shots_folder().empty())
            GTEST_SKIP() << "set SUMTRAIL_SCREENSHOTS to a folder to take the screenshots";
        dialog_test::SetUp();
        settings.window_alpha = 75;
        settings.auto_end = 1;
        open_users({"Brin", "Ferris", "Kip", "Nell", "Tova"});
        set_word(2, statistics_field(0, 3), 40u << 16 | 45);
        set_word(2, statistics_field(2, 1), 20u << 16 | 22);
        std::fill(std::begin(user_table.scratch_text), std::end(user_table.scratch_text), '\0');
        text_copy(user_table.scratch_text, "Practises the tables on Tuesdays.");
        write_field(&user_table, 2, field_user_notes);
    }

    // The steps before, a pause in which the dialog shows and paints itself, its picture, and a
    // click that closes it (the second answer for a prompt, "OK" or "Close" for the others).
    static std::vector<dialog_step> shot(const char* name, std::vector<dialog_step> before = {}, int close = IDOK)
    {
        std::vector<dialog_step> steps = std::move(before);
        for (int i = 0; i < 20; i++)
            steps.push_back([](HWND) {});
        steps.push_back([name, close](HWND d) {
            shoot_dialog(d, name);
            click(d, close);
        });
        return steps;
    }
};

void ask(uint32_t kind, const char* message, const char* first, const char* second)
{
    ask_prompt(nullptr, {kind, message, first, second}, 0);
}

} // namespace

TEST_F(ScreensOfDialogs, Prompts)
{
    run_modal([] { ask(11, "Are you sure that you want to exit Sumtrail?", "Yes, close please", "No, keep running"); },
              shot("20-prompt-exit", {}, IDCANCEL));
    run_modal([] { ask(0, "Thanks for trying Sumtrail. We hope you like it.", "Start", "Open ReadMe"); },
              shot("21-prompt-welcome", {}, IDCANCEL));
}

TEST_F(ScreensOfDialogs, Dialogs)
{
    run_modal([this] { run_options_dialog({nullptr, &app, &options_open}); }, shot("22-options"));
    quiz.dialog_mode = 2;
    run_modal([this] { run_user_details_dialog({nullptr, &app, &user_details_open}); }, shot("23-user-details"));
    quiz.dialog_mode = 2;
    run_modal([this] { run_user_details_dialog({nullptr, &app, &user_details_open}); },
              shot("24-user-details-delete", {[](HWND d) { click(d, IDC_DELETE_USER); }}, IDCANCEL));
    settings.current_user = 2;
    show_ready();
    text_append(quiz.session_log, session_log_size,
                "7 + 5 = 12  Correct!  2.345 Scs\r\n3 + 9 = 11  Incorrect: 12  4.010 Scs\r\n\r\n"
                "Session: 9 of 10 (90%)  Total Time: 1 Mns, 5 Scs  Average Time: 6.512 Scs");
    run_modal([this] { run_results_dialog({&app}); }, shot("25-results"));
    run_modal([this] { run_about_dialog({nullptr, &app, &about_open}); }, shot("26-about-folders"));
    run_modal([this] { run_about_dialog({nullptr, &app, &about_open}); },
              shot("27-about-diagnostics", {[](HWND d) { pick_entry(d, IDC_ACTION_LIST, 1 /* Diagnostics */); }}));
}
