// The pattern registry with its stored masks, masked drawing into the drawing page
// and the erasing copy from page 1 to page 0 through the bounce buffer.
#include "patterns.h"

#include <cstring>
#include <new>

#include "display_state.h"
#include "graphics.h"
#include "platform/graphics_memory.h"

namespace {
// A zero-filled block, or false when the machine has none to give.
bool take_block(std::vector<uint8_t>& block, size_t bytes) {
    if (display.no_free_memory) return false;
    try {
        block.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

int floor_div8(int v) {
    return v >= 0 ? v / 8 : -((7 - v) / 8);
}
} // namespace

int16_t register_pattern(int16_t size, const uint8_t* table) {
    if (display.pattern_count >= max_patterns) return -1;
    if (display.pattern_count == 0 && display.bounce_buffer.empty() &&
        !take_block(display.bounce_buffer, bounce_buffer_bytes))
        return -1;
    int16_t handle = display.pattern_count;
    int n = size;
    int plane = 8 * n * n;
    std::vector<uint8_t> block;
    if (!take_block(block, size_t(40) * n * n)) return -1;
    for (int p = 0; p < 4; p++)
        for (int i = 0; i < plane; i++) block[i] |= table[p * plane + i];
    std::memcpy(block.data() + plane, table, size_t(32) * n * n);
    display.pattern_size[handle] = size;
    display.pattern_store[handle] = std::move(block);
    display.pattern_count++;
    return handle;
}

// Row by row: the stored rows are shifted right by x mod 8 into n + 1 bytes; the
// opaque pixels are cut out in all planes, then each plane takes its image's bits.
// Bytes off the screen are skipped.
void draw_pattern(int16_t x, int16_t y, int16_t handle) {
    int n = display.pattern_size[handle];
    const uint8_t* store = display.pattern_store[handle].data();
    int plane = 8 * n * n;
    int b = floor_div8(x), s = x - 8 * b;
    auto& page = graphics_memory.planes[graphics_memory.drawing_page];
    for (int j = 0; j < 8 * n; j++) {
        int row = y + j;
        if (row < 0 || row >= screen_height) continue;
        for (int i = 0; i <= n; i++) {
            int column = b + i;
            if (column < 0 || column >= row_bytes) continue;
            // Shifted byte i of row j of image k (0 = mask, 1..4 = planes).
            auto shifted = [&](int k) {
                const uint8_t* r = store + k * plane + j * n;
                int left = i > 0 ? r[i - 1] : 0, right = i < n ? r[i] : 0;
                return uint8_t((left << 8 | right) >> s);
            };
            uint8_t mask = shifted(0);
            if (!mask) continue;
            int offset = row * row_bytes + column;
            for (int p = 0; p < 4; p++)
                page[p][offset] = (page[p][offset] & ~mask) | shifted(1 + p);
        }
    }
}

void restore_background(int16_t x, int16_t y, int16_t handle) {
    int n = display.pattern_size[handle];
    int b = floor_div8(x);
    // The footprint, cut to the screen.
    int c1 = b < 0 ? 0 : b, c2 = b + n >= row_bytes ? row_bytes - 1 : b + n;
    int r1 = y < 0 ? 0 : y, r2 = y + 8 * n - 1 >= screen_height ? screen_height - 1 : y + 8 * n - 1;
    if (c1 > c2 || r1 > r2) {
        draw_to_page(0);
        return;
    }
    int width = c2 - c1 + 1;
    uint8_t* buffer = display.bounce_buffer.data();
    for (int p = 0; p < 4; p++) {
        draw_to_page(1);
        for (int r = r1; r <= r2; r++)
            std::memcpy(buffer + (r - r1) * width, drawing_plane(p) + r * row_bytes + c1, width);
        draw_to_page(0);
        for (int r = r1; r <= r2; r++)
            std::memcpy(drawing_plane(p) + r * row_bytes + c1, buffer + (r - r1) * width, width);
    }
}

int16_t register_builtin_patterns() {
    int16_t result = 0;
    for (int k = 0; k < builtin_pattern_count; k++) {
        pattern_handles[k] = register_pattern(builtin_patterns[k].size, builtin_patterns[k].table);
        if (pattern_handles[k] < 0) result = -1;
    }
    return result;
}
