// The chapter select: the starting chapter steps by 1 or 10 within 1..50 while a
// direction is held, and the two pages, drawn alike, blink the start words.
#include "display/graphic_text.h"
#include "display/graphics.h"
#include "machine/frame_counter.h"
#include "machine/game_state.h"
#include "machine/keys.h"
#include "machine/waits.h"
#include "sound/effects.h"
#include "sound/music.h"
#include "sound/sound_numbers.h"
#include "title_screen.h"

namespace {
constexpr int16_t first_chapter = 1, last_chapter = 50;
constexpr uint16_t step_ticks = 12, idle_ticks = 5;

// The chapter number, big, with a colour-7 edge up and left and colour 3 down and right.
void draw_number(const char* digits) {
    set_text_colours(7, 7, 2);
    draw_text_scaled(221, 209, 6, digits);
    set_text_colours(3, 3, 2);
    draw_text_scaled(223, 211, 6, digits);
    set_text_colours(5, 5, 2);
    draw_text_scaled(222, 210, 6, digits);
}

// The select screen on page q, the start words in colours a and b.
void draw_select_page(int16_t q, int16_t a, int16_t b) {
    if (q == 0) {
        palette_black();
        draw_to_page(0);
        fill_box(0, 0, 639, 383, 0); // everything above the credits line
    }
    draw_to_page(q);
    set_text_colours(7, 7, 2);
    draw_text_scaled(17, 31, 4, "ZELBORAT");
    set_text_colours(8, 8, 2);
    draw_text_scaled(19, 33, 4, "ZELBORAT");
    set_text_colours(15, 15, 2);
    draw_text_scaled(18, 32, 4, "ZELBORAT");
    set_text_colours(8, 8, 2);
    draw_text_8(67, 5, "VERSION ");
    draw_text_8(75, 5, "1.23");
    set_text_colours(6, 6, 2);
    draw_text_16(8, 10, "SELECT STARTING CHAPTER");
    set_text_colours(14, 14, 2);
    draw_text_16(1, 22, "HIT             OR           TO START");
    set_text_colours(a, b, 2);
    draw_text_16(1, 22, "    <SPACE KEY>    <TRIGGER>         ");
    draw_number("01");
    if (q == 0) set_palette(title_palette);
}

bool joystick(int16_t InputState::*field) {
    return game.joystick_in_use && input_state.*field;
}

bool start_held() {
    return key_held(key::space) ||
           (game.joystick_in_use == 1 && (input_state.button_a || input_state.button_b));
}
} // namespace

int16_t select_chapter() {
    int16_t chapter = first_chapter;
    show_page(0);
    draw_to_page(1);
    draw_credits_line(); // page 0 keeps the one the title drew
    draw_select_page(0, 14, 7);
    draw_select_page(1, 7, 14);
    int16_t d = 0;

    // A SPACE or button still held from the title must come up first.
    while (start_held()) {
        if (game.joystick_in_use) read_input(input_state);
        wait_frames(1);
    }
    effect_wait_end();
    music_select(song_chapter_select);
    music_start();
    music_repeat_on();
    frame_ticks_set(0);

    for (;;) {
        d = 1 - d;
        if (game.joystick_in_use) read_input(input_state);
        draw_to_page(d);
        fill_box(220, 208, 416, 308, 0);
        // A later test overrides an earlier one: up wins over everything.
        int16_t s = 0;
        if (key_held(key::kp2) || key_held(key::down) || joystick(&InputState::down)) s = -1;
        if (key_held(key::kp4) || key_held(key::left) || joystick(&InputState::left)) s = -10;
        if (key_held(key::kp6) || key_held(key::right) || joystick(&InputState::right)) s = 10;
        if (key_held(key::kp8) || key_held(key::up) || joystick(&InputState::up)) s = 1;
        if (start_held()) break; // before ESC: SPACE and ESC together start
        if (key_held(key::q) || key_held(key::esc)) {
            chapter = 0;
            break;
        }
        // A step past either end is dropped whole: from 45, +10 does nothing.
        bool stepped = s != 0 && chapter + s >= first_chapter && chapter + s <= last_chapter;
        if (stepped) chapter += s;
        const char digits[3] = {static_cast<char>('0' + chapter / 10),
                                static_cast<char>('0' + chapter % 10), 0};
        draw_number(digits);
        show_page(d);
        uint16_t ticks = stepped ? step_ticks : idle_ticks;
        frame_ticks_wait(ticks);
        frame_ticks_set(0);
    }
    show_page(0);
    music_stop();
    if (chapter != 0) effect_start(effect_chime);
    return chapter;
}
