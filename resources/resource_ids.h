// Resource identifiers shared by the resource script and the program.
#pragma once

#define IDI_PROGRAM 500
#define IDI_HOURGLASS 502
#define IDI_CLASS_REPORT 510 // SumtrailReport.exe's only icon

#define IDD_OPTIONS 1021
#define IDD_USER_DETAILS 1022
#define IDD_ABOUT 1025
#define IDD_RESULTS 1046
#define IDD_PROMPT 1601

// Prompt (1601): the message box shares the template's number.
#define IDC_PROMPT_MESSAGE 1601

// Options (1021).
#define IDC_HELP_BUTTON 5
#define IDC_CONFIRM_QUIT 702
#define IDC_DIVISION_LIST 1031
#define IDC_ADVANCE_LIST 1032
#define IDC_AUTO_END_LIST 1033
#define IDC_TRANSPARENCY 1043
#define IDC_TRANSPARENCY_ARROWS 1044

// User Details (1022) and Results (1046); the Results box shares the notes box's number.
#define IDC_NEXT_USER 1015
#define IDC_PREVIOUS_USER 1016
#define IDC_NOTES 1025
#define IDC_LEVEL_LINE 1038
#define IDC_USER_LIST 1047
#define IDC_REPORT 1048
#define IDC_DELETE_USER 1050
#define IDC_NEW_USER 1052
#define IDC_RESULTS_TEXT 1025

// About (1025).
#define IDC_ACTION_BUTTON 3
#define IDC_EMAIL_ADDRESS 850
#define IDC_WEB_PAGE 851
#define IDC_EMAIL_BUTTON 1000
#define IDC_SITE_BUTTON 1002
#define IDC_ACTION_LIST 1003
#define IDC_ABOUT_TEXT 1015
