// Choosing the program and data folders: drive type, the "DefSet.txt" marker and the application-data folder.
#include "platform/platform.h"
#include "settings/data_folder.h"
#include "support/common/fake_system.h"
#include "support/common/test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drops the final character, the backslash that a folder from dir() ends with, so the faked
// application-data folder has none.
std::string without_last_backslash(const std::string& folder) { return folder.substr(0, folder.size() - 1); }

// missing fakes an empty path and too_long one of 3 + 590 = 593 characters.
enum class app_data_kind { normal, missing, too_long };

struct folder_case {
    const char* name;
    const char* exe;
    uint32_t drive;
    bool marker;
    app_data_kind app_data;
    // Whether the data folder is expected in the application-data subfolder rather than in the
    // program folder.
    bool data_in_app_data;
};

// Across these cases data leaves the program folder only on a fixed drive with the marker and a
// usable application-data path; the program's file name plays no part.
const folder_case folder_cases[] = {
    {"fixed drive without marker", "Sumtrail.exe", plat::drive_fixed, false, app_data_kind::normal, false},
    {"fixed drive with marker", "Sumtrail.exe", plat::drive_fixed, true, app_data_kind::normal, true},
    {"renamed copy with marker", "Tutor (2).exe", plat::drive_fixed, true, app_data_kind::normal, true},
    {"removable drive with marker", "Sumtrail.exe", plat::drive_removable, true, app_data_kind::normal, false},
    {"marker but no application data", "Sumtrail.exe", plat::drive_fixed, true, app_data_kind::missing, false},
    {"marker but application data too long", "Sumtrail.exe", plat::drive_fixed, true, app_data_kind::too_long, false},
};

} // namespace

TEST(DataFolder, FollowsDriveMarkerAndApplicationData)
{
    for (const folder_case& c : folder_cases) {
        SCOPED_TRACE(c.name);
        fake_system_guard fakes;
        test_folder program, app_data;
        if (c.marker) {
            // The marker is an empty file; only its presence matters.
            ASSERT_TRUE(write_text(program.path("DefSet.txt"), ""));
        }
        fake_module_path(program.path(c.exe));
        fake_drive_type(c.drive);
        switch (c.app_data) {
        case app_data_kind::normal: fake_app_data_folder(without_last_backslash(app_data.dir())); break;
        case app_data_kind::missing: fake_app_data_folder(""); break;
        case app_data_kind::too_long: fake_app_data_folder("C:\\" + std::string(590, 'a')); break;
        }

        // The second start finds the folders already there and must come to the same result.
        for (int start = 0; start < 2; start++) {
            choose_data_folder();
            // The program folder keeps its trailing backslash, as dir() gives it.
            EXPECT_EQ(std::string(program_folder), program.dir());
            std::string expected = c.data_in_app_data ? app_data.dir() + "Vantor\\Sumtrail\\" : program.dir();
            EXPECT_EQ(std::string(data_folder), expected);
            // Writing a probe file shows the chosen folder was created, not only named.
            EXPECT_TRUE(write_text(std::string(data_folder) + "probe", "x")) << "the data folder must exist";
        }
    }
}

// A module path with no folder part gives no program folder, and with it no data folder.
TEST(DataFolder, ProgramPathWithoutFolderLeavesBothEmpty)
{
    fake_system_guard fakes;
    fake_module_path("Sumtrail.exe");
    choose_data_folder();
    EXPECT_STREQ(program_folder, "");
    EXPECT_STREQ(data_folder, "");
}

TEST(DataFolder, JoinPathRefusesWhatDoesNotFit)
{
    char buffer[16];
    EXPECT_TRUE(join_path(buffer, "C:\\abc\\", "file.txt")); // 15 characters and the terminator
    EXPECT_STREQ(buffer, "C:\\abc\\file.txt");
    // "C:\abcd\" is 8 characters and "file.txt" 8 more, so with the terminator 17 bytes are
    // needed.
    EXPECT_FALSE(join_path(buffer, "C:\\abcd\\", "file.txt")); // one too many
    // A refused join leaves an empty string, not a cut path.
    EXPECT_STREQ(buffer, "");
}
