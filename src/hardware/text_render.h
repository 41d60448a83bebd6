// Draws the text layer over a composed picture: half- and full-width glyphs from
// the character generator, user-defined characters, attributes and the cursor.
#pragma once
#include <cstdint>

// rgb: 640x400 pixels 0xRRGGBB holding the graphics; frame: vertical syncs so far
// (for the cursor's blinking).
void text_layer_compose(uint32_t* rgb, uint64_t frame);
// The same for text rows first_row..end_row - 1 only.
void text_layer_compose_rows(uint32_t* rgb, uint64_t frame, int first_row, int end_row);
// What of the layer's look depends on time at this frame: bit 0 the cursor is
// shown, bit 1 blinking characters are shown (0 when none blink).
uint8_t text_layer_blink_phase(uint64_t frame);
