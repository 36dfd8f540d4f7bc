// Where the program's files live: the program folder and the data folder, and paths built in them.
#pragma once

#include <cstddef>

// Every path the program builds fits in this many bytes, terminator included.
constexpr size_t path_capacity = 600;

// The folder of the running program's file, ending with a backslash; empty when the program's
// own path cannot be had, so that file names are then taken relative to the current directory.
extern char program_folder[path_capacity];

// The folder of the settings file, the user table and their backups, ending with a backslash.
// The program folder, unless "DefSet.txt" lies beside the program on a drive that is not
// removable: then the current user's application-data folder + "\Vantor\Sumtrail\".
extern char data_folder[path_capacity];

// Sets both folders; called once at start-up before the settings are loaded. Creates the
// Vantor and Sumtrail folders on every start when the data moves into the application data.
void choose_data_folder();

// Puts folder + name into buffer (cap bytes). False, with an empty buffer, when the whole path
// does not fit: the caller then skips the file operation instead of using a cut path.
bool join_path(char* buffer, size_t cap, const char* folder, const char* name);

template <size_t N> bool join_path(char (&buffer)[N], const char* folder, const char* name)
{
    return join_path(buffer, N, folder, name);
}
