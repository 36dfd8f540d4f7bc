// The main window in this process: clicks, keys, commands, exit, menu, window states, the Results dialog above it and the size limit.
#include "ui/shell_fixture.h"

#include "dialogs/dialogs.h"
#include "resource_ids.h"
#include "quiz/protocol.h"
#include "quiz/quiz_state.h"
#include "settings/settings_block.h"
#include "store/user_table.h"
#include "text/text.h"

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// An lParam of 1 is a repeat count of one.
void post_key(HWND window, UINT key) { PostMessageA(window, WM_KEYDOWN, key, 1); }

// Messages seen on their way to the main window, for what leaves no other trace.
std::vector<UINT> seen_messages;
// Both lists are cleared whenever a watch is constructed.
std::vector<WPARAM> seen_commands;
HHOOK message_hook = nullptr, call_hook = nullptr;

// A WH_GETMESSAGE hook sees posted messages as they are retrieved. Only PM_REMOVE retrievals
// count, so a message that is peeked and then removed is recorded once.
LRESULT CALLBACK watch_posted(int code, WPARAM wparam, LPARAM lparam)
{
    auto* msg = reinterpret_cast<MSG*>(lparam);
    if (code >= 0 && wparam == PM_REMOVE && msg->message == WM_COMMAND)
        seen_commands.push_back(LOWORD(msg->wParam));
    return CallNextHookEx(message_hook, code, wparam, lparam);
}

// A WH_CALLWNDPROC hook sees sent messages. Only WM_ENTERMENULOOP is kept, so the list's size
// counts how many menu loops began.
LRESULT CALLBACK watch_sent(int code, WPARAM wparam, LPARAM lparam)
{
    auto* sent = reinterpret_cast<CWPSTRUCT*>(lparam);
    if (code >= 0 && sent->message == WM_ENTERMENULOOP)
        seen_messages.push_back(sent->message);
    return CallNextHookEx(call_hook, code, wparam, lparam);
}

// Constructing a watch clears both lists and hooks the current thread; destroying it unhooks. The
// hook handles are globals, so only one watch may exist at a time.
struct watch {
    watch()
    {
        seen_messages.clear();
        seen_commands.clear();
        message_hook = SetWindowsHookExA(WH_GETMESSAGE, watch_posted, nullptr, GetCurrentThreadId());
        call_hook = SetWindowsHookExA(WH_CALLWNDPROC, watch_sent, nullptr, GetCurrentThreadId());
    }
    ~watch()
    {
        UnhookWindowsHookEx(message_hook);
        UnhookWindowsHookEx(call_hook);
    }
};

} // namespace

TEST_F(ShellTest, AClickStartsAProblemAndKeysFromBothRowsEditTheAnswer)
{
    // Digit keys pressed before the first click must leave the idle answer line alone.
    post_key(main, '5');
    post_key(main, VK_NUMPAD5);
    pump();
    EXPECT_STREQ(quiz.answer_line, "Click screen to start") << "digits before the first click do nothing";

    PostMessageA(main, WM_LBUTTONUP, 0, MAKELPARAM(300, 300));
    pump();
    ASSERT_EQ(quiz.quiz_state.load(), state_answering);
    EXPECT_STRNE(quiz.problem_text, "Ready?");
    std::string problem = quiz.problem_text;
    // Set far from any typed number, so no step in the table completes an answer and triggers a
    // verdict.
    quiz.expected_answer = 999999; // no sequence below is judged

    // Each key is paired with the answer line after it. For example, '1' then numpad 2 gives "=
    // 12", and Back then gives "= 1". Back on "= " leaves it unchanged, and Enter and 'A' change
    // nothing.
    const struct {
        UINT key;
        const char* line;
    } steps[] = {
        {'1', "= 1"},       {VK_NUMPAD2, "= 12"}, {VK_BACK, "= 1"},  {'0', "= 10"},   {VK_NUMPAD9, "= 109"},
        {VK_BACK, "= 10"},  {VK_BACK, "= 1"},     {VK_BACK, "= "},   {VK_BACK, "= "}, {VK_RETURN, "= "},
        {'A', "= "},        {VK_NUMPAD7, "= 7"},
    };
    for (const auto& step : steps) {
        post_key(main, step.key);
        pump();
        EXPECT_STREQ(quiz.answer_line, step.line) << "after key " << step.key;
    }
    EXPECT_EQ(problem, quiz.problem_text) << "neither Enter nor a click skips a problem";
    PostMessageA(main, WM_LBUTTONUP, 0, 0);
    pump();
    EXPECT_EQ(problem, quiz.problem_text);
}

TEST_F(ShellTest, EnterStartsAProblemOnlyWhenIdle)
{
    // Enter from idle starts a problem, but a second Enter while answering keeps the same problem.
    post_key(main, VK_RETURN);
    pump();
    ASSERT_EQ(quiz.quiz_state.load(), state_answering);
    std::string problem = quiz.problem_text;
    post_key(main, VK_RETURN);
    pump();
    EXPECT_EQ(problem, quiz.problem_text);
}

TEST_F(ShellTest, KeysWhileARequestIsPendingAreDropped)
{
    PostMessageA(main, WM_LBUTTONUP, 0, 0);
    pump();
    quiz.expected_answer = 999999;
    // Any pending worker request makes the window drop digit keys; once it is back to none they
    // are taken again.
    quiz.worker_request = request_correct; // as just after a verdict
    post_key(main, '4');
    post_key(main, VK_NUMPAD4);
    pump();
    EXPECT_STREQ(quiz.answer_line, "= ");
    quiz.worker_request = request_none;
    post_key(main, '4');
    pump();
    EXPECT_STREQ(quiz.answer_line, "= 4");
}

TEST_F(ShellTest, F1AndMActInEveryState)
{
    for (uint32_t state : {state_idle, state_answering, state_quitting}) {
        SCOPED_TRACE(state);
        quiz.quiz_state = state;
        watch w;
        // M opens a menu whose modal loop would keep pump from returning; the timed EndMenu closes
        // it after 200 ms.
        later(200, [] { EndMenu(); });
        post_key(main, 'M');
        post_key(main, VK_F1);
        pump(400);
        // Exactly one menu loop began, so M opened the menu once in this state.
        EXPECT_EQ(seen_messages.size(), 1u) << "M opens the menu";
        EXPECT_NE(std::find(seen_commands.begin(), seen_commands.end(), command_help), seen_commands.end());
    }
    quiz.quiz_state = state_idle;
}

TEST_F(ShellTest, ModeLevelAndUserChoicesAbandonTheProblem)
{
    // Each command is paired with the mode label and user that follow it. After user 3003 the
    // label keeps "Squ 2-24", and 2210 then gives "Squ 2-12", so the level follows the operation
    // already chosen.
    const struct {
        UINT command;
        const char* mode;
        uint32_t user;
    } choices[] = {
        {2212, "Add 11-20", 0}, {2223, "Div 11-20", 0}, {2225, "Squ 2-24", 0}, {3003, "Squ 2-24", 3}, {2210, "Squ 2-12", 3},
    };
    for (const auto& c : choices) {
        PostMessageA(main, WM_LBUTTONUP, 0, 0);
        pump();
        ASSERT_EQ(quiz.quiz_state.load(), state_answering);
        SendMessageA(main, WM_COMMAND, c.command, 0);
        EXPECT_EQ(quiz.quiz_state.load(), state_idle);
        EXPECT_STREQ(quiz.problem_text, "Ready?");
        EXPECT_STREQ(quiz.answer_line, "Click screen to start");
        EXPECT_STREQ(quiz.mode_label, c.mode);
        EXPECT_EQ(settings.current_user, c.user);
    }
    EXPECT_STREQ(quiz.current_user_name, "Nell");
    // The index lies past the five sample users, so current_user stays 3.
    SendMessageA(main, WM_COMMAND, 3000 + 5, 0); // no sixth user
    EXPECT_EQ(settings.current_user, 3u);
    // A nonzero lParam marks the command as coming from a control.
    SendMessageA(main, WM_COMMAND, 2210, reinterpret_cast<LPARAM>(main)); // from a control: ignored
    EXPECT_EQ(settings.range_index, 0u);
}

TEST_F(ShellTest, ExitWithConfirmationAsksOnceAndASecondExitEndsAtOnce)
{
    settings.confirm_quit = 1;
    int prompts = 0;
    // Schedules a step that finds the prompt by title, counts it, checks its text, then posts the
    // key to the focused control or to the prompt.
    auto answer = [&prompts](UINT key) {
        later(300, [&prompts, key] {
            HWND prompt = find_dialog("Sumtrail 1.9");
            if (!prompt)
                return;
            prompts++;
            char text[128] = "";
            GetDlgItemTextA(prompt, 1601, text, sizeof text);
            EXPECT_STREQ(text, "Are you sure that you want to exit Sumtrail?");
            PostMessageA(GetFocus() ? GetFocus() : prompt, WM_KEYDOWN, key, 1);
        });
    };

    answer(VK_ESCAPE);
    // SendMessage returns only after the prompt's modal loop ends, so the count can be checked
    // straight away.
    SendMessageA(main, WM_COMMAND, command_exit, 0);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(quiz.quiz_state.load(), state_idle) << "\"No, keep running\" changes nothing";

    answer(VK_RETURN);
    SendMessageA(main, WM_CLOSE, 0, 0);
    pump();
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(quiz.quiz_state.load(), state_quitting) << "Enter answers \"Yes, close please\"";
    EXPECT_NE(settings.window_placement.min_position_x, never_placed_marker) << "the placement is read";

    SendMessageA(main, WM_COMMAND, command_exit, 0);
    pump();
    EXPECT_EQ(prompts, 2) << "no second question";
    EXPECT_FALSE(IsWindow(main)) << "a second exit while quitting destroys the window";
}

TEST_F(ShellTest, CloseAltF4AndTheExitItemAllExit)
{
    const struct {
        UINT message;
        WPARAM wparam;
    } ways[] = {{WM_CLOSE, 0}, {WM_SYSCOMMAND, SC_CLOSE}, {WM_COMMAND, command_exit}};
    for (const auto& way : ways) {
        quiz.quiz_state = state_idle;
        SendMessageA(main, way.message, way.wparam, 0);
        pump();
        EXPECT_EQ(quiz.quiz_state.load(), state_quitting) << way.message;
        EXPECT_TRUE(IsWindow(main)) << "the window stays until the worker has left";
    }
    quiz.quiz_state = state_idle;
}

TEST_F(ShellTest, AConfirmedExitClosesTheDialogsAsTheirCancelWould)
{
    settings.confirm_quit = 0;
    const struct {
        UINT command;
        const char* title;
        // Points at the shell's open flag for that dialog, so one check serves both dialogs.
        const uint32_t* open;
    } dialogs[] = {{command_options, "Sumtrail Options", &shell.options_open}, {command_about, "About Sumtrail", &shell.about_open}};
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.title);
        quiz.quiz_state = state_idle;
        uint32_t alpha = settings.window_alpha;
        bool seen = false;
        later(300, [&] {
            HWND dialog = find_dialog(d.title);
            seen = dialog != nullptr;
            // A value typed but never confirmed; the unchanged window_alpha afterwards shows that
            // closing acted as Cancel.
            SetDlgItemTextA(dialog, IDC_TRANSPARENCY, "50"); // typed, never stored
            PostMessageA(main, WM_CLOSE, 0, 0);
        });
        // The WM_CLOSE is posted from inside the dialog's own loop.
        SendMessageA(main, WM_COMMAND, d.command, 0); // back once the dialog has gone
        EXPECT_TRUE(seen);
        EXPECT_EQ(*d.open, 0u);
        EXPECT_EQ(quiz.quiz_state.load(), state_quitting);
        EXPECT_EQ(settings.window_alpha, alpha);
    }
    quiz.quiz_state = state_idle;
}

TEST_F(ShellTest, TheWorkerEndsTheProgramInOrderAfterExit)
{
    start_worker();
    SendMessageA(main, WM_COMMAND, command_exit, 0);
    // Waits up to 100 passes of 20 ms for the worker to take the window down.
    for (int i = 0; i < 100 && IsWindow(main); i++)
        pump(20);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_TRUE(quit_seen) << "the loop ends";
}

TEST_F(ShellTest, TheMenuHoldsItsItemsWithTheRightChecks)
{
    // In id, 0 marks a separator and UINT(-1) marks a submenu, which is what GetMenuItemID returns
    // for each.
    struct item {
        const char* text;
        UINT id; // 0: separator, -1: submenu
        bool checked;
    };
    settings.translucent = 1;
    settings.range_index = 4;
    settings.current_user = 2;
    // Operation 5 switches the level submenu to the squares list; operation 0 uses the basic list.
    for (uint32_t operation : {0u, 5u}) {
        settings.operation = operation;
        // Choosing user 2 through the command makes the first item read "Edit Kip".
        SendMessageA(main, WM_COMMAND, command_first_user + 2, 0);
        HMENU menu = build_popup_menu();
        const item top[] = {
            {"Edit Kip", 2300, false}, {"Add User", 2015, false}, {"", 0, false},          {"User", UINT(-1), false},
            {"Mode", UINT(-1), false}, {"Level", UINT(-1), false}, {"", 0, false},          {"Transparent", 2013, true},
            {"On Top", 2014, false},   {"", 0, false},           {"Options...", 2001, false}, {"About", 2003, false},
            {"Help", 2000, false},     {"Exit", 2002, false},
        };
        ASSERT_EQ(GetMenuItemCount(menu), 14);
        for (int i = 0; i < 14; i++) {
            char text[100] = "";
            GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
            EXPECT_STREQ(text, top[i].text) << i;
            EXPECT_EQ(GetMenuItemID(menu, i), top[i].id) << i;
            EXPECT_EQ((GetMenuState(menu, i, MF_BYPOSITION) & MF_CHECKED) != 0, top[i].checked) << i;
        }
        const char* const users[] = {"Brin", "Ferris", "Kip", "Nell", "Tova"};
        const char* const modes[] = {"Add", "Sub", "Mul", "Div", "Mix", "Squ"};
        const char* const basic[] = {"1-10", "2-9", "11-20", "1-20", "2-20", "10-99", "101-999"};
        const char* const squares[] = {"2-12", "13-24", "2-24", "25-50", "51-99", "2-99", "100-999"};
        const struct {
            int position;
            const char* const* texts;
            int count;
            UINT first_id;
            UINT checked;
        } subs[] = {{3, users, 5, 3000, 2}, {4, modes, 6, 2220, operation}, {5, operation == 5 ? squares : basic, 7, 2210, 4}};
        for (const auto& sub : subs) {
            HMENU popup = GetSubMenu(menu, sub.position);
            ASSERT_NE(popup, nullptr);
            ASSERT_EQ(GetMenuItemCount(popup), sub.count);
            for (int i = 0; i < sub.count; i++) {
                char text[100] = "";
                GetMenuStringA(popup, i, text, sizeof text, MF_BYPOSITION);
                EXPECT_STREQ(text, sub.texts[i]);
                EXPECT_EQ(GetMenuItemID(popup, i), sub.first_id + i);
                EXPECT_EQ((GetMenuState(popup, i, MF_BYPOSITION) & MF_CHECKED) != 0, UINT(i) == sub.checked);
            }
        }
        DestroyMenu(menu);
    }
}

TEST_F(ShellTest, NamesWithAmpersandsShowInTheMenuAsStored)
{
    // What a menu shows for an item's text: "&&" shows one "&", a single "&" only marks the
    // letter after it.
    auto shown = [](const std::string& item) {
        std::string text;
        for (size_t i = 0; i < item.size(); i++)
            if (item[i] != '&')
                text += item[i];
            else if (i + 1 < item.size() && item[i + 1] == '&')
                text += item[++i];
        return text;
    };
    // Cases: ampersands between words, at both ends, and 63 in a row.
    for (const std::string& name : {std::string("Tom & Ann"), std::string("&Kip&"), std::string(63, '&')}) {
        SCOPED_TRACE(name);
        // Cleared so no bytes from a longer earlier name trail the new one.
        std::memset(user_table.scratch_text, 0, sizeof user_table.scratch_text);
        text_copy(user_table.scratch_text, name.c_str());
        ASSERT_GE(write_field(&user_table, 0, field_user_name), 0);
        SendMessageA(main, WM_COMMAND, command_first_user, 0);
        HMENU menu = build_popup_menu();
        char text[300] = "";
        GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
        // Passing the menu text through shown and getting the stored name back means the menu
        // doubled every "&".
        EXPECT_EQ(shown(text), "Edit " + name);
        GetMenuStringA(GetSubMenu(menu, 3), 0, text, sizeof text, MF_BYPOSITION);
        EXPECT_EQ(shown(text), name);
        DestroyMenu(menu);
        read_field(&user_table, 0, field_user_name);
        EXPECT_EQ(user_table.scratch_text, name) << "the stored name is left as it is";
    }
}

TEST_F(ShellTest, TranslucencyAndTopmostShowInTheWindowStyles)
{
    // Two rounds show that both toggles turn on and off again, and turn on a second time.
    for (int round = 0; round < 2; round++) {
        SendMessageA(main, WM_COMMAND, command_transparent, 0);
        SendMessageA(main, WM_COMMAND, command_on_top, 0);
        EXPECT_NE(GetWindowLongA(main, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
        EXPECT_NE(GetWindowLongA(main, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
        EXPECT_EQ(settings.translucent, 1u);
        EXPECT_EQ(settings.always_on_top, 1u);
        SendMessageA(main, WM_COMMAND, command_transparent, 0);
        SendMessageA(main, WM_COMMAND, command_on_top, 0);
        EXPECT_EQ(GetWindowLongA(main, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
        EXPECT_EQ(GetWindowLongA(main, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
        EXPECT_EQ(settings.translucent, 0u);
        EXPECT_EQ(settings.always_on_top, 0u);
    }
}

TEST_F(ShellTest, ResultsStandAboveTheMainWindowAlsoWhenItIsOnTop)
{
    for (uint32_t on_top : {0u, 1u}) {
        SCOPED_TRACE(on_top);
        if (settings.always_on_top != on_top)
            SendMessageA(main, WM_COMMAND, command_on_top, 0);
        ASSERT_EQ((GetWindowLongA(main, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, on_top == 1);
        std::atomic<bool> done = false;
        // The dialog runs on another thread, so this thread stays free to pump and find it by
        // title.
        std::thread worker([&] {
            run_results_dialog({shell.app});
            done = true;
        });
        HWND results = nullptr;
        EXPECT_TRUE(pump_until([&] { return (results = find_dialog("Results")) != nullptr; }));
        if (results) {
            EXPECT_EQ((GetWindowLongA(results, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, on_top == 1);
            EXPECT_EQ(GetWindow(results, GW_OWNER), nullptr);
            bool above = false;
            // Walks the z-order downward from Results; meeting main on the way means Results
            // stands above it.
            for (HWND below = GetWindow(results, GW_HWNDNEXT); below && !above; below = GetWindow(below, GW_HWNDNEXT))
                above = below == main;
            EXPECT_TRUE(above) << "the Results dialog stands above the main window";
            PostMessageA(results, WM_COMMAND, IDOK, 0);
        }
        // Waits for the thread to finish while still pumping, so join does not block.
        EXPECT_TRUE(pump_until([&] { return done.load(); }));
        worker.join();
    }
}

TEST_F(ShellTest, SizingNeverGrowsPastTheLargestSize)
{
    // Right and bottom are clamped to a 620 by 555 size. For example, 100,100,800,700 becomes
    // 720,655, and 621 by 556 becomes 620 by 575. Sizes at or below the limit pass through
    // unchanged.
    const struct {
        RECT proposed, expected;
    } cases[] = {
        {{100, 100, 800, 700}, {100, 100, 720, 655}},
        {{-50, -60, 570, 495}, {-50, -60, 570, 495}},
        {{10, 20, 300, 200}, {10, 20, 300, 200}},
        {{10, 20, 631, 576}, {10, 20, 630, 575}},
    };
    for (const auto& c : cases) {
        RECT r = c.proposed;
        EXPECT_EQ(SendMessageA(main, WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&r)), TRUE);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

TEST_F(ShellTest, ASessionEndThatGoesOnSavesAndKeepsRecording)
{
    start_worker();
    // A FALSE wParam means the session goes on.
    SendMessageA(main, WM_ENDSESSION, FALSE, 0);
    EXPECT_EQ(read_bytes(folder() + "dSumtrail.dat").size(), 1008u) << "the settings are saved";
    std::vector<uint8_t> backup = read_bytes(folder() + "SUTR.lbf Bak");
    ASSERT_GE(backup.size(), 1924u + 20 * 600) << "the learners are backed up";
    ASSERT_NE(user_table.map.view, nullptr) << "the table is open again";
    // The reopened table's mapped bytes equal the backup taken at the session end.
    EXPECT_EQ(std::memcmp(backup.data(), user_table.map.view, backup.size()), 0);

    PostMessageA(main, WM_LBUTTONUP, 0, 0);
    ASSERT_TRUE(pump_until([] { return quiz.quiz_state.load() == state_answering; }));
    quiz.expected_answer = 5;
    PostMessageA(main, WM_KEYDOWN, '5', 1);
    pump(1200);
    read_field(&user_table, 0, statistics_field(0, 0));
    // High half correct, low half answered: 0x10001 is one answered and one correct, like (5 <<
    // 16) | 10 for ten answered and five correct.
    EXPECT_EQ(user_table.scratch_number, 0x10001u) << "the answer is still recorded";
}

TEST_F(ShellTest, ASessionEndThatEndsParksTheWorkerWithTheTableSaved)
{
    start_worker();
    SendMessageA(main, WM_ENDSESSION, TRUE, 0);
    // A null view means the table is closed, and the file matches its backup.
    EXPECT_EQ(user_table.map.view, nullptr);
    EXPECT_EQ(read_bytes(folder() + "SUTR.lbf Bak"), read_bytes(folder() + "SUTR.lbf"));
    EXPECT_FALSE(plat::wait_event(quiz.idle_event, 600)) << "no request can reach the worker any more";
    // Set again after the check, before TearDown runs.
    plat::set_event(quiz.idle_event);
}

TEST_F(ShellTest, AddUserAndEditGoThroughTheWorkerToTheUserDetailsDialog)
{
    start_worker();
    SendMessageA(main, WM_COMMAND, command_first_user + 2, 0); // Kip
    struct {
        UINT command;
        int32_t shown; // the record the dialog opened on
        uint32_t users;
    } steps[] = {{command_add_user, 5, 6}, {command_edit_user, 2, 6}};
    for (const auto& step : steps) {
        int32_t shown = -9;
        int dialogs = 0;
        later(400, [&] {
            HWND dialog = find_dialog("User Details");
            if (!dialog)
                return;
            dialogs++;
            // dialog_mode is read while the dialog is open, while the worker request is still
            // request_dialog_open.
            shown = quiz.dialog_mode;
            EXPECT_EQ(quiz.worker_request.load(), request_dialog_open);
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        SendMessageA(main, WM_COMMAND, step.command, 0);
        pump(1500);
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(shown, step.shown);
        EXPECT_EQ(quiz.worker_request.load(), request_none) << "the worker takes the table back";
        EXPECT_EQ(user_table.live_count, step.users);
        EXPECT_STREQ(quiz.current_user_name, "Kip") << "the current learner stays current";
    }
    // The worker's request is long answered: a late command opens nothing.
    bool opened = false;
    later(400, [&opened] {
        if (HWND dialog = find_dialog("User Details")) {
            opened = true;
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    });
    // No worker request is pending, so this command must open nothing within 600 ms.
    SendMessageA(main, WM_COMMAND, command_user_details, 0);
    pump(600);
    EXPECT_FALSE(opened);
    EXPECT_EQ(quiz.worker_request.load(), request_none);
}

TEST_F(ShellTest, TenProblemsPlayedEndInResultsThatMatchTheAnswers)
{
    start_worker();
    std::vector<std::string> expected_lines;
    for (int i = 0; i < 10; i++) {
        PostMessageA(main, WM_LBUTTONUP, 0, 0);
        ASSERT_TRUE(pump_until([] { return quiz.quiz_state.load() == state_answering; })) << i;
        std::string problem = quiz.problem_text;
        // Even-numbered answers are right. Wrong ones are zeros, two digits longer than the right
        // answer: for answer "7", three zeros are typed.
        bool right = i % 2 == 0;
        char answer[16];
        number_text(answer, quiz.expected_answer);
        std::string typed = right ? answer : "00000000";
        typed.resize(right ? typed.size() : text_length(answer) + 2);
        for (char c : typed)
            PostMessageA(main, WM_KEYDOWN, static_cast<WPARAM>(c), 1);
        std::string first = problem + " = " + typed + " ";
        std::string second = right ? "Correct! " : std::string("Incorrect:  ") + answer + " ";
        // Both halves are padded to 25 columns, so the first 50 characters of each log line are
        // fixed.
        first.resize(std::max<size_t>(first.size(), 25), ' ');
        second.resize(std::max<size_t>(second.size(), 25), ' ');
        expected_lines.push_back(first + second);
        // No wait after the tenth answer, since the Results dialog follows it.
        if (i < 9) {
            ASSERT_TRUE(pump_until([] {
                return quiz.quiz_state.load() == state_idle && quiz.worker_request.load() == request_none;
            })) << "the worker goes idle after answer " << i;
        }
    }
    // The Results dialog runs on the worker's thread; wait until it shows the log.
    HWND results = nullptr;
    char log[4096] = "";
    ASSERT_TRUE(pump_until([&] {
        results = find_dialog("Results");
        return results && GetDlgItemTextA(results, 1025, log, sizeof log) > 0;
    })) << "the Results dialog shows the log";
    std::string text = log;
    // The mode header and a blank line take the first 18 characters.
    ASSERT_EQ(text.substr(0, 18), "Mode: Add 1-10\r\n\r\n");
    size_t at = 18;
    for (const std::string& start : expected_lines) {
        size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        std::string line = text.substr(at, end - at);
        EXPECT_EQ(line.substr(0, 50), start);
        EXPECT_EQ(line.size(), 65u) << line;
        // Each line is 65 long, and everything after " Scs" is spaces.
        EXPECT_EQ(line.substr(line.find(" Scs")), " Scs" + std::string(65 - line.find(" Scs") - 4, ' '));
        at = end + 2;
    }
    EXPECT_EQ(text.substr(at, 27), "\r\nSession: 5 of 10 (50%)  T");
    PostMessageA(results, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(pump_until([] { return std::string(quiz.problem_text) == "Ready?"; })) << quiz.problem_text;
    read_field(&user_table, static_cast<int32_t>(settings.current_user), statistics_field(0, 0));
    EXPECT_EQ(user_table.scratch_number, (5u << 16) | 10u) << "ten answered, five correct in time";
}

namespace {
// Types the right answer to the problem on screen, as keys from the main row.
void type_right_answer(HWND window)
{
    // Digits from to_string arrive as main-row key codes.
    for (char c : std::to_string(quiz.expected_answer))
        post_key(window, static_cast<UINT>(c));
}
} // namespace

TEST_F(ShellTest, AModeChosenRightAfterAVerdictStaysAtReady)
{
    settings.advance_mode = 1;
    start_worker();
    PostMessageA(main, WM_LBUTTONUP, 0, 0);
    ASSERT_TRUE(pump_until([] { return quiz.quiz_state.load() == state_answering; }));
    type_right_answer(main);
    // Posted, not sent, so it is handled in the pump right after the answer keys, during the pause
    // that follows the verdict.
    PostMessageA(main, WM_COMMAND, command_first_mode + 2, 0); // Mul, in the pause after the verdict
    pump(1500);
    EXPECT_STREQ(quiz.problem_text, "Ready?");
    EXPECT_STREQ(quiz.answer_line, "Click screen to start");
    EXPECT_EQ(quiz.quiz_state.load(), state_idle);
    EXPECT_EQ(std::string(quiz.mode_label).substr(0, 4), "Mul ");
}

TEST_F(ShellTest, OptionsClosedMidRunLeaveTheRunWhole)
{
    settings.advance_mode = 1;
    settings.auto_end = 1;
    start_worker();
    PostMessageA(main, WM_LBUTTONUP, 0, 0);
    ASSERT_TRUE(pump_until([] { return quiz.quiz_state.load() == state_answering; }));
    // Each answer waits until the worker is idle on a new problem. The tenth counts as done
    // regardless, since auto_end brings Results instead of another problem.
    auto answer = [this](int i) {
        std::string problem = quiz.problem_text;
        type_right_answer(main);
        return pump_until([&] {
            return quiz.worker_request.load() == request_none && quiz.problem_text != problem;
        }) || i == 9;
    };
    for (int i = 0; i < 5; i++)
        ASSERT_TRUE(answer(i)) << i;
    later(300, [] {
        if (HWND options = find_dialog("Sumtrail Options"))
            PostMessageA(options, WM_COMMAND, IDOK, 0);
    });
    // The options dialog is confirmed from inside its loop after 300 ms, in the middle of the run.
    SendMessageA(main, WM_COMMAND, command_options, 0);
    for (int i = 5; i < 10; i++)
        ASSERT_TRUE(answer(i)) << i;
    HWND results = nullptr;
    char log[4096] = "";
    ASSERT_TRUE(pump_until([&] {
        results = find_dialog("Results");
        return results && GetDlgItemTextA(results, 1025, log, sizeof log) > 0;
    }));
    PostMessageA(results, WM_COMMAND, IDOK, 0);
    std::string text = log;
    // Header and blank line, ten answer lines and one more newline before the session line: 13.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 10 + 1) << text;
    EXPECT_NE(text.find("Session: 10 of 10 (100%)"), std::string::npos) << text;
    EXPECT_TRUE(pump_until([] { return std::string(quiz.problem_text) == "Ready?"; }));
}
