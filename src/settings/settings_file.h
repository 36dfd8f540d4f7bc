// The settings file "dSumtrail.dat" and its backup: start-up load (with the user table) and exit save.
#pragma once

#include "platform/platform.h"
#include "settings/data_folder.h"

#include <cstdint>

constexpr char settings_file_name[] = "dSumtrail.dat";
constexpr char user_table_file_name[] = "SUTR.lbf";
constexpr char backup_suffix[] = " Bak";   // the copy made at every save
constexpr char bad_suffix[] = " Bad";      // a damaged user table, kept aside
constexpr char new_file_suffix[] = " New"; // the settings being written, before they replace the file

// The settings file: this magic and version, then the 1000-byte block.
constexpr char settings_magic[] = "MATH1000";
constexpr uint32_t settings_header_size = 8;
constexpr uint32_t settings_file_size = 1008;
constexpr uint32_t bad_settings_header = 1001;

// The first-run welcome, as the shell's prompt dialog shows it.
constexpr char welcome_message[] = "Thanks for trying Sumtrail. We hope you like it.";
constexpr char welcome_first_caption[] = "Start";
constexpr char welcome_second_caption[] = "Open ReadMe";

// What loading the settings needs from the user interface; the shell provides both. A null
// welcome_prompt counts as the answer 1, a null open_read_me does nothing.
struct settings_hooks {
    // Shows the welcome with no owner window; 1 for "Start", 2 for "Open ReadMe" (and Esc), 0
    // when it could not be shown or went unanswered.
    int (*welcome_prompt)();
    // Opens "ReadMe.htm" from the program folder.
    void (*open_read_me)();
};

// Sets the default settings; touches only the defaulted fields of the block.
void default_settings();

// The data folder's copy of the named file if it can be opened, else the program folder's.
// False (empty buffer) when neither path fits.
bool settings_path(char (&buffer)[path_capacity], const char* name);

// Reads the header of an open settings file from its start: bad_settings_header when the first
// five bytes are not "MATH1" (or missing), 1000 for version "000", otherwise the version digits
// read as a number. Leaves the file at the block.
uint32_t check_settings_header(plat::file f);

// Start-up: reads the settings file (defaults and the welcome on the first run), opens or
// creates the user table and makes sure it holds at least five users, and mends settings that
// the rest of the program cannot use. 1 on success; 0 when there is no usable user table, and
// the shell then ends the process.
int load_settings(const settings_hooks* hooks);

// Exit (and session end): backs up the settings file and replaces it with the block. With the
// table released (no other thread can touch it), also closes the user table, stamps its
// last-write time and backs it up; otherwise the table is only flushed to the disk. Checks no
// result; running it twice is harmless.
void save_settings(bool table_released = true);

// Opens the user table again after save_settings closed it while the program keeps running
// (a session end that was cancelled). 1 when the table is open.
int reopen_user_table();
