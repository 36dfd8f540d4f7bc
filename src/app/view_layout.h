// Where the main view draws each thing, in client pixels: the painter and the accessible view share it.
#pragma once

#include <windows.h>

constexpr RECT problem_panel = {5, 5, 600, 400};
constexpr RECT status_panel = {5, 410, 600, 510};
constexpr RECT problem_box = {5, 5, 600, 200};
constexpr RECT answer_box = {5, 205, 600, 295};
constexpr RECT verdict_box = {5, 300, 600, 400};

// The six labels, upper row then lower row, left to right.
struct view_label {
    RECT box;
    const char* text;
};
inline constexpr view_label labels[] = {
    {{10, 420, 65, 440}, "User:"},   {{165, 420, 230, 440}, "Total:"},  {{370, 420, 440, 440}, "Session:"},
    {{10, 440, 65, 460}, "Mode:"},   {{165, 440, 230, 460}, "Current:"}, {{370, 440, 440, 460}, "Total:"},
};

constexpr RECT user_name_box = {68, 420, 162, 440};
constexpr RECT session_time_box = {235, 420, 370, 440};
constexpr RECT session_score_box = {445, 420, 590, 440};
constexpr RECT answer_time_box = {235, 440, 370, 460};
constexpr RECT user_score_box = {445, 440, 590, 460};
constexpr RECT mode_label_box = {68, 440, 162, 460};
