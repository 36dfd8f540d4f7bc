// Resource identifiers shared by the resource script and the program.
#pragma once

#define IDI_PROGRAM 500
#define IDI_HOURGLASS 502

#define IDD_OPTIONS 1021
#define IDD_USER_DETAILS 1022
#define IDD_ABOUT 1025
#define IDD_RESULTS 1046
#define IDD_PROMPT 1601
