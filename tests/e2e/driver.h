// A small driver for the real Sumtrail.exe in another process: start it, find its windows, click, type, read texts.
#pragma once

#include "support/common/test_files.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// A running copy of the program.
struct program_run {
    PROCESS_INFORMATION process = {};
    bool started = false;
    ~program_run();
};

// Starts exe with folder as its working folder.
bool launch(const std::string& exe, const std::string& folder, program_run* run);

// The first visible top-level window of process pid with that class (nullptr: any) and title,
// waiting up to timeout_ms; nullptr when none appears.
HWND wait_for_window(DWORD pid, const char* window_class, const char* title, DWORD timeout_ms);

// True when process pid has no visible top-level window of that class and title for the
// whole of stable_ms, checked within timeout_ms.
bool wait_window_gone(DWORD pid, const char* window_class, const char* title, DWORD timeout_ms);

std::string window_text(HWND window);
std::string control_text(HWND dialog, int id);

// Presses a dialog's button (as a click does).
void press_button(HWND dialog, int id);

// Posts a key-down for the virtual key to the window's thread, as typing does.
void type_key(HWND window, UINT key);

// Waits for the process to end; false when it is still running after timeout_ms.
bool wait_exit(program_run* run, DWORD timeout_ms, DWORD* exit_code);

// Copies the built program into folder.
bool install_copy(const std::string& exe, const std::string& folder);

// The file's bytes as they stand, even while the program has it open and mapped; empty when it
// cannot be read.
std::vector<uint8_t> peek_bytes(const std::string& path);

// The little-endian word at offset, or all ones past the end.
uint32_t word_at(const std::vector<uint8_t>& bytes, size_t offset);

// The right answer to a problem said in words ("56 divided by 8", "7 squared"); -1 for other words.
long answer_to(const std::string& words);

// What a screen reader hears of a part of the main window: the problem, or the learner's name.
constexpr LONG view_problem = 1, view_learner = 4;
std::string view_words(HWND main, LONG part = view_problem);
