// Every dialog opens from its template with its title and without a system menu, so it closes only through its own buttons.
#include "resource_ids.h"
#include "ui/dialogs_fixture.h"

#include <functional>
#include <string>

namespace {
using template_test = dialog_test;
}

TEST_F(template_test, EveryDialogHasItsTitleAndNoSystemMenu)
{
    open_users({"Kip", "Tova"});
    // A hidden popup that owns the three dialogs opened with one; the prompt and Results get no
    // owner.
    HWND owner = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    struct {
        const char* title;
        std::function<void()> open;
        bool owned;
    } cases[] = {
        {"Sumtrail 1.9", [] { ask_prompt(nullptr, {0, "", "", ""}, 0); }, false},
        {"Sumtrail Options", [&] { run_options_dialog({owner, &app, &options_open}); }, true},
        {"User Details",
         [&] {
             // A mode that names an existing learner, record 1.
             quiz.dialog_mode = 1;
             run_user_details_dialog({owner, &app, &user_details_open});
         },
         true},
        {"About Sumtrail", [&] { run_about_dialog({owner, &app, &about_open}); }, true},
        {"Results", [&] { run_results_dialog({&app}); }, false},
    };
    // Each dialog gets one step that reads its caption, style and owner and then posts IDOK.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::string title;
        LONG style = 0;
        bool owned = false;
        modal_run run = run_modal(c.open, {[&](HWND d) {
                                      char caption[64] = "";
                                      GetWindowTextA(d, caption, sizeof caption);
                                      title = caption;
                                      style = GetWindowLongA(d, GWL_STYLE);
                                      owned = GetWindow(d, GW_OWNER) != nullptr;
                                      click(d, IDOK);
                                  }});
        // One dialog: opening it starts no other prompt.
        EXPECT_EQ(run.dialogs, 1);
        EXPECT_FALSE(run.left_open);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
        // With WS_SYSMENU absent, the caption has no system menu and no close box.
        EXPECT_EQ(style & WS_SYSMENU, 0);
        EXPECT_EQ(owned, c.owned);
    }
    DestroyWindow(owner);
}
