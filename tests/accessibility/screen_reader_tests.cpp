// The real Sumtrail.exe read as a screen reader reads it, from another process: the tree through AccessibleObjectFromWindow, and what changes through a global out-of-context WinEvent hook and AccessibleObjectFromEvent.
#include "e2e/driver.h"
#include "support/common/test_files.h"
#include "support/win32/program_file.h"

#include <gtest/gtest.h>

#include <oleacc.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

std::string program_exe;

// What the view's children are, in reading order.
constexpr LONG problem = 1, answer = 2, verdict = 3, learner = 4;
constexpr DWORD live_region_changed = 0x8019;

std::string narrow(BSTR text)
{
    if (!text)
        return std::string();
    int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? static_cast<size_t>(n) : 1, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    SysFreeString(text);
    return out;
}

VARIANT child_of(LONG id)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

std::string name_of(IAccessible* object, LONG id)
{
    BSTR name = nullptr;
    object->get_accName(child_of(id), &name);
    return narrow(name);
}

std::string value_of(IAccessible* object, LONG id)
{
    BSTR value = nullptr;
    object->get_accValue(child_of(id), &value);
    return narrow(value);
}

std::string description_of(IAccessible* object, LONG id)
{
    BSTR description = nullptr;
    object->get_accDescription(child_of(id), &description);
    return narrow(description);
}

// One event as a screen reader hears it: what happened, to which child, and what that child
// reads at that moment.
struct heard {
    DWORD event;
    LONG child;
    std::string name, value, description;
};

DWORD program_pid = 0;
std::vector<heard> events;

// Global and out of context, filtered here: a hook that filters by process (and skips its own)
// hears nothing under Wine.
void CALLBACK on_event(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    DWORD pid = 0;
    if (!window || !GetWindowThreadProcessId(window, &pid) || pid != program_pid)
        return;
    IAccessible* accessible = nullptr;
    VARIANT id;
    VariantInit(&id);
    if (FAILED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object), static_cast<DWORD>(child), &accessible,
                                         &id)) ||
        !accessible)
        return;
    LONG which = id.vt == VT_I4 ? id.lVal : CHILDID_SELF;
    events.push_back({event, child, name_of(accessible, which), value_of(accessible, which),
                      description_of(accessible, which)});
    accessible->Release();
}

// Lets the hook's calls in: they come as messages to this thread.
void listen(DWORD ms)
{
    DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(10);
    } while (GetTickCount() - start < ms);
}

// Listens until an event matches, at most timeout_ms; the match, or nullptr.
const heard* hear(const std::function<bool(const heard&)>& match, size_t from, DWORD timeout_ms = 5000)
{
    DWORD start = GetTickCount();
    for (;;) {
        for (size_t i = from; i < events.size(); i++)
            if (match(events[i]))
                return &events[i];
        if (GetTickCount() - start > timeout_ms)
            return nullptr;
        listen(20);
    }
}

// The name a control of a dialog is read with; "(no object)" when it has none.
std::string control_name(HWND dialog, int id)
{
    IAccessible* control = nullptr;
    if (FAILED(AccessibleObjectFromWindow(GetDlgItem(dialog, id), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&control))) ||
        !control)
        return "(no object)";
    std::string name = name_of(control, CHILDID_SELF);
    control->Release();
    return name;
}

// What was heard, for a failure's message.
std::string heard_since(size_t from)
{
    std::string text;
    for (size_t i = from; i < events.size(); i++)
        text += "\n  event " + std::to_string(events[i].event) + " child " + std::to_string(events[i].child) + ": \"" +
                events[i].name + "\" value \"" + events[i].value + "\"";
    return text;
}

class ScreenReader : public ::testing::Test {
protected:
    test_folder folder;
    program_run run;
    HWND main = nullptr;
    IAccessible* view = nullptr;
    HWINEVENTHOOK hook = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        ASSERT_TRUE(install_copy(program_exe, folder.dir()));
        ASSERT_TRUE(launch(folder.path("Sumtrail.exe"), folder.dir(), &run));
        program_pid = run.process.dwProcessId;
        HWND welcome = wait_for_window(program_pid, "#32770", "Sumtrail 1.9", 20000);
        ASSERT_NE(welcome, nullptr);
        press_button(welcome, 1);
        main = wait_for_window(program_pid, "SUTRDLG", "Sumtrail 1.9", 20000);
        ASSERT_NE(main, nullptr);
        events.clear();
        hook = SetWinEventHook(EVENT_MIN, live_region_changed, nullptr, on_event, 0, 0, WINEVENT_OUTOFCONTEXT);
        ASSERT_NE(hook, nullptr);
        ASSERT_TRUE(SUCCEEDED(AccessibleObjectFromWindow(main, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                         reinterpret_cast<void**>(&view))));
        ASSERT_NE(view, nullptr);
    }

    void TearDown() override
    {
        if (view)
            view->Release();
        if (hook)
            UnhookWinEvent(hook);
        if (main) {
            PostMessageA(main, WM_CLOSE, 0, 0);
            DWORD code;
            wait_exit(&run, 10000, &code);
        }
        CoUninitialize();
    }

    void key(UINT vk) { PostMessageA(main, WM_KEYDOWN, vk, 1); }

    // A new problem (Enter), heard by its name; empty when none was heard.
    std::string start_problem(size_t* from)
    {
        *from = events.size();
        key(VK_RETURN);
        const heard* h = hear([](const heard& e) { return e.event == EVENT_OBJECT_NAMECHANGE && e.child == problem; },
                              *from, 1000);
        return h ? h->name : std::string();
    }
};

} // namespace

TEST_F(ScreenReader, TheViewReadsTheLearnerReadyTheProblemTheDigitsAndTheVerdicts)
{
    // At rest.
    LONG count = 0;
    ASSERT_EQ(view->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(name_of(view, problem), "Ready?");
    EXPECT_EQ(description_of(view, problem), "Click screen to start");
    EXPECT_EQ(name_of(view, learner), "Brin");
    EXPECT_EQ(name_of(view, answer), "Answer");

    // A problem: its words, and the answer takes the focus.
    size_t from;
    std::string said = start_problem(&from);
    EXPECT_TRUE(std::regex_match(said, std::regex("[0-9]+ plus [0-9]+"))) << said;
    EXPECT_NE(hear([](const heard& e) { return e.event == EVENT_OBJECT_FOCUS && e.child == answer; }, from), nullptr)
        << "the answer takes the focus";
    EXPECT_EQ(name_of(view, problem), said);

    // Each digit typed is heard as the answer's value (read back as the event comes, so each is
    // typed once the one before has been heard); then the verdict.
    std::string digits = std::to_string(answer_to(said));
    from = events.size();
    for (size_t n = 1; n <= digits.size(); n++) {
        std::string typed = digits.substr(0, n);
        size_t before = events.size();
        key(static_cast<UINT>(digits[n - 1]));
        EXPECT_NE(hear([&](const heard& e) {
                      return e.event == EVENT_OBJECT_VALUECHANGE && e.child == answer && e.value == typed;
                  }, before),
                  nullptr)
            << "the value " << typed << heard_since(before);
    }
    const heard* right = hear([](const heard& e) { return e.event == live_region_changed && e.child == verdict; }, from);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->name, "Correct!");

    // The next problem, once the verdict has been scored (keys typed before are dropped); a
    // wrong answer.
    std::string next;
    for (int attempt = 0; attempt < 10 && next.empty(); attempt++)
        next = start_problem(&from);
    ASSERT_FALSE(next.empty());
    long expected = answer_to(next);
    from = events.size();
    for (int i = 0; i < 8; i++)
        key('0');
    const heard* wrong = hear([](const heard& e) { return e.event == live_region_changed && e.child == verdict; }, from);
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(wrong->name, "Incorrect: " + std::to_string(expected));
}

TEST_F(ScreenReader, EveryModeIsReadInWords)
{
    const struct {
        UINT command;
        const char* pattern;
    } modes[] = {
        {2221, "[0-9]+ minus [0-9]+"},
        {2222, "[0-9]+ times [0-9]+"},
        {2223, "[0-9]+ divided by [0-9]+"},
        {2225, "[0-9]+ squared"},
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.pattern);
        PostMessageA(main, WM_COMMAND, mode.command, 0);
        listen(300);
        size_t from;
        std::string said = start_problem(&from);
        EXPECT_TRUE(std::regex_match(said, std::regex(mode.pattern))) << said;
        EXPECT_TRUE(std::regex_match(name_of(view, problem), std::regex(mode.pattern)));
    }
}

TEST_F(ScreenReader, TheDialogsControlsSayWhatTheySet)
{
    PostMessageA(main, WM_COMMAND, 2001, 0);
    HWND options = wait_for_window(program_pid, "#32770", "Sumtrail Options", 10000);
    ASSERT_NE(options, nullptr);
    const struct {
        int id;
        const char* name;
    } controls[] = {
        {1031, "Division symbol"},
        {1032, "Advance"},
        {1033, "Auto end"},
        {1043, "Transparency percentage"},
        {1044, "Transparency percentage arrows"},
        {702, "Confirm Quit"},
    };
    for (const auto& c : controls)
        EXPECT_EQ(control_name(options, c.id), c.name);
    press_button(options, IDOK);
    ASSERT_TRUE(wait_window_gone(program_pid, "#32770", "Sumtrail Options", 10000));

    // User Details: the name box, and the report box named as what it is, not after the level
    // line above it.
    PostMessageA(main, WM_COMMAND, 2300, 0);
    HWND details = wait_for_window(program_pid, "#32770", "User Details", 10000);
    ASSERT_NE(details, nullptr);
    const struct {
        int id;
        const char* name;
    } boxes[] = {{1047, "Name"}, {1048, "Report"}, {1025, "Notes"}};
    for (const auto& b : boxes)
        EXPECT_EQ(control_name(details, b.id), b.name);
    press_button(details, IDCANCEL);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: screen_reader_tests PATH-TO-Sumtrail.exe\n");
        return 2;
    }
    program_exe = windows_path(argv[1]);
    return RUN_ALL_TESTS();
}
