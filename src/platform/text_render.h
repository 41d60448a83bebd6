// Draws the text layer over a composed picture: half- and full-width glyphs from
// the character generator, user-defined characters, attributes and the cursor.
#pragma once
#include <cstdint>

// rgb: 640x400 pixels 0xRRGGBB holding the graphics; frame: vertical syncs so far
// (for the cursor's blinking).
void text_layer_compose(uint32_t* rgb, uint64_t frame);
