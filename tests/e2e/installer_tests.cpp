// The installer end to end: a silent installation into a temporary Program Files, the installed program's first
// run keeping its files in the application-data folder, the installed class report reading them there, and a
// silent removal that leaves the learners' data.
#include "e2e/driver.h"
#include "support/common/test_files.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string setup_exe;

constexpr char uninstall_key[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sumtrail";
constexpr char welcome_text[] = "Thanks for trying Sumtrail. We hope you like it.";
const char* const data_files[] = {"dSumtrail.dat", "dSumtrail.dat Bak", "SUTR.lbf", "SUTR.lbf Bak", "SUTR.lbf Bad"};
const char* const installed_files[] = {"Sumtrail.exe", "SumtrailReport.exe", "ReadMe.htm", "DefSet.txt",
                                       "Uninstall.exe"};

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string shell_folder(int csidl)
{
    char path[MAX_PATH] = "";
    if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
        return std::string();
    return path;
}

// The folder the installed program keeps its files in: what it asks the shell for, plus Vantor\Sumtrail.
std::string learners_folder() { return shell_folder(CSIDL_APPDATA) + "\\Vantor\\Sumtrail\\"; }

bool uninstall_key_present()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, uninstall_key, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

std::string uninstall_value(const char* name)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, uninstall_key, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "(no key)";
    char value[1024] = "";
    DWORD size = sizeof value - 1, type = 0;
    LONG status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return "(no text value)";
    value[size] = 0;
    return value;
}

// Runs a command line and waits until it and every process it started have ended: an NSIS uninstaller
// copies itself to a temporary folder, starts the copy and returns at once. Whatever still runs at
// timeout is ended. exit_code is that of the process started.
bool run_and_wait(std::string command, DWORD timeout_ms, DWORD* exit_code)
{
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (!job)
        return false;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si,
                        &pi)) {
        CloseHandle(job);
        return false;
    }
    bool in_job = AssignProcessToJobObject(job, pi.hProcess) != 0;
    ResumeThread(pi.hThread);

    DWORD start = GetTickCount();
    bool done = WaitForSingleObject(pi.hProcess, timeout_ms) == WAIT_OBJECT_0;
    GetExitCodeProcess(pi.hProcess, exit_code);
    while (done && in_job) {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info = {};
        if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info, nullptr) ||
            GetTickCount() - start > timeout_ms)
            done = false;
        else if (info.ActiveProcesses == 0)
            break;
        else
            Sleep(100);
    }
    if (!done)
        TerminateJobObject(job, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    CloseHandle(job);
    return done && in_job;
}

// Under Wine every Start-menu shortcut also becomes a menu entry of the host's desktop. Wine's own switch
// keeps the shortcuts that the installer makes here inside the test's Wine prefix.
void keep_shortcuts_in_wine()
{
    if (!GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version"))
        return;
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\DllOverrides", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, "winemenubuilder.exe", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
    RegCloseKey(key);
}

class Installer : public ::testing::Test {
protected:
    test_folder root;
    std::string program_files = root.path("Program Files");
    std::string install_dir = program_files + "\\Sumtrail";
    std::string data = learners_folder();
    std::string shortcut = shell_folder(CSIDL_COMMON_PROGRAMS) + "\\Sumtrail.lnk";
    std::string report_shortcut = shell_folder(CSIDL_COMMON_PROGRAMS) + "\\Sumtrail Class Report.lnk";

    void SetUp() override
    {
        ASSERT_TRUE(CreateDirectoryA(program_files.c_str(), nullptr));
        ASSERT_FALSE(shell_folder(CSIDL_APPDATA).empty());
        // A first run for this Windows user: no settings or learners from an earlier test.
        for (const char* name : data_files)
            DeleteFileA((data + name).c_str());
    }

    void TearDown() override
    {
        for (const char* name : data_files)
            DeleteFileA((data + name).c_str());
    }

    std::string installed(const char* name) const { return install_dir + "\\" + name; }
};

} // namespace

TEST_F(Installer, InstallsSilentlyRunsWithDataInAppDataAndUninstallsKeepingTheLearners)
{
    // Silent installation; /D= comes last and unquoted, even with blanks in it.
    DWORD code = 1;
    ASSERT_TRUE(run_and_wait("\"" + setup_exe + "\" /S /D=" + install_dir, 120000, &code)) << setup_exe;
    ASSERT_EQ(code, 0u);

    for (const char* name : installed_files)
        EXPECT_TRUE(exists(installed(name))) << name;
    std::vector<uint8_t> readme = read_bytes(installed("ReadMe.htm"));
    EXPECT_NE(std::string(readme.begin(), readme.end()).find("<title>Sumtrail 1.9"), std::string::npos);
    std::vector<uint8_t> program = read_bytes(installed("Sumtrail.exe"));
    ASSERT_GT(program.size(), 2u);
    EXPECT_EQ(std::string(program.begin(), program.begin() + 2), "MZ");
    EXPECT_TRUE(exists(shortcut)) << shortcut;
    EXPECT_TRUE(exists(report_shortcut)) << report_shortcut;

    EXPECT_EQ(uninstall_value("DisplayName"), "Sumtrail 1.9");
    EXPECT_EQ(uninstall_value("DisplayVersion"), "1.9");
    EXPECT_EQ(uninstall_value("Publisher"), "Vantor");
    EXPECT_EQ(uninstall_value("DisplayIcon"), installed("Sumtrail.exe") + ",0");
    std::string uninstall = uninstall_value("UninstallString");
    EXPECT_EQ(uninstall, "\"" + installed("Uninstall.exe") + "\"");

    // The first start of the installed program, as the Start menu starts it.
    {
        program_run run;
        ASSERT_TRUE(launch(installed("Sumtrail.exe"), install_dir, &run));
        HWND welcome = wait_for_window(run.process.dwProcessId, "#32770", "Sumtrail 1.9", 20000);
        ASSERT_NE(welcome, nullptr) << "the welcome of a first run";
        EXPECT_EQ(control_text(welcome, 1601), welcome_text);
        EXPECT_EQ(control_text(welcome, 1), "Start");
        EXPECT_EQ(control_text(welcome, 2), "Open ReadMe");
        press_button(welcome, 1);
        HWND main = wait_for_window(run.process.dwProcessId, "SUTRDLG", "Sumtrail 1.9", 20000);
        ASSERT_NE(main, nullptr);
        PostMessageA(main, WM_CLOSE, 0, 0);
        DWORD exit_code = 0;
        ASSERT_TRUE(wait_exit(&run, 10000, &exit_code)) << "the program must end after WM_CLOSE";
    }
    std::vector<uint8_t> settings = read_bytes(data + "dSumtrail.dat");
    std::vector<uint8_t> table = read_bytes(data + "SUTR.lbf");
    ASSERT_EQ(settings.size(), 1008u) << data;
    EXPECT_EQ(std::string(settings.begin(), settings.begin() + 8), "MATH1000");
    ASSERT_GT(table.size(), 8u);
    EXPECT_EQ(std::string(table.begin(), table.begin() + 8), "DATA1000");
    EXPECT_EQ(read_bytes(data + "SUTR.lbf Bak"), table);
    for (const char* name : data_files)
        EXPECT_FALSE(exists(installed(name))) << name << " beside the installed program";

    // The installed class report, started without files as the Start menu starts it, finds the same learners.
    std::string csv = root.path("class.csv");
    ASSERT_TRUE(run_and_wait("\"" + installed("SumtrailReport.exe") + "\" --no-open --csv \"" + csv + "\"", 60000, &code));
    EXPECT_EQ(code, 0u);
    std::vector<uint8_t> learners = read_bytes(root.path("class-learners.csv"));
    std::string learners_text(learners.begin(), learners.end());
    for (const char* name : {"\r\nBrin,", "\r\nFerris,", "\r\nKip,", "\r\nNell,", "\r\nTova,"})
        EXPECT_NE(learners_text.find(name), std::string::npos) << name << " in " << learners_text;
    EXPECT_EQ(read_bytes(data + "SUTR.lbf"), table) << "the report only reads";

    // Removal as Add or Remove Programs runs it, made silent.
    ASSERT_TRUE(run_and_wait(uninstall + " /S", 120000, &code)) << uninstall;
    EXPECT_EQ(code, 0u);
    for (const char* name : installed_files)
        EXPECT_FALSE(exists(installed(name))) << name;
    EXPECT_FALSE(exists(install_dir)) << "the emptied program folder goes too";
    EXPECT_FALSE(exists(shortcut));
    EXPECT_FALSE(exists(report_shortcut));
    EXPECT_FALSE(uninstall_key_present());

    EXPECT_EQ(read_bytes(data + "dSumtrail.dat"), settings) << "the learners' data stays";
    EXPECT_EQ(read_bytes(data + "SUTR.lbf"), table);
    EXPECT_EQ(read_bytes(data + "SUTR.lbf Bak"), table);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: installer_tests PATH-TO-Sumtrail-setup.exe\n");
        return 2;
    }
    setup_exe = windows_path(argv[1]);
    keep_shortcuts_in_wine();
    // Under Wine the first window of a session starts the desktop's process as a child of the program that
    // made it, where it lives on; made now, it cannot land in the installer's job and hold up the wait.
    GetDesktopWindow();
    return RUN_ALL_TESTS();
}
