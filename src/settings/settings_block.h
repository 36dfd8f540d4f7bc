// The 1000-byte settings block: every persistent setting, as little-endian 32-bit words at fixed offsets.
#pragma once

#include <cstddef>
#include <cstdint>

// The main window's placement, in the system's WINDOWPLACEMENT layout.
struct window_placement_words {
    uint32_t length;
    uint32_t flags;
    uint32_t show_command;
    uint32_t min_position_x; // 989898 here marks a placement never saved
    uint32_t min_position_y;
    uint32_t max_position_x;
    uint32_t max_position_y;
    uint32_t normal_left;
    uint32_t normal_top;
    uint32_t normal_right;
    uint32_t normal_bottom;
};

// The interface thread owns the block. The quiz worker reads the fields marked W (and writes
// current_user at request 7); the interface thread changes those only with the worker claimed
// or parked at a request (see quiz/protocol.h).
struct settings_block {
    uint32_t confirm_quit;
    uint32_t always_on_top;
    uint32_t translucent;
    uint32_t window_alpha; // opacity 0..255
    uint32_t reserved_16;
    uint32_t range_index;     // W
    uint32_t current_user;    // W, and written by W at request 7
    uint32_t operation;       // W
    uint32_t advance_mode;    // W
    uint32_t auto_end;        // W
    uint32_t division_symbol; // W
    uint32_t reserved_44;
    window_placement_words window_placement;
    uint8_t reserved_92[908];
};

constexpr uint32_t never_placed_marker = 989898;

static_assert(sizeof(window_placement_words) == 44);
static_assert(sizeof(settings_block) == 1000);
static_assert(offsetof(settings_block, confirm_quit) == 0);
static_assert(offsetof(settings_block, always_on_top) == 4);
static_assert(offsetof(settings_block, translucent) == 8);
static_assert(offsetof(settings_block, window_alpha) == 12);
static_assert(offsetof(settings_block, range_index) == 20);
static_assert(offsetof(settings_block, current_user) == 24);
static_assert(offsetof(settings_block, operation) == 28);
static_assert(offsetof(settings_block, advance_mode) == 32);
static_assert(offsetof(settings_block, auto_end) == 36);
static_assert(offsetof(settings_block, division_symbol) == 40);
static_assert(offsetof(settings_block, window_placement) == 48);
static_assert(offsetof(settings_block, window_placement) + offsetof(window_placement_words, min_position_x) == 60);
static_assert(offsetof(settings_block, reserved_92) == 92);

// The one settings block of the program: all zero at start, filled by load_settings. The file
// keeps it byte for byte; both builds are little-endian, which the layout above assumes.
extern settings_block settings;
