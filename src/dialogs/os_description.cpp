// The one-line description of the operating system shown in the About box and sent with support mail.
#include "dialogs/os_description.h"

#include "text/text.h"

// read_version relies on these sizes: the size it writes into the record is what tells the version
// source which form to fill.
static_assert(sizeof(OSVERSIONINFOEXA) == 156);
static_assert(sizeof(OSVERSIONINFOA) == 148);

namespace {
// This is the only platform id describe_os names; any other, including the 0 of a record left
// cleared after both reads fail, gives "Unknown OS".
constexpr DWORD nt_platform = 2;
constexpr int tablet_pc_metric = 86;
constexpr int media_center_metric = 87;
constexpr BYTE workstation = 1;
constexpr BYTE server = 3;
constexpr WORD personal_suite = 0x200;
// Major version 10 is split on the build: build 19045 reads as "Windows 10", build 22631 as
// "Windows 11".
constexpr DWORD first_windows_11_build = 22000;
constexpr char unknown_os[] = "Unknown OS";

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
BOOL system_version(OSVERSIONINFOA* record) { return GetVersionExA(record); }
#pragma GCC diagnostic pop

int system_metric(int index) { return GetSystemMetrics(index); }

const os_facts_source system_source = {system_version, system_metric};
// Every lookup goes through this pointer, so a source set by set_os_facts_source takes effect from
// the next describe_os call.
const os_facts_source* current_source = &system_source;

const char* windows_5_name(DWORD minor)
{
    if (minor == 0)
        return "Windows 2000";
    if (minor == 1) {
        // This is checked before the media-center metric, so a system reporting both is named the
        // Tablet PC edition.
        if (current_source->system_metric(tablet_pc_metric) != 0)
            return "Windows XP Tablet PC Edition";
        if (current_source->system_metric(media_center_metric) != 0)
            return "Windows XP Media Center Edition";
        return "Windows XP";
    }
    if (minor == 2)
        return "Windows Server 2003 Family";
    return unknown_os;
}

const char* windows_6_name(DWORD minor)
{
    static const char* const names[] = {"Windows Vista", "Windows 7", "Windows 8", "Windows 8.1"};
    // Minors 0 to 3 index the table, so 6.1 gives "Windows 7"; larger minors get the fixed
    // fallback text.
    return minor < 4 ? names[minor] : "Unknown Window 2000";
}

const char* base_name(const OSVERSIONINFOEXA& v)
{
    switch (v.dwMajorVersion) {
    case 5:
        return windows_5_name(v.dwMinorVersion);
    case 6:
        return windows_6_name(v.dwMinorVersion);
    case 10:
        return v.dwBuildNumber < first_windows_11_build ? "Windows 10" : "Windows 11";
    default:
        return unknown_os;
    }
}

const char* edition_name(const OSVERSIONINFOEXA& v)
{
    if (v.wProductType == workstation)
        return (v.wSuiteMask & personal_suite) ? "Home Edition" : "Professional";
    if (v.wProductType == server)
        return "Server";
    // Other product types add no edition word to the description.
    return nullptr;
}

// The extended record when the system gives it, else the basic one; false for the basic one.
bool read_version(OSVERSIONINFOEXA* v)
{
    *v = {};
    v->dwOSVersionInfoSize = sizeof *v;
    // On failure the record is cleared again, so nothing half-written stays, and asked for in the
    // basic size; the second call's result is not checked.
    if (current_source->version(reinterpret_cast<OSVERSIONINFOA*>(v)))
        return true;
    *v = {};
    v->dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    current_source->version(reinterpret_cast<OSVERSIONINFOA*>(v));
    return false;
}
} // namespace

void set_os_facts_source(const os_facts_source* source) { current_source = source ? source : &system_source; }

void describe_os(char* text, size_t cap)
{
    OSVERSIONINFOEXA v;
    bool extended = read_version(&v);
    if (v.dwPlatformId != nt_platform) {
        text_copy(text, cap, unknown_os);
        return;
    }
    text_copy(text, cap, base_name(v));
    // A basic record leaves the product type and suite mask at zero, so no edition is added.
    const char* edition = extended ? edition_name(v) : nullptr;
    if (edition) {
        text_append(text, cap, " ");
        text_append(text, cap, edition);
    }
    if (v.szCSDVersion[0] != 0) {
        // The record's text need not end inside its 128 bytes.
        char service_pack[sizeof v.szCSDVersion + 1];
        // service_pack is one byte longer than the record's field, so all 128 bytes fit with room
        // for a terminator.
        text_copy_exact(service_pack, sizeof service_pack, v.szCSDVersion, sizeof v.szCSDVersion);
        text_append(text, cap, ", ");
        text_append(text, cap, service_pack);
    }
}
