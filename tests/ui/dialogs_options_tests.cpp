// The Options dialog: transparency both ways, the lists and the check box, Esc and "Help!", the arrows, tooltips and one dialog at a time.
#include "resource_ids.h"
#include "settings/settings_block.h"
#include "text/text.h"
#include "ui/dialogs_fixture.h"

#include <string>

namespace {
// Every test here starts from settings with window_alpha 75 and auto_end 1.
class options_test : public dialog_test {
protected:
    void SetUp() override
    {
        dialog_test::SetUp();
        settings.window_alpha = 75;
        settings.auto_end = 1;
    }

    modal_run open_options(std::vector<dialog_step> steps)
    {
        // Opens the dialog with no owner and with the fixture's app record and open flag, driven
        // by run_modal.
        return run_modal([this] { run_options_dialog({nullptr, &app, &options_open}); }, std::move(steps));
    }
};
} // namespace

TEST_F(options_test, TransparencyShownAndStored)
{
    // The expected values fit shown = 100 - alpha * 100 / 255 and stored = (101 - typed) * 255 /
    // 100, both truncated, with stored held within 5..255. So 75 shows 100 - 29 = 71, which stores
    // 30 * 255 / 100 = 76, and 76 shows 71 again. Typed 100 gives 2, raised to 5; typed 0 gives
    // 257, cut to 255; empty text stores as 0 does.
    struct {
        uint32_t window_alpha;
        const char* shown;
        const char* typed; // nullptr: left as shown
        uint32_t stored;
    } cases[] = {
        {75, "71", nullptr, 76}, // the default, which then stays 76
        {76, "71", nullptr, 76},
        {255, "0", nullptr, 255},
        {0, "100", nullptr, 5},
        {75, "71", "0", 255},
        {75, "71", "1", 255},
        {75, "71", "2", 252},
        {75, "71", "50", 130},
        {75, "71", "98", 7},
        {75, "71", "99", 5},
        {75, "71", "100", 5},
        {75, "71", "4294967296", 5},
        {75, "71", "", 255},
    };
    for (const auto& c : cases) {
        // Names the failing case in gtest's output, since one test runs every case.
        SCOPED_TRACE(std::to_string(c.window_alpha) + " / " + (c.typed ? c.typed : "untouched"));
        settings.window_alpha = c.window_alpha;
        std::string shown;
        modal_run run = open_options({[&](HWND d) {
            shown = text_of(d, IDC_TRANSPARENCY);
            if (c.typed)
                set_text(d, IDC_TRANSPARENCY, c.typed);
            click(d, IDOK);
        }});
        // The step's posted OK closed the dialog, so nothing was ended by force, and options_open
        // is back to 0.
        EXPECT_FALSE(run.left_open);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(settings.window_alpha, c.stored);
        EXPECT_EQ(options_open, 0u);
    }
}

TEST_F(options_test, ListsShowTheirValueOrTheDefaultAndNeverStoreNoSelection)
{
    // An out-of-range value shows the list's default entry and, after OK, stores that entry's
    // index. Division symbol 2 shows " : " and stores 0; auto end 5 shows the 10-question entry
    // and stores 1.
    struct {
        const char* what;
        // A pointer to member lets one loop set and read each of the three fields.
        shared_word settings_block::*field;
        uint32_t value;
        int list;
        const char* shown;
        uint32_t stored;
    } cases[] = {
        {"division symbol", &settings_block::division_symbol, 1, IDC_DIVISION_LIST, " / ", 1},
        {"division symbol out of range", &settings_block::division_symbol, 2, IDC_DIVISION_LIST, " : ", 0},
        {"advance", &settings_block::advance_mode, 1, IDC_ADVANCE_LIST, "Auto Advance", 1},
        {"advance out of range", &settings_block::advance_mode, 0xFFFFFFFF, IDC_ADVANCE_LIST, "Manual Advance", 0},
        {"auto end", &settings_block::auto_end, 4, IDC_AUTO_END_LIST, "End after 100 questions", 4},
        {"auto end off", &settings_block::auto_end, 0, IDC_AUTO_END_LIST, "Don't Auto-End", 0},
        {"auto end out of range", &settings_block::auto_end, 5, IDC_AUTO_END_LIST, "End after 10 questions", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings.*c.field = c.value;
        std::string shown;
        open_options({[&](HWND d) {
            shown = selected_entry(d, c.list);
            click(d, IDOK);
        }});
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(settings.*c.field, c.stored);
    }
}

TEST_F(options_test, ConfirmQuitCheckBox)
{
    // Only 1 shows the box checked, while 2 shows it unchecked. What is stored is the box's state
    // at OK, 0 or 1.
    struct {
        uint32_t confirm_quit;
        UINT shown;
        UINT set; // what the learner leaves it at
        uint32_t stored;
    } cases[] = {
        {1, BST_CHECKED, BST_CHECKED, 1},
        {1, BST_CHECKED, BST_UNCHECKED, 0},
        {0, BST_UNCHECKED, BST_CHECKED, 1},
        {2, BST_UNCHECKED, BST_UNCHECKED, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.confirm_quit);
        settings.confirm_quit = c.confirm_quit;
        // 99 is not a BST_ value, so a step that never ran fails the comparison.
        UINT shown = 99;
        open_options({[&](HWND d) {
            shown = IsDlgButtonChecked(d, IDC_CONFIRM_QUIT);
            CheckDlgButton(d, IDC_CONFIRM_QUIT, c.set);
            click(d, IDOK);
        }});
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(settings.confirm_quit, c.stored);
    }
}

TEST_F(options_test, EscLeavesTheDialogOpenAndChangesNothing)
{
    bool open_after_esc = false;
    modal_run run = open_options({
        [&](HWND d) {
            set_text(d, IDC_TRANSPARENCY, "50");
            // CB_SETCURSEL sent directly gives the dialog no selection notice.
            SendDlgItemMessageA(d, IDC_DIVISION_LIST, CB_SETCURSEL, 1, 0);
            press_key(d, VK_ESCAPE);
        },
        [&](HWND d) { open_after_esc = IsWindowVisible(d) && text_of(d, IDC_TRANSPARENCY) == "50"; },
    });
    EXPECT_TRUE(open_after_esc);
    // The script ends with the dialog open, so run_modal ends it. That close stores neither the
    // typed 50 nor the picked list entry.
    EXPECT_TRUE(run.left_open);
    EXPECT_EQ(settings.window_alpha, 75u);
    EXPECT_EQ(settings.division_symbol, 0u);
}

TEST_F(options_test, HelpOpensTheReadMeAndKeepsTheEdits)
{
    std::string kept;
    modal_run run = open_options({
        [](HWND d) {
            set_text(d, IDC_TRANSPARENCY, "40");
            click(d, IDC_HELP_BUTTON);
        },
        [&](HWND d) {
            kept = text_of(d, IDC_TRANSPARENCY);
            click(d, IDOK);
        },
    });
    EXPECT_FALSE(run.left_open);
    // Help goes through the shell hook the fixture records, opening the read-me in the test
    // program folder.
    EXPECT_EQ(shell_opened, std::vector<std::string>{std::string(test_program_folder) + "ReadMe.htm"});
    EXPECT_EQ(kept, "40");
    EXPECT_EQ(settings.window_alpha, 155u); // (101 - 40) * 255 / 100
}

TEST_F(options_test, OkReloadsTheLearnerAndKeepsTheRun)
{
    open_users({"Kip", "Tova"});
    settings.current_user = 1;
    // The word packs correct answers in the high 16 bits and answered ones in the low: 3 << 16 | 4
    // reads back as 3 correct of 4.
    set_word(1, statistics_field(0, 0), 3u << 16 | 4);
    quiz.session_answered = 7;
    quiz.session_correct = 5;
    text_copy(quiz.session_score_text, "5 of 7 (71%)");
    // OK reloads the current learner, record 1, from the table.
    open_options({[](HWND d) { click(d, IDOK); }});
    EXPECT_EQ(quiz.session_answered, 7u) << "the run goes on, its counts matching its log";
    EXPECT_EQ(quiz.session_correct, 5u);
    EXPECT_STREQ(quiz.current_user_name, "Tova");
    EXPECT_EQ(quiz.user_answered, 4u);
    EXPECT_EQ(quiz.user_correct, 3u);
    EXPECT_STREQ(quiz.session_score_text, "5 of 7 (71%)"); // reworded only by the next answer
}

TEST_F(options_test, ArrowsStopAtZeroAndAHundred)
{
    struct {
        const char* start;
        UINT key;
        int presses;
        const char* reached;
    } cases[] = {
        {"99", VK_UP, 3, "100"},
        {"1", VK_DOWN, 3, "0"},
        {"71", VK_UP, 1, "72"},
        {"71", VK_DOWN, 2, "69"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + (c.key == VK_UP ? " up" : " down"));
        std::string reached;
        open_options({[&](HWND d) {
            HWND box = GetDlgItem(d, IDC_TRANSPARENCY);
            set_text(d, IDC_TRANSPARENCY, c.start);
            for (int i = 0; i < c.presses; i++) {
                // Sent straight to the edit, so each press is handled before the next one and
                // before the text is read in the same step.
                SendMessageA(box, WM_KEYDOWN, c.key, 1);
                SendMessageA(box, WM_KEYUP, c.key, 0xC0000001);
            }
            reached = text_of(d, IDC_TRANSPARENCY);
            click(d, IDOK);
        }});
        EXPECT_EQ(reached, c.reached);
    }
}

TEST_F(options_test, TooltipsOnEveryOpening)
{
    const struct {
        int id;
        const char* text;
    } tips[] = {
        {IDC_HELP_BUTTON, "Shows the ReadMe"},
        {IDC_CONFIRM_QUIT, "Confirm exit order prior to closing Sumtrail"},
        {IDC_TRANSPARENCY, "Sumtrail transparency percentage (Will not change until 'Transparent' is toggled)"},
        {IDC_DIVISION_LIST, "Selects the type of problems"},
        {IDC_ADVANCE_LIST, "Makes the next problem be either shown automatically or after a prompt"},
        {IDC_AUTO_END_LIST, ""},
        {IDC_TRANSPARENCY_ARROWS, ""},
    };
    // Two openings with the same tooltip window check that the tips are there again after a close.
    // An empty expected text means no tool, or a tool without text, for that control.
    for (int opening = 1; opening <= 2; opening++) {
        SCOPED_TRACE(opening);
        open_options({[&](HWND d) {
            for (const auto& tip : tips)
                EXPECT_EQ(tooltip_text(app.tooltip_window, GetDlgItem(d, tip.id)), tip.text) << tip.id;
            click(d, IDOK);
        }});
    }
}

TEST_F(options_test, ASecondOptionsCommandWhileOpenDoesNothing)
{
    modal_run run = open_options({[this](HWND d) {
        // Called while the first dialog is open and options_open is set; it shows nothing, so only
        // one dialog is initialised.
        run_options_dialog({nullptr, &app, &options_open});
        click(d, IDOK);
    }});
    EXPECT_EQ(run.dialogs, 1);
    EXPECT_FALSE(run.left_open);
    EXPECT_EQ(options_open, 0u);
}
