// The title screen: the picture with the title on page 0 and the ranking over it on
// page 1, shown in turn, with "<HIT ANY KEY>" shimmering until a key or a button.
#include "title_screen.h"

#include "credits.h"
#include "display/graphic_text.h"
#include "display/graphics.h"
#include "machine/game_state.h"
#include "machine/keys.h"
#include "machine/waits.h"
#include "ranking.h"
#include "sound/effects.h"
#include "sound/sound_numbers.h"
#include "title_picture.h"

namespace {
constexpr int16_t passes_per_page = 120; // about 240 frames
constexpr uint16_t esc_code = key::esc, q_code = key::q;

// The big name with a colour-7 edge on its left and a colour-8 edge on its right.
void draw_name(int16_t y) {
    set_text_colours(7, 7, 2);
    draw_text_scaled(17, y, 4, "ZELBORAT");
    set_text_colours(8, 8, 2);
    draw_text_scaled(19, y, 4, "ZELBORAT");
    set_text_colours(15, 15, 2);
    draw_text_scaled(18, y, 4, "ZELBORAT");
}

// A colour-3 bar with colour-7 letters over it, at column 0 of a row.
void draw_bar_line(int16_t row, const char* text) {
    set_text_colours(3, 3, 1);
    draw_text_16(0, row, text);
    set_text_colours(7, 7, 2);
    draw_text_16(0, row, text);
}

// One reading of the keys and the joystick buttons of a pass.
void take_key(uint16_t& k, bool& done) {
    if (key_waiting()) {
        k = read_key();
        done = true;
    }
    if (game.joystick_in_use && (input_state.button_a || input_state.button_b)) {
        k = 1;
        done = true;
    }
}
} // namespace

void draw_credits_line() {
    draw_bar_line(24, credits_line);
}

void draw_title() {
    draw_name(48);
    set_text_colours(8, 8, 2);
    draw_text_8(67, 6, "VERSION ");
    draw_text_8(75, 6, "1.23");
    draw_bar_line(0, "            Gravella PRESENTS           ");
    draw_credits_line();
}

int16_t title_screen() {
    clear_pages();
    palette_black();
    show_title_picture();
    copy_page(0, 1);
    draw_to_page(1);
    draw_ranking(-1);
    draw_to_page(0);
    draw_title();
    show_page(0);
    fade_in(title_palette);
    flush_keys();

    int16_t p = 1;
    bool done = false;
    uint16_t k = 0;
    while (!done) {
        p = 1 - p;
        show_page(p);
        draw_to_page(p);
        for (int16_t pass = 0; pass < passes_per_page; pass++) {
            if (game.joystick_in_use) read_input(input_state);
            set_text_colours(7, 5, 2);
            draw_text_16(13, 22, "<HIT ANY KEY>");
            take_key(k, done);
            wait_frames(1);
            if (game.joystick_in_use) read_input(input_state);
            set_text_colours(6, 7, 2);
            draw_text_16(13, 22, "<HIT ANY KEY>");
            take_key(k, done);
            wait_frames(1);
            if (done) break;
        }
    }
    show_page(0);
    draw_to_page(1);
    clear_drawing_page();
    draw_to_page(0);
    if (k == esc_code || k == q_code) return 1;
    effect_start(effect_chime);
    return 0;
}
