// The program's one settings block, and its bytes in the settings file, word by word at their offsets.
#include "settings/settings_block.h"

#include <cstring>

settings_block settings;

namespace {
void put_word(uint8_t* at, uint32_t v)
{
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
    at[2] = static_cast<uint8_t>(v >> 16);
    at[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t get_word(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

// The words of the block, in the order and at the offsets of the file (4 bytes apart from 0).
template <class visit> void each_word(settings_block& b, visit&& v)
{
    v(0, b.confirm_quit);
    v(4, b.always_on_top);
    v(8, b.translucent);
    v(12, b.window_alpha);
    v(16, b.reserved_16);
    v(20, b.range_index);
    v(24, b.current_user);
    v(28, b.operation);
    v(32, b.advance_mode);
    v(36, b.auto_end);
    v(40, b.division_symbol);
    v(44, b.reserved_44);
    window_placement_words& p = b.window_placement;
    uint32_t* placement[] = {&p.length,         &p.flags,          &p.show_command,   &p.min_position_x,
                             &p.min_position_y, &p.max_position_x, &p.max_position_y, &p.normal_left,
                             &p.normal_top,     &p.normal_right,   &p.normal_bottom};
    for (uint32_t i = 0; i < 11; i++)
        v(48 + 4 * i, *placement[i]);
}

constexpr size_t reserved_92_offset = 92;
static_assert(reserved_92_offset + sizeof(settings_block::reserved_92) == settings_block_size);
} // namespace

void encode_settings(const settings_block& block, uint8_t (&bytes)[settings_block_size])
{
    settings_block copy = block;
    each_word(copy, [&bytes](size_t offset, auto& word) { put_word(bytes + offset, word); });
    std::memcpy(bytes + reserved_92_offset, block.reserved_92, sizeof block.reserved_92);
}

void decode_settings(const uint8_t* bytes, size_t length, settings_block* block)
{
    // What the file holds over what the block held, byte for byte, then word by word.
    uint8_t merged[settings_block_size];
    encode_settings(*block, merged);
    std::memcpy(merged, bytes, length < settings_block_size ? length : settings_block_size);
    each_word(*block, [&merged](size_t offset, auto& word) { word = get_word(merged + offset); });
    std::memcpy(block->reserved_92, merged + reserved_92_offset, sizeof block->reserved_92);
}
