// Saved text screen and hidden page. The blocks are taken from the heap when
// saving, as the game takes them from the operating system, so the saves can fail.
#include "text_screen.h"

#include <cstdlib>
#include <cstring>

#include "hardware/graphics_memory.h"
#include "hardware/text_memory.h"

// Copies the text screen and the planes of drawing page 1 into heap blocks and writes them back
// later, with saved_screens holding the blocks in between. A non-null block pointer marks a save
// as held, so a repeated save keeps the first copy and a restore with nothing held changes
// nothing. A restore frees the blocks it used, which makes way for a new save.
SavedScreens saved_screens = {nullptr, {}, 0, 0, {}, -1, {}};

namespace {

// A negative blocks_left sets no limit; otherwise it counts down to refusal at 0. With 2, two
// calls reach malloc and the third returns null.
uint8_t* take_block(size_t bytes) {
    if (saved_screens.blocks_left == 0) return nullptr;
    if (saved_screens.blocks_left > 0) saved_screens.blocks_left--;
    return static_cast<uint8_t*>(std::malloc(bytes));
}

void give_back(uint8_t*& block) {
    std::free(block);
    block = nullptr;
}

} // namespace

void saved_screens_reset() {
    // Freed before the memset, which wipes the pointers.
    give_back(saved_screens.text_block);
    for (auto& b : saved_screens.plane_blocks) give_back(b);
    std::memset(&saved_screens, 0, sizeof saved_screens);
    // Set after the memset, whose 0 would refuse every block.
    saved_screens.blocks_left = -1;
}

int16_t text_screen_save() {
    SavedScreens& s = saved_screens;
    if (s.text_block) return 0;
    s.text_block = take_block(saved_text_bytes);
    if (!s.text_block) return 1;
    // Character words go low byte first from offset 0, attributes from 4000 in every second byte.
    // Cell 3 holding 0x2104 fills bytes 6 and 7 with 0x04 and 0x21, its attribute byte 4006.
    for (int i = 0; i < text_cells; i++) {
        s.text_block[2 * i] = static_cast<uint8_t>(text_memory.chars[i]);
        s.text_block[2 * i + 1] = static_cast<uint8_t>(text_memory.chars[i] >> 8);
        s.text_block[4000 + 2 * i] = text_memory.attrs[i];
        s.text_block[4000 + 2 * i + 1] = 0;
    }
    std::memcpy(s.console_work, text_memory.console_work, sizeof s.console_work);
    s.cursor_row = text_memory.cursor_row;
    s.cursor_col = text_memory.cursor_col;
    return 0;
}

int16_t text_screen_restore() {
    SavedScreens& s = saved_screens;
    if (!s.text_block) return 0;
    for (int i = 0; i < text_cells; i++) {
        text_memory.chars[i] =
            static_cast<uint16_t>(s.text_block[2 * i] | s.text_block[2 * i + 1] << 8);
        text_memory.attrs[i] = s.text_block[4000 + 2 * i];
    }
    give_back(s.text_block);
    std::memcpy(text_memory.console_work, s.console_work, sizeof s.console_work);
    text_memory.cursor_row = s.cursor_row;
    text_memory.cursor_col = s.cursor_col;
    text_memory.cursor_visible = true; // the cursor-form command: shown, 16 lines
    return 0;
}

int16_t back_page_save() {
    SavedScreens& s = saved_screens;
    if (s.plane_blocks[0]) {
        gfx_set_drawing_page(0);
        return 0;
    }
    gfx_set_drawing_page(1);
    int planes = has_fourth_plane ? 4 : 3;
    for (int p = 0; p < planes; p++) {
        uint8_t* block = take_block(saved_plane_bytes);
        if (!block) {
            gfx_set_drawing_page(0);
            return 1;
        }
        // An all-zero plane is only flagged, not copied; its block is still kept, because the
        // restore skips planes without one.
        s.plane_zero[p] = gfx_is_zero(drawing_plane(p), saved_plane_bytes);
        if (!s.plane_zero[p]) std::memcpy(block, drawing_plane(p), saved_plane_bytes);
        s.plane_blocks[p] = block;
    }
    gfx_set_drawing_page(0);
    return 0;
}

// Returns 1 when a page was put back, 0 when none was held.
int16_t back_page_restore() {
    SavedScreens& s = saved_screens;
    if (!s.plane_blocks[0]) return 0;
    gfx_set_drawing_page(1);
    for (int p = 0; p < saved_planes; p++) {
        if (!s.plane_blocks[p]) continue;
        if (s.plane_zero[p])
            gfx_zero(drawing_plane(p), saved_plane_bytes);
        else
            std::memcpy(drawing_plane(p), s.plane_blocks[p], saved_plane_bytes);
        give_back(s.plane_blocks[p]);
    }
    gfx_set_drawing_page(0);
    return 1;
}

// Only 1 turns reverse on; any other value clears it, leaving the other attribute bits alone.
void text_row_reverse(int16_t row, int16_t on) {
    if (row < 0 || row >= text_rows) return;
    uint8_t* a = &text_memory.attrs[row * text_columns];
    for (int c = 0; c < text_columns; c++) {
        if (on == 1)
            a[c] |= attr_reverse;
        else
            a[c] &= static_cast<uint8_t>(~attr_reverse);
    }
}
