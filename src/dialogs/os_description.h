// The one-line description of the operating system shown in the About box and sent with support mail.
#pragma once

#include <windows.h>

#include <cstddef>

// Where the description takes its facts: the version record (GetVersionExA's contract: the
// record's size says which form is asked for, FALSE when it cannot be given) and the system
// metrics that tell the XP editions apart.
struct os_facts_source {
    BOOL (*version)(OSVERSIONINFOA* record);
    int (*system_metric)(int index);
};

// Replaces the source (tests feed version records of other systems); nullptr puts back the
// system's own, whose numbers are the real ones because the program's manifest names every
// system from Vista to 11.
void set_os_facts_source(const os_facts_source* source);

// Writes the description, for example "Windows 10 Professional" or "Windows XP Home Edition,
// Service Pack 3", into text (cap bytes, at least 600).
void describe_os(char* text, size_t cap);
