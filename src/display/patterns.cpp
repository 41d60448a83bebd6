// The pattern registry with its stored masks, masked drawing into the drawing page
// and the erasing copy from page 1 to page 0 through the bounce buffer.
#include "patterns.h"

#include <cstring>
#include <new>

#include "display_state.h"
#include "graphics.h"
#include "hardware/graphics_memory.h"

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

// A pattern row of up to this many bytes, with the byte its shift spills into, fits
// one 64-bit word.
constexpr int max_word_pattern = 7;

// Patterns wider than that (the game has none), a byte at a time.
void draw_wide_pattern(int16_t x, int16_t y, int16_t handle) {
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

// The bounce buffer is taken as the game takes it (without it the registration fails),
// but no copy goes through it, so it is only reserved: its pages are never touched.
bool take_bounce_buffer() {
    if (display.no_free_memory) return false;
    try {
        display.bounce_buffer.reserve(bounce_buffer_bytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
} // namespace

int16_t register_pattern(int16_t size, const uint8_t* table) {
    if (display.pattern_count >= max_patterns) return -1;
    if (display.pattern_count == 0 && display.bounce_buffer.capacity() == 0 &&
        !take_bounce_buffer())
        return -1;
    int16_t handle = display.pattern_count;
    int n = size;
    int plane = 8 * n * n;
    std::vector<uint8_t> block;
    if (!take_block(block, size_t(40) * n * n)) return -1;
    for (int p = 0; p < 4; p++)
        for (int i = 0; i < plane; i++) block[i] |= table[p * plane + i];
    std::memcpy(block.data() + plane, table, size_t(32) * n * n);
    std::vector<uint64_t> rows, shifted;
    if (n <= max_word_pattern) {
        rows.resize(static_cast<size_t>(40) * n);
        uint64_t* row = rows.data();
        for (int j = 0; j < 8 * n; j++)
            for (int k = 0; k < 5; k++) {
                const uint8_t* r = block.data() + k * plane + j * n;
                uint64_t w = 0;
                for (int i = 0; i < n; i++) w = w << 8 | r[i];
                *row++ = w << 8;
            }
        // The n + 1 shifted bytes moved to the top of a big-endian word, then turned
        // into the order of the eight page bytes they are laid over.
        const int up = 56 - 8 * n;
        shifted.resize(rows.size() * 8);
        uint64_t* out = shifted.data();
        for (int s = 0; s < 8; s++)
            for (uint64_t w : rows) *out++ = __builtin_bswap64((w >> s) << up);
    }
    display.pattern_size[handle] = size;
    display.pattern_store[handle] = std::move(block);
    display.pattern_rows[handle] = std::move(rows);
    display.pattern_shifted[handle] = std::move(shifted);
    display.pattern_count++;
    return handle;
}

// Row by row: the stored rows are shifted right by x mod 8 into n + 1 bytes; the
// opaque pixels are cut out in all planes, then each plane takes its image's bits.
// Bytes off the screen are skipped.
void draw_pattern(int16_t x, int16_t y, int16_t handle) {
    if (display.pictures_unseen) return;
    const int n = display.pattern_size[handle];
    if (n > max_word_pattern) {
        draw_wide_pattern(x, y, handle);
        return;
    }
    const uint64_t* rows = display.pattern_rows[handle].data();
    const int b = floor_div8(x), s = x - 8 * b;
    auto& page = graphics_memory.planes[graphics_memory.drawing_page];
    // The rows and the shifted bytes that lie on the screen.
    const int j0 = y < 0 ? -y : 0, j1 = y + 8 * n > screen_height ? screen_height - y : 8 * n;
    const int i0 = b < 0 ? -b : 0, i1 = b + n >= row_bytes ? row_bytes - 1 - b : n;
    if (i0 > i1 || j0 >= j1) return;
    const int first = y + j0;
    if (i0 == 0 && i1 == n && (y + j1 - 1) * row_bytes + b + 8 <= plane_bytes) {
        // Every row's n + 1 bytes on the screen: the eight page bytes from the first
        // take the row at once, the opaque bits cut out and the image's laid in. The
        // bytes after the row's are written back as they were (the mask has no bit
        // there, and a plane image never has a bit outside its mask).
        const uint64_t* row = display.pattern_shifted[handle].data() + 5 * (8 * n * s + j0);
        uint8_t* d0 = page[0] + first * row_bytes + b;
        uint8_t* d1 = page[1] + first * row_bytes + b;
        uint8_t* d2 = page[2] + first * row_bytes + b;
        uint8_t* d3 = page[3] + first * row_bytes + b;
        auto lay = [](uint8_t* d, uint64_t keep, uint64_t image) {
            uint64_t word;
            std::memcpy(&word, d, 8);
            word = (word & keep) | image;
            std::memcpy(d, &word, 8);
        };
        for (int j = j0; j < j1; j++, row += 5) {
            const uint64_t keep = ~row[0];
            if (keep != ~uint64_t{0}) {
                const uint64_t m1 = row[1], m2 = row[2], m3 = row[3], m4 = row[4];
                lay(d0, keep, m1);
                lay(d1, keep, m2);
                lay(d2, keep, m3);
                lay(d3, keep, m4);
            }
            d0 += row_bytes;
            d1 += row_bytes;
            d2 += row_bytes;
            d3 += row_bytes;
        }
        return;
    }
    for (int j = j0; j < j1; j++) {
        // Row j of image k (0 = mask, 1..4 = planes) as one big-endian word with a
        // zero byte after it, shifted right by s: its n + 1 bytes, top first, are the
        // bytes (row[i - 1] << 8 | row[i]) >> s that land in columns b .. b + n.
        const uint64_t* row = rows + 5 * j;
        const uint64_t mask = row[0] >> s;
        if (!mask) continue;
        const uint64_t images[4] = {row[1] >> s, row[2] >> s, row[3] >> s, row[4] >> s};
        const int offset = (y + j) * row_bytes + b;
        if (i0 == 0 && i1 == n && offset + 8 <= plane_bytes) {
            // The row's bytes on the screen but the last rows' word would run past the
            // plane: as above, for this row.
            const int up = 56 - 8 * n;
            for (int p = 0; p < 4; p++) {
                uint8_t* d = page[p] + offset;
                uint64_t word;
                std::memcpy(&word, d, 8);
                word = __builtin_bswap64(word);
                word = (word & ~(mask << up)) | images[p] << up;
                word = __builtin_bswap64(word);
                std::memcpy(d, &word, 8);
            }
            continue;
        }
        for (int i = i0; i <= i1; i++) {
            const int shift = 8 * (n - i);
            const uint8_t m = static_cast<uint8_t>(mask >> shift);
            if (!m) continue;
            for (int p = 0; p < 4; p++) {
                uint8_t& d = page[p][offset + i];
                d = (d & ~m) | static_cast<uint8_t>(images[p] >> shift);
            }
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
    if (display.pictures_unseen) {
        draw_to_page(1);
        draw_to_page(0);
        return;
    }
    // The game copies each plane through its bounce buffer, switching the drawing
    // page to 1 and back; the pages are the machine's own here, so the footprint goes
    // straight across, and the page switches leave the drawing page at 0 as they did.
    const int width = c2 - c1 + 1;
    const auto& from = graphics_memory.planes[1];
    auto& to = graphics_memory.planes[0];
    if (width <= 8 && r2 * row_bytes + c1 + 8 <= plane_bytes) {
        // A sprite's few bytes a row: eight at a time, the footprint's taken from page
        // 1 and the rest kept (the eight bytes in memory order, little-endian).
        const uint64_t keep = width == 8 ? 0 : ~uint64_t{0} << (8 * width);
        auto take = [keep](uint8_t* d, const uint8_t* s) {
            uint64_t old_bytes, new_bytes;
            std::memcpy(&old_bytes, d, 8);
            std::memcpy(&new_bytes, s, 8);
            old_bytes = (old_bytes & keep) | (new_bytes & ~keep);
            std::memcpy(d, &old_bytes, 8);
        };
        // A row of the four planes at a time.
        const int first = r1 * row_bytes + c1;
        uint8_t *d0 = to[0] + first, *d1 = to[1] + first, *d2 = to[2] + first, *d3 = to[3] + first;
        const uint8_t *s0 = from[0] + first, *s1 = from[1] + first, *s2 = from[2] + first,
                      *s3 = from[3] + first;
        for (int r = r1; r <= r2; r++) {
            take(d0, s0);
            take(d1, s1);
            take(d2, s2);
            take(d3, s3);
            d0 += row_bytes, d1 += row_bytes, d2 += row_bytes, d3 += row_bytes;
            s0 += row_bytes, s1 += row_bytes, s2 += row_bytes, s3 += row_bytes;
        }
    } else {
        for (int p = 0; p < 4; p++)
            for (int r = r1; r <= r2; r++)
                std::memcpy(to[p] + r * row_bytes + c1, from[p] + r * row_bytes + c1, width);
    }
    draw_to_page(1);
    draw_to_page(0);
}

int16_t register_builtin_patterns() {
    int16_t result = 0;
    for (int k = 0; k < builtin_pattern_count; k++) {
        pattern_handles[k] = register_pattern(builtin_patterns[k].size, builtin_patterns[k].table);
        if (pattern_handles[k] < 0) result = -1;
    }
    return result;
}
