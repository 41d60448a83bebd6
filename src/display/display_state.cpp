// The display subsystem's one state instance and its start value.
#include "display_state.h"

// Keeps the display's shared state in one global object and returns it to its start value, giving
// up pattern and font storage.
DisplayState display;
int16_t pattern_handles[builtin_pattern_count];

void display_reset() {
    display.no_free_memory = false;
    display.pictures_unseen = false;
    for (auto& h : pattern_handles) h = -1;
    display.pattern_count = 0;
    for (int i = 0; i < 256; i++) {
        display.pattern_size[i] = 0;
        // clear() alone keeps the capacity; shrink_to_fit asks for the memory back.
        display.pattern_store[i].clear();
        display.pattern_store[i].shrink_to_fit();
        display.pattern_rows[i].clear();
        display.pattern_rows[i].shrink_to_fit();
        display.pattern_shifted[i].clear();
        display.pattern_shifted[i].shrink_to_fit();
    }
    display.bounce_buffer.clear();
    display.bounce_buffer.shrink_to_fit();
    // Until alloc_font adds a slot, load_font returns 1 and text calls draw nothing.
    display.font_slots.clear();
    display.text_colour_a = 0;
    display.text_colour_b = 0;
    display.text_mode = 0;
    for (auto& t : display.text_tiles) t = 0;
    display.user_chars_saved = false;
    display.saved_user_chars.clear();
    display.simple_graphics_attrs = false;
    // Without the on bit, plane_write_word stores words unchanged, whatever the tiles.
    display.charger_mode = 0;
    for (auto& t : display.charger_tiles) t = 0;
}
