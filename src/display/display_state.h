// The display subsystem's state: the pattern registry, the font slots, the text
// colours, the saved user-defined characters and the charger, with one reset.
#pragma once
#include <cstdint>
#include <vector>

struct FontSlot {
    std::vector<uint8_t> wide;   // 8192 bytes
    std::vector<uint8_t> narrow; // 4096 bytes
};

struct DisplayState {
    // Makes every block request of the display fail, as when the machine has no
    // free memory (copy_page copies row by row, registration and loads fail).
    bool no_free_memory;
    // Nobody will look at the pictures of this machine (the chapter tool's games): the
    // bodies, lines, boxes, text, the field's arrows and its wall tiles change no
    // graphics memory, while their page switches still come as they would. The game
    // never reads its screen, so nothing it does depends on them.
    bool pictures_unseen;

    // Pattern registry.
    int16_t pattern_count;
    int16_t pattern_size[256];
    std::vector<uint8_t> pattern_store[256]; // mask, then the four plane images
    // The same rows as big-endian words with a zero byte after each (mask and four
    // planes for each row, in row order), made once at registration for drawing.
    std::vector<uint64_t> pattern_rows[256];
    // For each shift 0..7, those rows shifted right by it and placed as eight page
    // bytes in memory order (mask and four planes a row), for rows wholly on the screen.
    std::vector<uint64_t> pattern_shifted[256];
    std::vector<uint8_t> bounce_buffer; // taken by the first registration

    // Graphic text.
    std::vector<FontSlot> font_slots;
    uint8_t text_colour_a;
    uint8_t text_colour_b;
    uint8_t text_mode;
    uint8_t text_tiles[4]; // blue, red, green, fourth

    // User-defined characters.
    bool user_chars_saved;                 // a saved copy exists
    std::vector<uint8_t> saved_user_chars; // 8192 bytes while saved
    bool simple_graphics_attrs; // text attribute bit 4: simple graphics, not a vertical line

    // The graphic charger for plane writes (charger.h): its mode and tiles.
    uint8_t charger_mode;     // 0 off
    uint8_t charger_tiles[4]; // blue, red, green, fourth
};

extern DisplayState display;

// The seven built-in patterns (patterns.h names them) and their handles by position;
// filled at start-up, -1 after a reset.
constexpr int builtin_pattern_count = 7;
extern int16_t pattern_handles[builtin_pattern_count];

// Start value: no patterns, no font slots, text colours 0, no saved copy.
void display_reset();
