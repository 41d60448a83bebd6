// The text layer's memory at power-on.
#include "text_memory.h"

#include <cstring>

// The one shared text screen, filled here and read by the text renderer.
TextMemory text_memory;

void text_memory_reset() {
    // Must come first, as it would wipe the cells and flags set below.
    std::memset(&text_memory, 0, sizeof text_memory);
    for (int i = 0; i < text_cells; i++) {
        text_memory.chars[i] = 0x20;
        // 0xE1 includes attr_visible; a zero attribute would keep the cell secret.
        text_memory.attrs[i] = attr_white;
    }
    text_memory.cursor_visible = true;
    text_memory.function_row_visible = true;
    text_memory.text_display_on = true;
}
