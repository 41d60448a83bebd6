// Status line and text erasing. The numbers are written into fixed fields; one
// that is too long for its field shows its last digits and never spills over.
#include "status_line.h"

#include <cstdio>
#include <cstring>

#include "display/graphic_text.h"
#include "display/patterns.h"
#include "machine/game_state.h"
#include "machine/waits.h"

void format_field(int value, int width, char* out) {
    char digits[16];
    int len = std::snprintf(digits, sizeof digits, "%d", value);
    if (len >= width) {
        std::memcpy(out, digits + (len - width), width);
    } else {
        std::memset(out, '0', width - len);
        std::memcpy(out + (width - len), digits, len);
    }
    out[width] = '\0';
}

void draw_status_panel() {
    set_text_colours(3, 3, 2);
    draw_text_16(14, 0, "<<        >>");
    set_text_colours(14, 14, 2);
    draw_text_16(16, 0, "ZELBORAT");
    set_text_colours(4, 4, 2);
    draw_text_16(0, 0, "SCORE");
    draw_text_16(30, 0, "LEFT");
    set_text_colours(2, 2, 0);
    show_score();
    show_balls();
}

void show_score() {
    // The score counts tens of points: the sixth digit is always 0.
    char text[7];
    format_field(game.score, 5, text);
    text[5] = '0';
    text[6] = '\0';
    draw_text_16(6, 0, text);
}

void show_balls() {
    char text[3];
    format_field(game.balls_left - 1, 2, text);
    draw_text_16(35, 0, text);
}

void announce_chapter() {
    char number[3];
    format_field(game.chapter, 2, number);
    draw_text_scaled(160, 128, 2, "CHAPTER");
    draw_text_scaled(416, 128, 2, number);
    wait_frames(50);
    erase_text_row(10, 8, 10);
}

void erase_text_row(int16_t column, int16_t row, int16_t n) {
    for (int k = 0; n >= 1 && k <= n; k++)
        restore_background(static_cast<int16_t>(column * 16 + 32 * k),
                           static_cast<int16_t>(row * 16), pattern_handles[pattern_braking_ball]);
}

void erase_small_row(int16_t column, int16_t row, int16_t n) {
    for (int k = 0; n >= 1 && k <= n; k++)
        restore_background(static_cast<int16_t>(column * 16 + 16 * k),
                           static_cast<int16_t>(row * 16), pattern_handles[pattern_small]);
}
