// The 1000-byte settings block: every persistent setting, as little-endian 32-bit words at fixed offsets.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// A settings word that the quiz worker reads while the interface thread may change it: every
// access is one atomic load or store, and the block keeps its plain 32-bit layout. Copying a
// whole block (the file at start-up, a test's fixture) is a plain copy, made while only one
// thread runs.
struct shared_word {
    uint32_t value;
    operator uint32_t() const { return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(value)).load(); }
    shared_word& operator=(uint32_t v)
    {
        std::atomic_ref<uint32_t>(value).store(v);
        return *this;
    }
};
static_assert(sizeof(shared_word) == 4 && std::is_trivially_copyable_v<shared_word>);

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

// The interface thread owns the block and changes it at once, whatever the worker is doing. The
// quiz worker reads the fields marked W, which are shared words, and writes current_user only at
// request 7; quiz/protocol.h says how the worker's later reads follow a change.
struct settings_block {
    uint32_t confirm_quit;
    uint32_t always_on_top;
    uint32_t translucent;
    uint32_t window_alpha; // opacity 0..255
    uint32_t reserved_16;
    shared_word range_index;  // W
    shared_word current_user; // W, and written by W at request 7
    shared_word operation;    // W
    shared_word advance_mode; // W
    shared_word auto_end;     // W
    shared_word division_symbol; // W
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

// The one settings block of the program: all zero at start, filled by load_settings.
extern settings_block settings;

// The block as the settings file holds it: every word little-endian at its offset above, and the
// reserved bytes (at 16, at 44, and 92 to 999) as they were read.
constexpr size_t settings_block_size = 1000;
void encode_settings(const settings_block& block, uint8_t (&bytes)[settings_block_size]);
// Takes the first length bytes (at most 1000) of the file's block into block; the bytes after
// them keep what block held, so a short file fills only the front of it.
void decode_settings(const uint8_t* bytes, size_t length, settings_block* block);
