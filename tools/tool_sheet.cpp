// zelbtool sheet OUT.png [FONT]: draws the seven patterns, the font in every size
// and the three text modes with the game's own operations, through game_palette.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "display/display_state.h"
#include "display/graphic_text.h"
#include "display/graphics.h"
#include "display/patterns.h"
#include "hardware/graphics_memory.h"
#include "host/files/png_write.h"
#include "machine/power_on.h"
#include "play/game_reset.h"
#include "zelbtool.h"

namespace {
constexpr int page_zoom = 2;    // the page, twice its size
constexpr int pattern_zoom = 6; // the patterns enlarged
constexpr int strip_height = 32 * pattern_zoom + 32;
constexpr int sheet_width = screen_width * page_zoom;
constexpr int sheet_height = screen_height * page_zoom + strip_height;

uint32_t rgb_of(int colour) {
    const uint8_t* e = game_palette + 3 * colour;
    return (e[0] * 17u) << 16 | (e[1] * 17u) << 8 | e[2] * 17u;
}

// Page 0: the glyphs in 16-dot and 8-dot cells and at scales 2 and 4, the patterns
// on the field, the three cell modes over patterns and a dithered pair.
void draw_page() {
    std::string all;
    for (int c = 0x20; c <= 0x7E; c++) all += char(c);
    set_text_colours(2, 2, 2);
    draw_text_16(0, 0, "ZELBORAT DISPLAY SHEET");
    for (int row = 0; row < 3; row++) draw_text_16(0, 1 + row, all.substr(row * 40, 40).c_str());
    set_text_colours(14, 14, 2);
    for (int row = 0; row < 2; row++) draw_text_8(0, 4 + row, all.substr(row * 80, 80).c_str());
    set_text_colours(3, 3, 2);
    draw_text_scaled(0, 96, 2, "READY  GAME OVER");
    draw_text_scaled(0, 128, 2, "Chapter 60  x=1234");
    set_text_colours(4, 14, 2); // a dithered pair at scale 4
    draw_text_scaled(0, 160, 4, "ZELB");
    set_text_colours(15, 15, 2);
    draw_text_scaled(288, 160, 4, "orat");

    // The patterns at their own size.
    int x = 8;
    for (int k = 0; k < builtin_pattern_count; k++) {
        draw_pattern(x, 232, pattern_handles[k]);
        x += 8 * builtin_patterns[k].size + 16;
    }
    set_text_colours(2, 2, 2);
    draw_text_8(48, 14, "balls, objects, burst");

    // Cell text modes 0, 1, 2 and 3 over a row of large objects.
    for (int px = 0; px < screen_width; px += 32)
        draw_pattern(px, 272, pattern_handles[pattern_large]);
    const char* labels[4] = {" MODE 0 ", " MODE 1 ", " MODE 2 ", " MODE 3 "};
    for (int mode = 0; mode < 4; mode++) {
        set_text_colours(2, 2, mode);
        draw_text_16(10 * mode, 17, labels[mode]);
        set_text_colours(15, 2, mode); // the dithered pair in the same mode
        draw_text_8(20 * mode, 18, " dither 15/2 ");
    }

    // Dithered colour pairs as solid blocks (inverse spaces), and the opening line.
    const int pairs[4][2] = {{15, 2}, {7, 5}, {10, 8}, {4, 14}};
    for (int i = 0; i < 4; i++) {
        set_text_colours(pairs[i][0], pairs[i][1], 1);
        draw_text_16(10 * i, 20, "        ");
    }
    set_text_colours(2, 2, 2);
    draw_text_16(14, 22, "- PRESENTS -");
    set_text_colours(14, 14, 2);
    draw_text_8(0, 24, "16-dot cells, 8-dot cells, scale 2, scale 4 (dithered), modes 0..3, pairs");
}
} // namespace

int tool_sheet(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: zelbtool sheet OUT.png [FONT]\n");
        return 2;
    }
    std::string font = argc == 3 ? argv[2] : game_data_file("zelb.fnt");
    std::string error;
    if (!start_tool_machine(headless_backend(), "zelbtool", error)) {
        std::fprintf(stderr, "zelbtool sheet: %s\n", error.c_str());
        return 1;
    }
    graphics_on();
    set_palette(game_palette);
    if (alloc_font(1) != 0 || register_builtin_patterns() != 0) {
        std::fprintf(stderr, "zelbtool sheet: no memory\n");
        return 1;
    }
    int16_t loaded = load_font(font.c_str());
    if (loaded < 0) {
        std::fprintf(stderr, "%s: %s\n", font.c_str(),
                     loaded == -1 ? "cannot be opened" : "not a glyph file");
        return 1;
    }
    draw_page();

    std::vector<uint32_t> page(screen_width * screen_height);
    gfx_render_shown_page(page.data());
    std::vector<uint32_t> sheet(sheet_width * sheet_height, 0x202020);
    for (int y = 0; y < screen_height * page_zoom; y++)
        for (int x = 0; x < sheet_width; x++)
            sheet[y * sheet_width + x] = page[(y / page_zoom) * screen_width + x / page_zoom];

    // The patterns enlarged, each drawn alone on page 1 and read back pixel by pixel.
    int left = 16, top = screen_height * page_zoom + 16;
    for (int k = 0; k < builtin_pattern_count; k++) {
        int side = 8 * builtin_patterns[k].size;
        draw_to_page(1);
        clear_drawing_page();
        draw_pattern(0, 0, pattern_handles[k]);
        for (int y = 0; y < side * pattern_zoom; y++)
            for (int x = 0; x < side * pattern_zoom; x++)
                sheet[(top + y) * sheet_width + left + x] =
                    rgb_of(page_pixel(1, x / pattern_zoom, y / pattern_zoom));
        left += side * pattern_zoom + 16;
    }
    std::string reason;
    if (!write_output_png(argv[1], sheet.data(), sheet_width, sheet_height, reason)) {
        std::fprintf(stderr, "zelbtool sheet: %s: cannot be written: %s\n", argv[1],
                     reason.c_str());
        return 1;
    }
    return 0;
}
