// What the bench's parts share: a millisecond clock, medians, starting programs, waiting for windows, the program's set-up in this process, and printing figures.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Milliseconds from a fixed start, with the performance counter's resolution.
double now_ms();

double median(std::vector<double> values);
double worst(const std::vector<double>& values);

// One figure for the table: "name<TAB>value" on standard output. A figure that could not be
// taken is not printed; the caller then ends with a non-zero code.
void print_figure(const std::string& name, double value);

// Starts exe in folder (its working folder). False when it could not be started.
bool start_program(const std::string& exe, const std::string& folder, PROCESS_INFORMATION* process);

// Waits (polling every millisecond) for a visible top-level window of process pid with that
// class; nullptr after timeout_ms.
HWND wait_for_top_window(DWORD pid, const char* window_class, DWORD timeout_ms);

// Asks the program to close its window and waits for the process to end; ends it by force
// after timeout_ms. Closes the handles.
void close_program(PROCESS_INFORMATION* process, HWND window, DWORD timeout_ms);

// Copies every file of one folder into another (created when missing).
bool copy_folder(const std::string& from, const std::string& to);

// A program folder for Sumtrail.exe with its settings (no first-run welcome, no exit question)
// and a user table of `learners` learners in shuffled name order (0: the five samples).
bool prepare_program_folder(const std::string& folder, const std::string& exe, uint32_t learners);

// The folder's settings and user table loaded in this process, as start-up loads them.
bool load_program_files(const std::string& folder);

// The program's start-up in this process, on the folder's files: settings, user table, the
// main window shown, and the quiz worker running. False when any part failed.
bool start_program_here(const std::string& folder);

// Runs the program's message loop on this thread until `done` is signalled by another thread.
void run_loop_until(HANDLE done);
