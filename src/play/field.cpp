// Field drawing: force-field arrows, wall tiles and sparks. The arrows are ten
// times what the field adds to a body's velocity on a step with parity 1.
#include "field.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <vector>

#include "chapter_state.h"
#include "display/display_state.h"
#include "display/graphics.h"
#include "hardware/graphics_memory.h"
#include "machine/game_state.h"
#include "machine/waits.h"
#include "random.h"

namespace {
constexpr int16_t spark_colour = 15;

void draw_square(int16_t sx, int16_t sy, int16_t base) {
    fill_box(sx, sy, wrap16(sx + 7), wrap16(sy + 7), base);
    fill_box(wrap16(sx + 1), wrap16(sy + 1), wrap16(sx + 6), wrap16(sy + 6), wrap16(base + 1));
    fill_box(wrap16(sx + 2), wrap16(sy + 2), wrap16(sx + 5), wrap16(sy + 5), wrap16(base + 2));
}

void draw_tile(int16_t tx, int16_t ty, int16_t base) {
    draw_square(tx, ty, base);
    draw_square(wrap16(tx + 8), ty, base);
    draw_square(tx, wrap16(ty + 8), base);
    draw_square(wrap16(tx + 8), wrap16(ty + 8), base);
}
} // namespace

void draw_line_both_pages(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
    draw_line_pages_1_and_0(x1, y1, x2, y2, colour);
}

namespace {
constexpr int arrow_rows = 11;

// A field's arrows as the pixels their lines cover, row of cells by row of cells: the
// rows of the screen a row of arrows reaches, a plane row of pixel masks each. All
// the lines of a field take one colour, so what a row of arrows does to a page is
// the union of its pixels, whatever order its lines come in.
struct ArrowRows {
    int first_row = 0, rows = 0;
    std::vector<uint8_t> masks;
};
struct ArrowField {
    int16_t gx, gy, fx, fy, strength;
    ArrowRows rows[arrow_rows];
};

} // namespace

void arrow_lines(int16_t gx, int16_t gy, int16_t fx, int16_t fy, int16_t strength,
                 const std::function<void(int, int16_t, int16_t, int16_t, int16_t)>& line) {
    int r = 0;
    for (int16_t y = 32; y <= 352; y += 32, r++)
        for (int16_t x = 16; x <= 592; x += 32) {
            const int16_t cx = wrap16(x + 16), cy = wrap16(y + 16);
            int16_t vx = wrap16(10 * gx), vy = wrap16(10 * gy);
            int16_t dist = wrap16(std::abs(wrap16(fy - cy)) + std::abs(wrap16(fx - cx)));
            if (dist != 0) {
                vx = wrap16(vx + wrap16(wrap16((cx - fx) * 30) / dist) * strength);
                vy = wrap16(vy + wrap16(wrap16((cy - fy) * 30) / dist) * strength);
            }
            if (strength != 0) {
                if (vx == 0) vy = wrap16(vy - 4 * sign16(vy));
                if (vy == 0) vx = wrap16(vx - 4 * sign16(vx));
            }
            const int16_t tx = wrap16(cx + vx / 2), ty = wrap16(cy + vy / 2);
            const int16_t b1x = wrap16(cx - vx / 2 - vy / 5), b1y = wrap16(cy - vy / 2 + vx / 5);
            const int16_t b2x = wrap16(cx - vx / 2 + vy / 5), b2y = wrap16(cy - vy / 2 - vx / 5);
            line(r, tx, ty, b1x, b1y);
            line(r, tx, ty, b2x, b2y);
            line(r, b1x, b1y, b2x, b2y);
            if (vx == 0 && vy == 0) {
                line(r, wrap16(x + 15), wrap16(y + 15), wrap16(x + 17), wrap16(y + 17));
                line(r, wrap16(x + 17), wrap16(y + 15), wrap16(x + 15), wrap16(y + 17));
            }
        }
}

namespace {
ArrowField work_out_arrows(int16_t gx, int16_t gy, int16_t fx, int16_t fy, int16_t strength) {
    ArrowField a{gx, gy, fx, fy, strength, {}};
    std::vector<ByteMask> bytes[arrow_rows];
    arrow_lines(gx, gy, fx, fy, strength,
                [&bytes](int row, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
                    line_byte_masks(x1, y1, x2, y2, bytes[row]);
                });
    for (int r = 0; r < arrow_rows; r++) {
        ArrowRows& out = a.rows[r];
        if (bytes[r].empty()) continue;
        int top = screen_height, bottom = -1;
        for (const ByteMask& b : bytes[r]) {
            top = std::min(top, b.offset / row_bytes);
            bottom = std::max(bottom, b.offset / row_bytes);
        }
        out.first_row = top;
        out.rows = bottom - top + 1;
        out.masks.assign(static_cast<size_t>(out.rows) * row_bytes, 0);
        for (const ByteMask& b : bytes[r]) out.masks[b.offset - top * row_bytes] |= b.pixels;
    }
    return a;
}

// The last fields drawn, newest last: a chapter started again draws the same one.
constexpr size_t kept_fields = 8;
std::vector<ArrowField> kept_arrows;

const ArrowField& arrows_for(int16_t gx, int16_t gy, int16_t fx, int16_t fy, int16_t strength) {
    for (size_t i = 0; i < kept_arrows.size(); i++) {
        const ArrowField& a = kept_arrows[i];
        if (a.gx == gx && a.gy == gy && a.fx == fx && a.fy == fy && a.strength == strength) {
            if (i + 1 != kept_arrows.size()) {
                ArrowField found = std::move(kept_arrows[i]);
                kept_arrows.erase(kept_arrows.begin() + static_cast<std::ptrdiff_t>(i));
                kept_arrows.push_back(std::move(found));
            }
            return kept_arrows.back();
        }
    }
    if (kept_arrows.size() == kept_fields) kept_arrows.erase(kept_arrows.begin());
    kept_arrows.push_back(work_out_arrows(gx, gy, fx, fy, strength));
    return kept_arrows.back();
}
} // namespace

void draw_force_field(int16_t gx, int16_t gy, int16_t fx, int16_t fy, int16_t strength) {
    int16_t colour = 1;
    if (game.chapter >= 51) {
        draw_to_page(1);
        fill_box(field_left, field_top, field_right, field_bottom, 1);
        draw_to_page(0);
        fill_box(field_left, field_top, field_right, field_bottom, 1);
        colour = 0;
    }
    const ArrowField& a = arrows_for(gx, gy, fx, fy, strength);
    for (const ArrowRows& r : a.rows) {
        flush_keys();
        colour_rows_pages_1_and_0(r.masks.data(), r.first_row, r.rows, colour);
    }
}

namespace {
// The first of the tile starts start, start + 16, ... that is at least `from`.
int first_tile(int start, int from) {
    return start >= from ? start : start + (from - start + 15) / 16 * 16;
}
} // namespace

// The box is tiled from its top left corner in 16-pixel steps. A tile wholly off the
// screen draws nothing, so only the tiles that reach the screen are visited, in the
// same phase: a wall far out in the 16-bit plane costs no more than one on screen.
namespace {
// A tile's 16 rows in each plane, one word a row (left byte first): three nested
// squares in each quarter, colours base, base + 1 and base + 2 from the outside in.
struct TileWords {
    uint8_t bytes[4][16][2];
};

TileWords tile_words(int base) {
    TileWords t{};
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            const int qx = x % 8, qy = y % 8;
            const int depth = std::min(std::min(qx, 7 - qx), std::min(qy, 7 - qy));
            const int colour = (base + std::min(depth, 2)) & 15;
            for (int p = 0; p < 4; p++)
                if (colour >> p & 1) t.bytes[p][y][x / 8] |= 0x80 >> (x % 8);
        }
    return t;
}

// A tile that lies on the screen at a word's start covers its 16 x 16 dots whole: its
// words are stored into both pages as they are.
void put_tile(const TileWords& t, int tx, int ty) {
    if (display.pictures_unseen) return;
    for (int page = 0; page < 2; page++)
        for (int p = 0; p < 4; p++) {
            uint8_t* at = graphics_memory.planes[page][p] + ty * row_bytes + tx / 8;
            for (int y = 0; y < 16; y++, at += row_bytes) {
                at[0] = t.bytes[p][y][0];
                at[1] = t.bytes[p][y][1];
            }
        }
}
} // namespace

void draw_wall(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t kind) {
    const int16_t base = kind == 1 ? 8 : 5;
    const int x_end = std::min<int>(right, screen_width),
              y_end = std::min<int>(bottom, screen_height);
    // Cells give walls on the 16-dot grid: there every tile is whole words of both pages.
    if (left % 16 == 0 && top % 16 == 0) {
        static const TileWords tiles[2] = {tile_words(5), tile_words(8)};
        const TileWords& t = tiles[base == 8 ? 1 : 0];
        bool any = false;
        for (int tx = first_tile(left, -15); tx < x_end; tx += 16)
            for (int ty = first_tile(top, -15); ty < y_end; ty += 16) {
                if (tx >= 0 && ty >= 0 && tx + 16 <= screen_width && ty + 16 <= screen_height) {
                    put_tile(t, tx, ty);
                } else { // cut at an edge: square by square
                    draw_to_page(1);
                    draw_tile(wrap16(tx), wrap16(ty), base);
                    draw_to_page(0);
                    draw_tile(wrap16(tx), wrap16(ty), base);
                }
                any = true;
            }
        // The pages switched to as each tile is drawn on both.
        if (any) {
            draw_to_page(1);
            draw_to_page(0);
        }
        if (left < right && top < bottom) draw_to_page(0);
        return;
    }
    for (int tx = first_tile(left, -15); tx < x_end; tx += 16) {
        for (int ty = first_tile(top, -15); ty < y_end; ty += 16) {
            draw_to_page(1);
            draw_tile(wrap16(tx), wrap16(ty), base);
            draw_to_page(0);
            draw_tile(wrap16(tx), wrap16(ty), base);
        }
    }
    // Every tile, even one off the screen, left page 0 the drawing page.
    if (left < right && top < bottom) draw_to_page(0);
}

void draw_border() {
    draw_wall(0, 16, 640, 32, 1);
    draw_wall(0, 384, 640, 400, 1);
    draw_wall(0, 32, 16, 400, 1);
    draw_wall(624, 32, 640, 400, 1);
}

void draw_spark(int16_t x, int16_t y) {
    int16_t px[4], py[4];
    for (int16_t& v : px) v = wrap16(x + random_below(23) - 11);
    for (int16_t& v : py) v = wrap16(y + random_below(23) - 11);
    draw_line(x, y, px[0], py[0], spark_colour);
    draw_line(px[0], py[0], px[1], py[1], spark_colour);
    draw_line(px[1], py[1], px[2], py[2], spark_colour);
    draw_line(px[2], py[2], px[3], py[3], spark_colour);
    draw_line(px[3], py[3], x, y, spark_colour);
}
