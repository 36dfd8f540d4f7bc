// The real main window in this process, with a user table in a temporary folder, for the shell's window tests.
#pragma once

#include "app/shell.h"
#include "support/common/test_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Handles every queued message the way the program's loop does, for at least ms milliseconds.
    static void pump(DWORD ms = 0);

    // Pumps until done() holds, for at most timeout_ms; false when it never did.
    static bool pump_until(const std::function<bool()>& done, DWORD timeout_ms = 5000);

    // Runs the quiz worker on its own thread, as the program does; stop_worker ends it.
    void start_worker();
    void stop_worker();

    // Calls action once, from inside whatever modal loop runs after delay_ms (a prompt, a menu).
    static void later(DWORD delay_ms, std::function<void()> action);

    // A visible dialog of this process (any thread) with that title, if one is showing.
    static HWND find_dialog(const char* title);

    HWND main = nullptr;

    // The test's program and data folder (ending with a backslash).
    std::string folder() const { return folder_.dir(); }

    // Whether a pump has met the quit message since the test began.
    static bool quit_seen;

private:
    test_folder folder_;
    bool worker_running_ = false;
};
