// The two-button prompt: its texts and fonts by kind, its answers, the request cleared by every answer, and a prompt that cannot be shown.
#include "resource_ids.h"
#include "ui/dialogs_fixture.h"

#include <string>

namespace {
using prompt_test = dialog_test;

// Builds a request of the given kind with one fixed message and two fixed captions. The tests
// compare what the dialog shows against these same literals.
prompt_request delete_question(uint32_t kind)
{
    return {kind, "Delete this user? This cannot be undone.", "Yes, delete user", "No, do not delete"};
}

// After ask_prompt returns, the four shared request globals must be back to zero or null,
// whichever answer ended the prompt.
void expect_request_cleared()
{
    EXPECT_EQ(prompt_kind, 0u);
    EXPECT_EQ(prompt_message, nullptr);
    EXPECT_EQ(prompt_first_caption, nullptr);
    EXPECT_EQ(prompt_second_caption, nullptr);
}
} // namespace

TEST_F(prompt_test, TextsAndFontsByKind)
{
    // Each case gives a kind, the message font height expected for it, and what prompt_kind reads
    // while the dialog is up. For example, kinds 11 and 10 both give a 16-high message, while
    // kinds 0 and 1 give 20. prompt_kind reads 1 for kinds 11 and 1, and 0 for kinds 10 and 0.
    struct {
        uint32_t kind;
        LONG message_height; // the buttons are always 20 high
        uint32_t kind_while_open;
    } cases[] = {{11, 16, 1}, {10, 16, 0}, {0, 20, 0}, {1, 20, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::string message, first, second, title;
        LOGFONTA message_font = {}, first_font = {}, second_font = {};
        // Starts at 99, a value no case expects, so a step that never ran fails the check instead
        // of passing.
        uint32_t kind_while_open = 99;
        LONG style = 0, ex_style = 0;
        // The single step reads everything while the dialog is open and then clicks the second
        // button. That click is what ends the modal run, which is why left_open must be false.
        modal_run run = run_modal([&] { ask_prompt(nullptr, delete_question(c.kind), 0); },
                                  {[&](HWND d) {
                                      message = text_of(d, IDC_PROMPT_MESSAGE);
                                      first = text_of(d, IDOK);
                                      second = text_of(d, IDCANCEL);
                                      char caption[64] = "";
                                      GetWindowTextA(d, caption, sizeof caption);
                                      title = caption;
                                      message_font = font_of(GetDlgItem(d, IDC_PROMPT_MESSAGE));
                                      first_font = font_of(GetDlgItem(d, IDOK));
                                      second_font = font_of(GetDlgItem(d, IDCANCEL));
                                      // Read from inside the step because the request is only
                                      // visible while the dialog is open; it is cleared once
                                      // ask_prompt returns.
                                      kind_while_open = prompt_kind;
                                      style = GetWindowLongA(d, GWL_STYLE);
                                      ex_style = GetWindowLongA(d, GWL_EXSTYLE);
                                      click(d, IDCANCEL);
                                  }});
        EXPECT_FALSE(run.left_open);
        EXPECT_EQ(message, "Delete this user? This cannot be undone.");
        EXPECT_EQ(first, "Yes, delete user");
        EXPECT_EQ(second, "No, do not delete");
        EXPECT_EQ(title, "Sumtrail 1.9");
        // The prompt has no system menu and carries the topmost extended style.
        EXPECT_EQ(style & WS_SYSMENU, 0);
        EXPECT_NE(ex_style & WS_EX_TOPMOST, 0);
        EXPECT_EQ(kind_while_open, c.kind_while_open);
        EXPECT_EQ(message_font.lfHeight, c.message_height);
        // All three controls share face and weight; only the message height varies with the kind.
        for (const LOGFONTA* font : {&message_font, &first_font, &second_font}) {
            EXPECT_STREQ(font->lfFaceName, "Arial");
            EXPECT_EQ(font->lfWeight, 50);
        }
        EXPECT_EQ(first_font.lfHeight, 20);
        EXPECT_EQ(second_font.lfHeight, 20);
    }
}

TEST_F(prompt_test, EveryAnswerClearsTheRequest)
{
    struct {
        const char* how;
        dialog_step answer;
        uint32_t result;
    } cases[] = {
        {"first button", [](HWND d) { click(d, IDOK); }, 1},
        {"second button", [](HWND d) { click(d, IDCANCEL); }, 2},
        {"Enter on the first button, focused at the start", [](HWND d) { press_key(d, VK_RETURN); }, 1},
        {"Esc", [](HWND d) { press_key(d, VK_ESCAPE); }, 2},
        {"another command", [](HWND d) { click(d, IDC_PROMPT_MESSAGE); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Reset before each case so the value checked afterwards can only have come from this run.
        prompt_result = 0;
        // Starts at 99 so the check fails if the lambda never assigned a result.
        uint32_t answer = 99;
        modal_run run = run_modal([&] { answer = ask_prompt(nullptr, delete_question(11), 0); }, {c.answer});
        EXPECT_EQ(answer, c.result);
        // A result of 0 marks the one case whose step is not an answer at all.
        if (c.result == 0) {
            // Not an answer: the prompt stays until the driver ends it, which gives no answer
            // and counts as "No".
            EXPECT_TRUE(run.left_open);
            EXPECT_EQ(prompt_result, 2u);
        } else {
            EXPECT_FALSE(run.left_open);
            EXPECT_EQ(prompt_result, c.result);
        }
        expect_request_cleared();
    }
}

TEST_F(prompt_test, APromptThatCannotBeShownGivesNoAnswerAndCountsAsTheSecond)
{
    // An owner that no longer exists: the dialog cannot be created. No answer, so the welcome
    // opens no read-me; prompt_result still says "No" to whoever reads it.
    HWND gone = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Destroying the window straight after creating it leaves a handle that names no window.
    DestroyWindow(gone);
    // Starts at 1 so that reading 2 afterwards proves ask_prompt wrote it even though no dialog
    // was made.
    prompt_result = 1; // what the previous prompt answered
    // With no steps given, dialogs equal to 0 shows the prompt never appeared, and ask_prompt
    // itself returns 0.
    modal_run run = run_modal([&] { EXPECT_EQ(ask_prompt(gone, delete_question(11), 0), 0u); }, {});
    EXPECT_EQ(run.dialogs, 0);
    EXPECT_EQ(prompt_result, 2u);
    expect_request_cleared();
}
