// The text layer's memory: 80x25 cells of a character word and an attribute, the
// 256 user-defined characters, the cursor and the function-key row flag.
#pragma once
#include <cstdint>

constexpr int text_columns = 80;
constexpr int text_rows = 25;
constexpr int text_cells = text_columns * text_rows;

// Attribute bits of the reference text screen.
constexpr uint8_t attr_visible = 0x01; // 0 = secret (not shown)
constexpr uint8_t attr_blink = 0x02;
constexpr uint8_t attr_reverse = 0x04;
constexpr uint8_t attr_underline = 0x08;
// bits 5..7: colour, bit 5 blue, bit 6 red, bit 7 green
constexpr uint8_t attr_white = 0xE1;

struct TextMemory {
    uint16_t chars[text_cells];  // character words, as at segment 0xA000
    uint8_t attrs[text_cells];   // attributes, low byte of segment 0xA200
    uint8_t user_chars[256][32]; // 16 rows of left byte, right byte, bit 7 leftmost
    uint8_t cursor_row;
    uint8_t cursor_col;
    bool cursor_visible;
    bool function_row_visible;
    bool text_display_on;
    // The console work-area bytes 0060:0110..0112 (saved with the text screen).
    uint8_t console_work[3];
};

extern TextMemory text_memory;

// Power-on state: blank cells in white, cursor at the top left and shown,
// function-key row shown, user-defined characters blank.
void text_memory_reset();
