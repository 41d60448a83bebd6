// The opening on the 640 x 200 canvas. Frames are drawn on the hidden page and shown
// by a page switch at the vertical sync; no key is read before the closing wait.
#include "opening.h"

#include <cstring>

#include "canvas.h"
#include "display/charger.h"
#include "display/graphics.h"
#include "display/user_chars.h"
#include "emblems.h"
#include "hardware/clock.h"
#include "hardware/graphics_memory.h"
#include "machine/console.h"
#include "machine/frame_counter.h"
#include "machine/waits.h"
#include "sound/music.h"
#include "sound/sound_numbers.h"

namespace {
constexpr uint8_t presents_attribute = 0x21; // blue

// Read-modify-write into one plane: 0xCE reaches the blue plane, 0xCD the red one.
constexpr uint8_t charger_plane_0 = 0xCE;
constexpr uint8_t charger_plane_1 = 0xCD;

void charger_plane(uint8_t mode) {
    charger_set(mode, 0xFF, 0xFF, 0xFF, 0xFF);
}

void wait_ticks(uint16_t n) {
    frame_ticks_wait(n);
}

// The display's vertical sync and the counter at the same test.
void wait_sync_and_ticks(uint16_t n) {
    for (;;) {
        clock_poll(Poll::retrace);
        bool in_sync = display_in_retrace();
        if (in_sync && frame_ticks_read() >= n) return;
    }
}

void canvas_mode(bool on) {
    gfx_set_line_doubled(on);
    gfx_set_analog_mode(true);
}
} // namespace

int16_t emblem_scale(int16_t v, int16_t z) {
    return static_cast<int16_t>(v / z - (v >> 7));
}

void draw_shrinking_frame(int16_t z) {
    charger_off();
    std::memset(drawing_plane(0), 0, canvas_plane_bytes);
    for (const auto& b : shrinking_boxes)
        canvas_fill_box(
            emblem_scale(b.x1, z) + canvas_centre_x, emblem_scale(b.x2, z) + canvas_centre_x,
            emblem_scale(b.y1, z) + canvas_centre_y, emblem_scale(b.y2, z) + canvas_centre_y - 1);
    charger_plane(charger_plane_0);
    for (const auto& t : shrinking_trapezoids)
        canvas_fill_trapezoid(
            emblem_scale(t.ya, z) + canvas_centre_y, emblem_scale(t.xa1, z) + canvas_centre_x,
            emblem_scale(t.xa2, z) + canvas_centre_x, emblem_scale(t.yb, z) + canvas_centre_y,
            emblem_scale(t.xb1, z) + canvas_centre_x, emblem_scale(t.xb2, z) + canvas_centre_x);
}

void draw_final_emblem() {
    charger_plane(charger_plane_1);
    for (const auto& b : final_boxes)
        canvas_fill_box(b.x1 + canvas_centre_x, b.x2 + canvas_centre_x, b.y1 + canvas_centre_y,
                        b.y2 + canvas_centre_y);
    for (const auto& t : final_trapezoids)
        canvas_fill_trapezoid(t.ya + canvas_centre_y, t.xa1 + canvas_centre_x,
                              t.xa2 + canvas_centre_x, t.yb + canvas_centre_y,
                              t.xb1 + canvas_centre_x, t.xb2 + canvas_centre_x);
    charger_off();
}

void opening_animation() {
    canvas_mode(true);
    draw_to_page(0);
    clear_drawing_page();
    show_page(0);
    draw_to_page(1);
    clear_drawing_page();
    int16_t d = 1;

    // The cleared screen turns from black to white.
    frame_ticks_set(0);
    for (int16_t c = 0; c <= 15; c++) {
        wait_ticks(2);
        set_palette_entry(0, c, c, c);
        frame_ticks_set(0);
    }
    set_palette(opening_palette);
    charger_plane(charger_plane_0);

    // Each frame is drawn on the hidden page and shown one pass later.
    for (int16_t z = opening_first_zoom; z <= opening_last_zoom; z++) {
        wait_sync_and_ticks(2);
        show_page(d);
        d = 1 - d;
        draw_to_page(d);
        frame_ticks_set(0);
        draw_shrinking_frame(z);
    }
    wait_ticks(2);
    show_page(d);

    // The final emblem, white on white until its colour turns green.
    draw_final_emblem();
    for (int16_t s = 60; s >= 0; s--) {
        frame_ticks_set(0);
        wait_ticks(1);
        set_palette_entry(2, s / 4, s / 16 + 12, s / 4);
    }
}

void play_opening() {
    music_select(song_opening);
    music_start();
    music_repeat_off();
    opening_animation();
    put_user_chars(17, 28, presents_attribute, "- PRESENTS -");
    music_wait_end();
    wait_frames(100);
    palette_black();
    console_write("\x1b[2J");
    clear_pages();
    canvas_mode(false);
    console_write("\x1b[2J");
}
