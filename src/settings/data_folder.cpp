// Chooses the program folder and the data folder at start-up.
#include "settings/data_folder.h"

#include "platform/platform.h"
#include "text/text.h"

#include <cstring>

char program_folder[path_capacity];
char data_folder[path_capacity];

bool join_path(char* buffer, size_t cap, const char* folder, const char* name)
{
    size_t folder_length = text_length(folder);
    size_t name_length = text_length(name);
    if (cap == 0)
        return false;
    if (folder_length + name_length >= cap) {
        buffer[0] = 0;
        return false;
    }
    std::memmove(buffer, folder, folder_length);
    std::memcpy(buffer + folder_length, name, name_length + 1);
    return true;
}

namespace {

// Keeps the text up to and including its last backslash. A bare file name has no folder of
// its own, so it leaves the empty text, which stands for the current directory.
void cut_to_folder(char* path)
{
    char* last = std::strrchr(path, '\\');
    if (last)
        last[1] = 0;
    else
        path[0] = 0;
}

// The application-data folder + "\Vantor\Sumtrail\", with both folders created when missing.
// False when there is no application-data folder or the result would not fit.
bool app_data_sumtrail(char (&folder)[path_capacity])
{
    char base[path_capacity], vantor[path_capacity], sumtrail[path_capacity];
    if (!plat::app_data_folder(base, sizeof base) || base[0] == 0)
        return false;
    if (!join_path(vantor, base, "\\Vantor") || !join_path(sumtrail, vantor, "\\Sumtrail") ||
        !join_path(folder, sumtrail, "\\"))
        return false;
    // Created on every start; a folder that already exists is simply kept.
    plat::create_folder(vantor);
    plat::create_folder(sumtrail);
    return true;
}

} // namespace

void choose_data_folder()
{
    // The running module's own path, so that a renamed copy, or a copy started while another
    // lies on the search path, keeps to its own folder.
    if (!plat::module_path(program_folder, sizeof program_folder))
        program_folder[0] = 0;
    cut_to_folder(program_folder);
    text_copy(data_folder, program_folder);

    // A program carried on a removable drive keeps its data beside it, marker or not.
    char root[4];
    text_copy(root, program_folder);
    if (plat::drive_type(root) == plat::drive_removable)
        return;

    char marker[path_capacity];
    if (!join_path(marker, program_folder, "DefSet.txt") || !plat::file_exists(marker))
        return;

    // Without a usable application-data folder the data stays beside the program rather
    // than landing in "\Vantor\Sumtrail\" at the root of whatever drive is current.
    char folder[path_capacity];
    if (app_data_sumtrail(folder))
        text_copy(data_folder, folder);
}
