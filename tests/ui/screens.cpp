// Screenshots of every screen, for a person to look at: run by `make screenshots`, skipped otherwise.
#include "ui/screen_shots.h"
#include "ui/shell_fixture.h"

#include "quiz/answer_entry.h"
#include "quiz/quiz_state.h"
#include "settings/settings_block.h"
#include "text/text.h"

#include <string>

namespace {

// Saves the main window, and whatever lies on it, as a picture named after the screen.
void shoot(const char* name)
{
    RECT area;
    GetWindowRect(shell.main_window, &area);
    save_screen_area(area, name);
}

// The same problems at every run, so that two runs' pictures can be compared pixel for pixel.
bool fixed_random(uint32_t* value)
{
    static uint32_t state = 12345;
    state = state * 1103515245u + 12345u;
    *value = state >> 8;
    return true;
}

class Screens : public ShellTest {
protected:
    void SetUp() override
    {
        if (shots_folder().empty())
            GTEST_SKIP() << "set SUMTRAIL_SCREENSHOTS to a folder to take the screenshots";
        set_quiz_random(fixed_random);
        ShellTest::SetUp();
        start_worker();
    }

    void TearDown() override
    {
        ShellTest::TearDown();
        set_quiz_random(nullptr);
    }

    void show(DWORD ms = 300)
    {
        InvalidateRect(main, nullptr, FALSE);
        pump(ms);
    }

    // Starts a problem, waits as long as given, then types the right answer (or the keys given).
    void answer(const char* keys = nullptr, uint32_t thinking_ms = 0)
    {
        PostMessageA(main, WM_LBUTTONUP, 0, 0);
        pump(100);
        quiz.answer_time_ms += thinking_ms;
        char digits[16];
        number_text(digits, quiz.expected_answer);
        for (const char* c = keys ? keys : digits; *c; c++)
            PostMessageA(main, WM_KEYDOWN, static_cast<WPARAM>(*c), 1);
        show(700);
    }
};

} // namespace

TEST_F(Screens, MainView)
{
    show();
    shoot("01-idle");
    PostMessageA(main, WM_LBUTTONUP, 0, 0);
    pump(1300);
    PostMessageA(main, WM_KEYDOWN, '1', 1);
    show();
    shoot("02-problem");
    PostMessageA(main, WM_KEYDOWN, VK_BACK, 1);
    char digits[16];
    number_text(digits, quiz.expected_answer);
    for (const char* c = digits; *c; c++)
        PostMessageA(main, WM_KEYDOWN, static_cast<WPARAM>(*c), 1);
    show(700);
    shoot("03-correct");
    answer(nullptr, 7000);
    shoot("04-correct-but-slow");
    answer("0000000");
    shoot("05-incorrect");
    settings.operation = 3;
    SendMessageA(main, WM_COMMAND, 2216, 0);
    PostMessageA(main, WM_LBUTTONUP, 0, 0);
    show(1300);
    shoot("06-long-problem");
}

TEST_F(Screens, PopupMenu)
{
    show();
    RECT r;
    GetWindowRect(main, &r);
    SetCursorPos(r.left + 500, r.top + 200);
    later(500, [] {
        shoot("07-menu");
        EndMenu();
    });
    PostMessageA(main, WM_KEYDOWN, 'M', 1);
    pump(800);
}
