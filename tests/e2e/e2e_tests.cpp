// The real Sumtrail.exe in a temporary program folder: first run, playing, closing, files, a second copy.
#include "e2e/driver.h"
#include "support/common/test_files.h"
#include "support/win32/program_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

namespace {

std::string program_exe;

constexpr char welcome_text[] = "Thanks for trying Sumtrail. We hope you like it.";
constexpr uint32_t user_record_area = 1924, user_record_size = 600;

// Field 3 of record n: the statistics word of "Add" "1-10".
uint32_t add_word(const std::vector<uint8_t>& table, uint32_t n)
{
    return word_at(table, user_record_area + n * user_record_size + 4 + 64 + 300);
}

constexpr uint32_t add_field = 3, sub_field = 12; // "Add" and "Sub", "1-10"

// The answers counted in a statistics field, summed over every record: the learners may be
// re-sorted on the way.
uint32_t answers_in(const std::vector<uint8_t>& table, uint32_t field)
{
    uint32_t sum = 0;
    for (size_t at = user_record_area; at + user_record_size <= table.size(); at += user_record_size)
        sum += word_at(table, at + 4 + 64 + 300 + 4 * (field - 3)) & 0xFFFF;
    return sum;
}

// The window answers a message at once: it is not blocked. A generous limit, to show that
// nothing hangs; how long it takes is measured by make bench.
bool answers(HWND main)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
}

// A system session end, as Windows asks about it: both messages are answered.
bool session_end_answered(HWND main, bool ending)
{
    DWORD_PTR may_end = 0, ignored = 0;
    return SendMessageTimeoutA(main, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 5000, &may_end) != 0 &&
           may_end == TRUE &&
           SendMessageTimeoutA(main, WM_ENDSESSION, ending ? TRUE : FALSE, 0, SMTO_ABORTIFHUNG, 5000, &ignored) != 0;
}

class ProgramRun : public ::testing::Test {
protected:
    test_folder folder;
    void SetUp() override { ASSERT_TRUE(install_copy(program_exe, folder.dir())); }

    // Starts the program; on a first run answers the welcome with "Start".
    HWND start(program_run* run, bool first_run)
    {
        EXPECT_TRUE(launch(folder.path("Sumtrail.exe"), folder.dir(), run));
        if (first_run) {
            HWND welcome = wait_for_window(run->process.dwProcessId, "#32770", "Sumtrail 1.9", 20000);
            EXPECT_NE(welcome, nullptr) << "the welcome prompt";
            if (!welcome)
                return nullptr;
            EXPECT_EQ(control_text(welcome, 1601), welcome_text);
            EXPECT_EQ(control_text(welcome, 1), "Start");
            EXPECT_EQ(control_text(welcome, 2), "Open ReadMe");
            press_button(welcome, 1);
        }
        HWND main = wait_for_window(run->process.dwProcessId, "SUTRDLG", "Sumtrail 1.9", 20000);
        EXPECT_NE(main, nullptr) << "the main window";
        return main;
    }

    // Starts a problem and answers it wrongly: zeros never make the right answer, and enough of
    // them are always judged. The answer counts once the field's words in the open table have
    // grown; a click or keys that came too early (a busy machine) are simply tried again. Then
    // waits for the worker to go idle again.
    void answer_wrongly(HWND main, uint32_t field = add_field)
    {
        uint32_t before = answers_in(peek_bytes(folder.path("SUTR.lbf")), field);
        for (int attempt = 0; attempt < 3; attempt++) {
            PostMessageA(main, WM_LBUTTONUP, 0, 0);
            Sleep(100);
            for (int i = 0; i < 8; i++)
                type_key(main, '0');
            for (DWORD waited = 0; waited < 3000; waited += 50) {
                Sleep(50);
                if (answers_in(peek_bytes(folder.path("SUTR.lbf")), field) == before + 1) {
                    Sleep(1200);
                    return;
                }
            }
        }
        ADD_FAILURE() << "the program took no answer";
    }

    // Starts a problem, reads it as a screen reader hears it and types its right answer; then
    // waits, as answer_wrongly does, for the answer to be counted. The problem, in words.
    std::string answer_rightly(HWND main, uint32_t field = add_field)
    {
        uint32_t before = answers_in(peek_bytes(folder.path("SUTR.lbf")), field);
        PostMessageA(main, WM_LBUTTONUP, 0, 0);
        std::string words;
        for (DWORD waited = 0; waited < 5000 && answer_to(words) < 0; waited += 50) {
            Sleep(50);
            words = view_words(main);
        }
        for (char digit : std::to_string(answer_to(words)))
            type_key(main, static_cast<UINT>(digit));
        for (DWORD waited = 0; waited < 5000; waited += 50) {
            Sleep(50);
            if (answers_in(peek_bytes(folder.path("SUTR.lbf")), field) == before + 1) {
                Sleep(1200);
                return words;
            }
        }
        ADD_FAILURE() << "the program took no answer to " << words;
        return words;
    }

    // The settings file written and the table on the disk with its backup equal to it, while the
    // program runs on.
    void expect_saved(uint32_t operation)
    {
        std::vector<uint8_t> settings = read_bytes(folder.path("dSumtrail.dat"));
        ASSERT_EQ(settings.size(), 1008u);
        EXPECT_EQ(word_at(settings, 8 + 28), operation) << "the operation chosen";
        std::vector<uint8_t> table = peek_bytes(folder.path("SUTR.lbf"));
        EXPECT_FALSE(table.empty());
        EXPECT_EQ(table, peek_bytes(folder.path("SUTR.lbf Bak")));
    }

    // The class report beside the program, on the learners' file: class.htm, class.csv and the
    // tables beside it in the folder.
    bool make_class_report()
    {
        std::string report = program_exe.substr(0, program_exe.find_last_of('\\') + 1) + "SumtrailReport.exe";
        std::string command = "\"" + report + "\" --no-open --html \"" + folder.path("class.htm") + "\" --csv \"" +
                              folder.path("class.csv") + "\" \"" + folder.path("SUTR.lbf") + "\"";
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        if (!CreateProcessA(report.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.dir().c_str(),
                            &si, &pi))
            return false;
        WaitForSingleObject(pi.hProcess, 60000);
        DWORD code = 1;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        return code == 0;
    }

    // The record of the live learner (status 10) of that name in the table as it stands, or -1.
    int record_named(const std::string& name)
    {
        std::vector<uint8_t> table = peek_bytes(folder.path("SUTR.lbf"));
        for (size_t at = user_record_area, r = 0; at + user_record_size <= table.size(); at += user_record_size, r++)
            if (word_at(table, at) == 10 && std::string(reinterpret_cast<const char*>(table.data()) + at + 4) == name)
                return static_cast<int>(r);
        return -1;
    }

    HWND wait_for_dialog(program_run* run, const char* title)
    {
        return wait_for_window(run->process.dwProcessId, "#32770", title, 10000);
    }

    static void close(HWND main, program_run* run)
    {
        PostMessageA(main, WM_CLOSE, 0, 0);
        DWORD code = 0;
        ASSERT_TRUE(wait_exit(run, 10000, &code)) << "the program must end after WM_CLOSE";
        EXPECT_EQ(code, 0x400000u) << "the exit code is the instance value";
    }
};

} // namespace

TEST_F(ProgramRun, FirstRunWelcomesPlaysAndKeepsEverythingAtClose)
{
    {
        program_run run;
        HWND main = start(&run, true);
        ASSERT_NE(main, nullptr);
        RECT r;
        GetWindowRect(main, &r);
        EXPECT_EQ(r.right - r.left, 620);
        EXPECT_EQ(r.bottom - r.top, 555);
        EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 620) / 2);
        DWORD style = static_cast<DWORD>(GetWindowLongA(main, GWL_STYLE));
        EXPECT_EQ(style & 0x00FF0000u, 0xCE0000u) << "caption, system menu, sizing frame, minimize box";
        EXPECT_NE(style & WS_VISIBLE, 0u);
        answer_wrongly(main);
        close(main, &run);
    }
    std::vector<uint8_t> settings = read_bytes(folder.path("dSumtrail.dat"));
    ASSERT_EQ(settings.size(), 1008u);
    EXPECT_EQ(std::string(settings.begin(), settings.begin() + 8), "MATH1000");
    EXPECT_NE(word_at(settings, 8 + 12 + 48), 989898u) << "a real placement is saved";
    std::vector<uint8_t> table = read_bytes(folder.path("SUTR.lbf"));
    EXPECT_EQ(table, read_bytes(folder.path("SUTR.lbf Bak")));
    EXPECT_EQ(std::string(table.begin(), table.begin() + 8), "DATA1000");
    EXPECT_EQ(add_word(table, 0), 1u) << "one answer, not correct";

    // The second start shows no welcome, and its exit backs up the settings it found.
    {
        program_run run;
        HWND main = start(&run, false);
        ASSERT_NE(main, nullptr);
        close(main, &run);
    }
    EXPECT_EQ(read_bytes(folder.path("dSumtrail.dat Bak")), settings);
    EXPECT_EQ(read_bytes(folder.path("SUTR.lbf")), read_bytes(folder.path("SUTR.lbf Bak")));
}

// Every exit backs up the table the worker has just let go of: twenty starts, each answered
// once, leave the backup equal to the table and every answer counted exactly once.
TEST_F(ProgramRun, EveryExitLeavesTheBackupEqualToTheTable)
{
    for (uint32_t cycle = 1; cycle <= 20 && !HasFailure(); cycle++) {
        SCOPED_TRACE(cycle);
        {
            program_run run;
            HWND main = start(&run, cycle == 1);
            ASSERT_NE(main, nullptr);
            answer_wrongly(main);
            close(main, &run);
        }
        std::vector<uint8_t> table = read_bytes(folder.path("SUTR.lbf"));
        EXPECT_EQ(table, read_bytes(folder.path("SUTR.lbf Bak")));
        EXPECT_EQ(add_word(table, 0), cycle) << "one answer a start, each counted once";
    }
}

TEST_F(ProgramRun, TenAnswersEndTheRunWithTheResults)
{
    program_run run;
    HWND main = start(&run, true);
    ASSERT_NE(main, nullptr);
    for (int i = 0; i < 10; i++)
        answer_wrongly(main);
    HWND results = wait_for_window(run.process.dwProcessId, "#32770", "Results", 5000);
    ASSERT_NE(results, nullptr);
    std::string log = control_text(results, 1025);
    std::regex line("[0-9]+ [-+X:] [0-9]+ = 0+ {3,}Incorrect:  [0-9]+ {3,}[0-9]+\\.[0-9]{3} Scs {2,}");
    size_t at = log.find("\r\n\r\n");
    ASSERT_EQ(log.substr(0, at), "Mode: Add 1-10");
    at += 4;
    for (int i = 0; i < 10; i++) {
        size_t end = log.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        std::string text = log.substr(at, end - at);
        EXPECT_EQ(text.size(), 65u) << text;
        EXPECT_TRUE(std::regex_match(text, line)) << text;
        at = end + 2;
    }
    EXPECT_TRUE(std::regex_match(log.substr(at), std::regex("\r\nSession: 0 of 10 \\(0%\\)  Total Time: [0-9A-Za-z, ]*"
                                                            "  Average Time: [0-9]+\\.[0-9]{3} Scs")))
        << log.substr(at);
    press_button(results, 1);
    EXPECT_TRUE(wait_window_gone(run.process.dwProcessId, "#32770", "Results", 5000));
    close(main, &run);
    EXPECT_EQ(add_word(read_bytes(folder.path("SUTR.lbf")), 0), 10u);
}

// Results open: a choice of mode, Options and Add User leave the window answering, and wait for
// Results to close; a session end is answered and saves everything, with Results and then with
// the User Details dialog open; a close with Results open ends the program with the table backed up.
TEST_F(ProgramRun, ResultsOpenNeverStopTheWindowAnswering)
{
    program_run run;
    HWND main = start(&run, true);
    ASSERT_NE(main, nullptr);
    for (int i = 0; i < 10; i++)
        answer_wrongly(main);
    HWND results = wait_for_dialog(&run, "Results");
    ASSERT_NE(results, nullptr);

    PostMessageA(main, WM_COMMAND, 2221, 0); // Mode "Sub"
    EXPECT_TRUE(answers(main));
    PostMessageA(main, WM_COMMAND, 2001, 0); // Options, OK
    HWND options = wait_for_dialog(&run, "Sumtrail Options");
    ASSERT_NE(options, nullptr);
    press_button(options, IDOK);
    EXPECT_TRUE(wait_window_gone(run.process.dwProcessId, "#32770", "Sumtrail Options", 5000));
    EXPECT_TRUE(answers(main));
    PostMessageA(main, WM_COMMAND, 2015, 0); // Add User: its dialog waits for Results
    EXPECT_TRUE(answers(main));
    EXPECT_TRUE(wait_window_gone(run.process.dwProcessId, "#32770", "User Details", 1000));

    EXPECT_TRUE(session_end_answered(main, false));
    expect_saved(1);

    press_button(results, IDOK);
    HWND details = wait_for_dialog(&run, "User Details");
    ASSERT_NE(details, nullptr) << "Add User opens its dialog once Results has closed";
    EXPECT_TRUE(session_end_answered(main, false));
    expect_saved(1);
    press_button(details, IDCANCEL);
    EXPECT_TRUE(wait_window_gone(run.process.dwProcessId, "#32770", "User Details", 5000));

    // The session went on: answers are recorded, under the mode chosen while Results was open.
    for (int i = 0; i < 10; i++)
        answer_wrongly(main, sub_field);
    EXPECT_EQ(answers_in(peek_bytes(folder.path("SUTR.lbf")), add_field), 10u);
    ASSERT_NE(wait_for_dialog(&run, "Results"), nullptr);
    PostMessageA(main, WM_CLOSE, 0, 0);
    DWORD code = 0;
    ASSERT_TRUE(wait_exit(&run, 5000, &code)) << "a close with Results open ends the program";
    std::vector<uint8_t> table = read_bytes(folder.path("SUTR.lbf"));
    EXPECT_EQ(table, read_bytes(folder.path("SUTR.lbf Bak")));
    EXPECT_EQ(answers_in(table, sub_field), 10u);
}

// A close with User Details open ends the program too: the dialog goes as its Cancel would, so
// what was only typed into its boxes is not kept.
TEST_F(ProgramRun, AClosedWindowEndsWithUserDetailsOpen)
{
    program_run run;
    HWND main = start(&run, true);
    ASSERT_NE(main, nullptr);
    PostMessageA(main, WM_COMMAND, 2300, 0); // Edit
    HWND details = wait_for_dialog(&run, "User Details");
    ASSERT_NE(details, nullptr);
    std::string name = control_text(details, 1047);
    SetDlgItemTextA(details, 1047, "Typed only");
    PostMessageA(main, WM_CLOSE, 0, 0);
    DWORD code = 0;
    ASSERT_TRUE(wait_exit(&run, 5000, &code));
    std::vector<uint8_t> table = read_bytes(folder.path("SUTR.lbf"));
    EXPECT_EQ(table, read_bytes(folder.path("SUTR.lbf Bak")));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.data()) + user_record_area + 4).find("Typed"),
              std::string::npos);
    EXPECT_FALSE(name.empty());
}

// Every answer is kept in the answer log beside the learners' file: a kill loses none of the
// earlier ones, the log goes on after a new start, and the class report reads it.
TEST_F(ProgramRun, AnswersAreKeptFactByFactThroughAKillAndTheClassReportNamesThem)
{
    std::string right;
    {
        program_run run;
        HWND main = start(&run, true);
        ASSERT_NE(main, nullptr);
        answer_wrongly(main);
        answer_wrongly(main);
        right = answer_rightly(main);
        TerminateProcess(run.process.hProcess, 9); // as a kill -9 or a power cut would
        DWORD code = 0;
        ASSERT_TRUE(wait_exit(&run, 10000, &code));
    }
    // The header, the learner's start record, then its answers.
    EXPECT_EQ(read_bytes(folder.path("SUTR.lbf facts")).size(), 16u + 40 + 3 * 40) << "every answer, whole";
    {
        program_run run;
        HWND main = start(&run, true); // the killed run saved no settings: a first run again
        ASSERT_NE(main, nullptr);
        answer_wrongly(main);
        close(main, &run);
    }
    EXPECT_EQ(read_bytes(folder.path("SUTR.lbf facts")).size(), 16u + 40 + 4 * 40) << "the log went on after the kill";

    ASSERT_TRUE(make_class_report());
    std::vector<uint8_t> bytes = read_bytes(folder.path("class.htm"));
    std::string html(bytes.begin(), bytes.end());
    size_t practise = html.find("Practise next");
    ASSERT_NE(practise, std::string::npos);
    EXPECT_TRUE(std::regex_search(html.substr(practise),
                                  std::regex("<li><b>[0-9]+ \\+ [0-9]+</b>: never right yet; answered 0{3,4}")))
        << html.substr(practise, 400);

    // The fact answered rightly, in the table of facts: once or more, and in time at least once.
    std::vector<uint8_t> facts = read_bytes(folder.path("class-facts.csv"));
    std::string table(facts.begin(), facts.end());
    std::smatch words, m;
    ASSERT_TRUE(std::regex_match(right, words, std::regex("([0-9]+) plus ([0-9]+)"))) << right;
    std::string fact = words[1].str() + " \\+ " + words[2].str();
    ASSERT_TRUE(std::regex_search(table, m, std::regex("\n[^,]*,[^,]*," + fact + ",Add,([0-9]+),([0-9]+),([0-9]+),")))
        << right << "\n" << table;
    EXPECT_GE(std::stoi(m[3]), 1) << "in time";
}

// A learner's history stays its own: renamed, it keeps its facts; a deleted learner's facts go
// with it, and a new learner given the deleted one's name starts empty, through a kill.
TEST_F(ProgramRun, ARenamedLearnerKeepsItsFactsAndANewOneOfADeletedName)
{
    std::string first; // the sample learner chosen at the first start
    {
        program_run run;
        HWND main = start(&run, true);
        ASSERT_NE(main, nullptr);
        answer_wrongly(main);
        std::vector<uint8_t> table = peek_bytes(folder.path("SUTR.lbf"));
        for (uint32_t r = 0; r < 5; r++)
            if (add_word(table, r) != 0)
                first = reinterpret_cast<const char*>(table.data()) + user_record_area + r * user_record_size + 4;
        ASSERT_FALSE(first.empty());
        PostMessageA(main, WM_COMMAND, 2015, 0); // Add User
        HWND details = wait_for_dialog(&run, "User Details");
        ASSERT_NE(details, nullptr);
        SendMessageA(GetDlgItem(details, 1047), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Bo"));
        press_button(details, IDOK);
        ASSERT_TRUE(wait_window_gone(run.process.dwProcessId, "#32770", "User Details", 10000));
        int bo = -1;
        for (int i = 0; i < 100 && bo < 0; i++, Sleep(50))
            bo = record_named("Bo");
        ASSERT_GE(bo, 0);
        PostMessageA(main, WM_COMMAND, 3000 + bo, 0); // Bo answers now
        for (int i = 0; i < 100 && view_words(main, view_learner) != "Bo"; i++)
            Sleep(50);
        ASSERT_EQ(view_words(main, view_learner), "Bo");
        answer_wrongly(main);
        EXPECT_EQ(add_word(peek_bytes(folder.path("SUTR.lbf")), static_cast<uint32_t>(record_named("Bo"))) & 0xFFFF, 1u);
        close(main, &run);
    }
    {
        program_run run;
        HWND main = start(&run, false);
        ASSERT_NE(main, nullptr);
        PostMessageA(main, WM_COMMAND, 2300, 0); // Edit the current learner: Bo
        HWND details = wait_for_dialog(&run, "User Details");
        ASSERT_NE(details, nullptr);
        ASSERT_EQ(control_text(details, 1047), "Bo");
        press_button(details, 1050); // Delete, and yes
        HWND sure = wait_for_window(run.process.dwProcessId, "#32770", "Sumtrail 1.9", 10000);
        ASSERT_NE(sure, nullptr);
        press_button(sure, 1);
        for (int i = 0; i < 100 && control_text(details, 1047) == "Bo"; i++)
            Sleep(50);
        for (int i = 0; i < 6; i++) // to the first learner of the list, then on to the one who answered
            SendMessageA(details, WM_COMMAND, MAKEWPARAM(1016, BN_CLICKED), 0);
        for (int i = 0; i < 6 && control_text(details, 1047) != first; i++)
            SendMessageA(details, WM_COMMAND, MAKEWPARAM(1015, BN_CLICKED), 0);
        ASSERT_EQ(control_text(details, 1047), first);
        SendMessageA(GetDlgItem(details, 1047), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Ann"));
        SendMessageA(details, WM_COMMAND, MAKEWPARAM(1052, BN_CLICKED), 0); // New User: Ann is kept first
        SendMessageA(GetDlgItem(details, 1047), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Bo"));
        press_button(details, IDOK);
        ASSERT_TRUE(wait_window_gone(run.process.dwProcessId, "#32770", "User Details", 10000));
        Sleep(500);
        TerminateProcess(run.process.hProcess, 9);
        DWORD code = 0;
        ASSERT_TRUE(wait_exit(&run, 10000, &code));
    }
    int ann = record_named("Ann"), bo = record_named("Bo");
    ASSERT_GE(ann, 0);
    ASSERT_GE(bo, 0);
    std::vector<uint8_t> table = read_bytes(folder.path("SUTR.lbf"));
    EXPECT_NE(word_at(table, user_record_area + ann * user_record_size + 596), 0u) << "Ann kept her id";
    EXPECT_EQ(word_at(table, user_record_area + bo * user_record_size + 596), 0u) << "the new Bo has none yet";

    ASSERT_TRUE(make_class_report());
    std::vector<uint8_t> facts = read_bytes(folder.path("class-facts.csv"));
    std::string lines(facts.begin(), facts.end());
    EXPECT_TRUE(std::regex_search(lines, std::regex("\nAnn,[^,]*,[0-9]+ \\+ [0-9]+,Add,1,1,0,"))) << lines;
    EXPECT_EQ(lines.find("\nBo,"), std::string::npos) << "the new Bo starts empty\n" << lines;
    std::vector<uint8_t> page = read_bytes(folder.path("class.htm"));
    std::string html(page.begin(), page.end());
    EXPECT_NE(html.find("missed by 1 learner,"), std::string::npos) << "the deleted Bo's misses are not the class's";
}

TEST_F(ProgramRun, ASecondCopyEndsByItselfWithoutAWindow)
{
    program_run first;
    HWND main = start(&first, true);
    ASSERT_NE(main, nullptr);

    test_folder other;
    ASSERT_TRUE(install_copy(program_exe, other.dir()));
    program_run second;
    DWORD begun = GetTickCount();
    ASSERT_TRUE(launch(other.path("Sumtrail.exe"), other.dir(), &second));
    DWORD code = 0;
    ASSERT_TRUE(wait_exit(&second, 15000, &code));
    DWORD took = GetTickCount() - begun;
    EXPECT_GE(took, 4500u);
    EXPECT_LE(took, 12000u);
    EXPECT_EQ(code, 0x400000u);
    EXPECT_TRUE(read_bytes(other.path("dSumtrail.dat")).empty()) << "the second copy did nothing";
    close(main, &first);
}

TEST_F(ProgramRun, AMarkerBesideTheProgramMovesTheDataToApplicationData)
{
    char app_data[MAX_PATH];
    ASSERT_TRUE(GetEnvironmentVariableA("APPDATA", app_data, sizeof app_data));
    std::string data = std::string(app_data) + "\\Vantor\\Sumtrail\\";
    DeleteFileA((data + "dSumtrail.dat").c_str());
    DeleteFileA((data + "SUTR.lbf").c_str());
    ASSERT_TRUE(write_text(folder.path("DefSet.txt"), ""));
    {
        program_run run;
        HWND main = start(&run, true);
        ASSERT_NE(main, nullptr);
        close(main, &run);
    }
    EXPECT_EQ(read_bytes(data + "dSumtrail.dat").size(), 1008u);
    EXPECT_FALSE(read_bytes(data + "SUTR.lbf").empty());
    EXPECT_TRUE(read_bytes(folder.path("dSumtrail.dat")).empty());
    EXPECT_TRUE(read_bytes(folder.path("SUTR.lbf")).empty());
}

TEST_F(ProgramRun, ACorruptTableIsKeptAsideAndTheBackupRestored)
{
    {
        program_run run;
        HWND main = start(&run, true);
        ASSERT_NE(main, nullptr);
        answer_wrongly(main);
        close(main, &run);
    }
    std::vector<uint8_t> good = read_bytes(folder.path("SUTR.lbf"));
    std::vector<uint8_t> corrupt(good.begin(), good.begin() + good.size() / 2);
    ASSERT_TRUE(write_bytes(folder.path("SUTR.lbf"), corrupt));
    {
        program_run run;
        HWND main = start(&run, false);
        ASSERT_NE(main, nullptr);
        close(main, &run);
    }
    EXPECT_EQ(read_bytes(folder.path("SUTR.lbf Bad")), corrupt);
    EXPECT_EQ(add_word(read_bytes(folder.path("SUTR.lbf")), 0), 1u) << "the learners of the backup";
}

TEST_F(ProgramRun, ATableLockedByAnotherProgramIsLeftAsItIsAndStartUpEnds)
{
    {
        program_run run;
        HWND main = start(&run, true);
        ASSERT_NE(main, nullptr);
        close(main, &run);
    }
    std::string table_path = folder.path("SUTR.lbf");
    std::vector<uint8_t> table = read_bytes(table_path);
    // Another program reads the table and lets others read, rename or delete it, but not write
    // it: the program cannot open it for itself, though the file is sound and could be moved.
    HANDLE reader = CreateFileA(table_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    program_run run;
    ASSERT_TRUE(launch(folder.path("Sumtrail.exe"), folder.dir(), &run));
    DWORD code = 0;
    EXPECT_TRUE(wait_exit(&run, 15000, &code)) << "start-up ends by itself";
    EXPECT_EQ(code, 0x400000u);
    CloseHandle(reader);
    EXPECT_EQ(read_bytes(table_path), table);
    EXPECT_EQ(GetFileAttributesA(folder.path("SUTR.lbf Bad").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ProgramRun, AStoredTransparencyThatWouldHideTheWindowGivesWayToTheDefault)
{
    // Translucent, with an opacity of 256, whose low byte 0 would be fully transparent.
    std::vector<uint8_t> settings(1008, 0);
    std::memcpy(settings.data(), "MATH1000", 8);
    auto put = [&](size_t offset, uint32_t v) { std::memcpy(settings.data() + 8 + offset, &v, 4); };
    put(8, 1);
    put(12, 256);
    put(36, 1);
    put(60, 989898);
    ASSERT_TRUE(write_bytes(folder.path("dSumtrail.dat"), settings));
    program_run run;
    HWND main = start(&run, false);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_NE(GetWindowLongA(main, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(main, nullptr, &alpha, &flags));
    EXPECT_EQ(flags & LWA_ALPHA, DWORD{LWA_ALPHA});
    EXPECT_EQ(alpha, 75) << "the default opacity";
    close(main, &run);
}

// The icons, the manifest and the version record travel inside the program file.
TEST(ProgramFile, CarriesItsIconsManifestAndVersionRecord)
{
    const icon_image images[] = {{48, 32}, {32, 32}, {16, 32}, {32, 8}};
    for (int id : {500, 502}) {
        std::vector<icon_image> found = icon_group_images(program_exe, id);
        ASSERT_EQ(found.size(), 4u) << "four images in icon " << id;
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(found[i].size, images[i].size) << id;
            EXPECT_EQ(found[i].bits, images[i].bits) << id;
        }
    }
    std::string text = manifest_text(program_exe);
    ASSERT_FALSE(text.empty());
    for (const char* part : {"processorArchitecture=\"x86\"", "level=\"asInvoker\"", "Microsoft.Windows.Common-Controls",
                             "version=\"6.0.0.0\"", "{e2011457-1546-43c5-a5fe-008deee3d3f0}",
                             "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
                             "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    const struct {
        const char* name;
        const char* value;
    } values[] = {{"ProductName", "Sumtrail 1.9"}, {"FileDescription", "Math Tutor"}, {"OriginalFilename", "Sumtrail.exe"}};
    for (const auto& v : values)
        EXPECT_EQ(version_string(program_exe, v.name), v.value) << v.name;
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: e2e_tests PATH-TO-Sumtrail.exe\n");
        return 2;
    }
    program_exe = windows_path(argv[1]);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); // the view is read as a screen reader reads it
    return RUN_ALL_TESTS();
}
