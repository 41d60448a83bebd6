// The console over the text layer: the escape sequences and control codes of the
// machine's console, Shift-JIS text with full-width characters over two cells,
// wrapping at column 80 and scrolling at the bottom.
#pragma once
#include <cstdint>

struct ConsoleState {
    uint8_t attr;   // attribute of the characters written
    uint8_t lead;   // Shift-JIS lead byte waiting for its second byte, or 0
    bool in_escape; // an escape sequence is being collected
    uint8_t esc_len;
    uint8_t esc[32];              // the bytes after ESC
    uint8_t saved_row, saved_col; // ESC[s and ESC[u
};

extern ConsoleState console;

// Normal attributes, no sequence or character pending.
void console_reset();
// Writes the text up to its terminating zero or its first '$', whichever comes
// first, as the console's string output does.
void console_write(const char* text);
// One character or control code.
void console_put_char(uint8_t c);

// Text-layer cell words: a half-width character is its code; a full-width one has
// the JIS row byte - 0x20 in the low byte and the column byte in the high byte,
// with bit 7 of the high byte set in its right cell.
uint16_t full_width_word(uint8_t jis_row, uint8_t jis_column, bool right);
// Shift-JIS pair to JIS row and column bytes.
void sjis_to_jis(uint8_t lead, uint8_t trail, uint8_t& jis_row, uint8_t& jis_column);
bool is_sjis_lead(uint8_t c);
bool is_sjis_trail(uint8_t c);
