// The chapter loop. The ball moves and is drawn before the objects, each object is
// erased and redrawn in slot order, and the wait at the end of a step redraws
// bodies, which mends those that a later erase box cut into.
#include "chapter_loop.h"
#include "host/files/host_files.h"

#include <cstdio>

#include "chapter_file.h"
#include "chapter_state.h"
#include "display/graphic_text.h"
#include "display/graphics.h"
#include "display/patterns.h"
#include "field.h"
#include "hardware/clock.h"
#include "machine/console.h"
#include "machine/data_files.h"
#include "machine/frame_counter.h"
#include "machine/game_state.h"
#include "machine/keys.h"
#include "machine/panic_screen.h"
#include "machine/waits.h"
#include "motion.h"
#include "objects.h"
#include "sound/effects.h"
#include "sound/music.h"
#include "sound/sound_numbers.h"
#include "status_line.h"

namespace {

constexpr int16_t time_floor = -450;

// ESC or RETURN hides the game behind the panic text, if there is one.
void panic_key() {
    if (!key_held(key::esc) && !key_held(key::ret)) return;
    FILE* text = open_data_file(data_file_path(file_panic));
    if (!text) return;
    palette_black();
    music_stop();
    panic_screen(text);
    console_write("\x1b[2J");
    set_palette(game_palette);
    console_write("\x1b[>5h");
    flush_keys();
    set_text_colours(14, 14, 2);
    draw_text_scaled(240, 144, 2, "READY");
    set_text_colours(2, 2, 0);
    if (chapter_state.time_left <= 0) {
        music_wait_end();
        tune_looping(song_time_up);
    }
    wait_frames(50);
    erase_text_row(15, 9, 5);
}

// Q asks whether to quit; true when the answer is yes.
bool quit_key() {
    if (!key_held(key::q)) return false;
    set_palette_entry(15, 7, 15, 13);
    set_text_colours(14, 15, 2);
    draw_text_scaled(144, 144, 2, "QUIT? (Y/N)");
    set_text_colours(2, 2, 0);
    effect_start(effect_chime);
    if (ask_yes_no()) {
        game.balls_left = -1;
        music_stop();
        return true;
    }
    erase_text_row(9, 9, 11);
    return false;
}

// CTRL with keypad "+" clears the chapter; with keypad "-" it clears the chapter
// before the last one, so that play goes on one chapter back.
bool hidden_chapter_keys() {
    if (!key_held(key::ctrl)) return false;
    const bool plus = key_held(key::kp_plus);
    if (!plus && !key_held(key::kp_minus)) return false;
    if (!plus) game.chapter = wrap16(game.chapter - 2);
    chapter_state.empty_slots = object_slots;
    clear_chapter();
    return true;
}

void move_ball() {
    ChapterState& cs = chapter_state;
    Body& ball = cs.bodies[0];
    const int16_t r = size_radius(body_size(cs.prev_ball_kind));
    restore_background(wrap16(ball.x - r), wrap16(ball.y - r),
                       pattern_handles[ball_pattern(cs.prev_ball_kind)]);
    ball.x = wrap16(ball.x + ball.vx);
    ball.y = wrap16(ball.y + ball.vy);
    draw_body(0);
}

void object_step(int16_t i) {
    ChapterState& cs = chapter_state;
    Body& b = cs.bodies[i];
    if (b.kind == 0) {
        cs.empty_slots++;
        if (spark_slot(i)) spark_step(i);
        return;
    }
    if (b.timer > 0) {
        b.timer--;
        cs.steer_x = cs.steer_y = 0;
    } else {
        steer_object(i);
    }
    apply_forces(i);
    object_contacts(i);
    object_walls(i);
    restore_body(i);
    if (cs.object_crashed) {
        break_object(i);
        if (b.kind == 0) return; // a small or hostile object is gone
    } else if (cs.object_collided) {
        merge_objects(i, cs.contact_partner);
    }
    b.x = wrap16(b.x + b.vx);
    b.y = wrap16(b.y + b.vy);
    draw_body(i);
    cs.steer_x = cs.steer_y = cs.object_crashed = 0;
}

// The machine time of one step's work. The original's step (moving and drawing every
// body on its machine) took about a display frame; ours takes almost none, which at
// /D0 would run a whole chapter inside one frame, before any key could act.
// One frame rounded up to the nanosecond, so that steps paced by it never come before
// the sync whose input they should see.
constexpr uint64_t step_work_ns = (100000000000u + vsync_rate_centihz - 1) / vsync_rate_centihz;

// Waits out the step's frames, drawing the ball and the objects again in slot
// order until an empty slot; then the step lasts at least its work's frame from its
// start. From /D2 on the frames are always the longer, so only /D0 and /D1 are
// paced by the work.
void pace_step(uint64_t step_start_ns) {
    const ChapterState& cs = chapter_state;
    // Once an empty slot is met no more is drawn, and the wait only reads the counter.
    for (int16_t slot = 0;;) {
        if (slot > object_slots || cs.bodies[slot].kind == 0) {
            frame_ticks_wait(game.step_frames);
            break;
        }
        if (frame_ticks_read() >= game.step_frames) break;
        draw_body(slot++);
    }
    const uint64_t done = step_start_ns + step_work_ns;
    if (clock_now_ns() < done) clock_advance(done - clock_now_ns());
}

} // namespace

bool chapter_set_up() {
    chapter_state_reset();
    ChapterState& cs = chapter_state;
    ChapterHeader header{};
    read_chapter_header(game.chapter, header);
    if (header.chapter == 0) {
        game.balls_left = -3;
        return false;
    }
    cs.small_count = header.small_count;
    cs.medium_count = header.medium_count;
    cs.large_count = header.large_count;
    cs.gravity_x = header.gravity_x;
    cs.gravity_y = header.gravity_y;
    cs.force_strength = header.force_strength;
    cs.force_x = wrap16(header.force_cell_x * 16);
    cs.force_y = wrap16(header.force_cell_y * 16);
    // A negative count means no walls; more than 9 never gets past the reader.
    cs.wall_count = header.wall_count > 0 ? header.wall_count : int16_t{0};
    draw_force_field(cs.gravity_x, cs.gravity_y, cs.force_x, cs.force_y, cs.force_strength);
    for (int16_t i = 1; i <= cs.wall_count; i++) {
        WallRecord record{};
        read_wall(game.chapter, i, record);
        Wall& w = cs.walls[i];
        w = Wall{record.kind, wrap16(record.first_x * 16), wrap16(record.first_y * 16),
                 wrap16((record.last_x + 1) * 16), wrap16((record.last_y + 1) * 16)};
        draw_wall(w.left, w.top, w.right, w.bottom, w.kind);
    }
    draw_border();
    place_objects();
    draw_pattern(ball_start_x - 11, ball_start_y - 11, pattern_handles[pattern_ball]);
    draw_status_panel();
    music_wait_end();
    tune_once(song_chapter_start);
    console_write("\x1b[2J");
    fade_in(game_palette);
    set_text_colours(15, 15, 2);
    announce_chapter();
    set_text_colours(2, 2, 0);
    return true;
}

bool game_step() {
    ChapterState& cs = chapter_state;
    frame_ticks_set(0);
    const uint64_t step_start_ns = clock_now_ns();
    cs.parity ^= 1;
    if (cs.time_left > time_floor) {
        cs.time_left--;
        if (cs.time_left == 0) {
            music_wait_end();
            tune_looping(song_time_up);
        }
    }
    cs.steer_x = cs.steer_y = 0;
    if (game.joystick_in_use == 1) read_input(input_state);
    flush_keys(); // control reads the key-state table, never the buffer
    ball_control();
    panic_key();
    if (quit_key()) return true;
    if (hidden_chapter_keys()) return true;
    ball_motion();
    move_ball();
    set_palette_entry(15, wrap16(7 + 6 * cs.parity), 15, wrap16(13 - 6 * cs.parity));
    cs.prev_ball_kind = cs.bodies[0].kind;
    if (cs.crashed) {
        if (cs.empty_slots == object_slots)
            clear_chapter(); // ends with the lost ball, crashed being set
        else
            ball_lost();
        return true;
    }
    cs.crashed = 0;
    cs.empty_slots = 0;
    if (cs.merge_cooldown > 0) cs.merge_cooldown--;
    for (int16_t i = 1; i <= object_slots; i++) object_step(i);
    if (cs.empty_slots == object_slots) {
        clear_chapter();
        return true;
    }
    pace_step(step_start_ns);
    return false;
}

void play_chapter() {
    if (!chapter_set_up()) return;
    while (!game_step()) {
    }
}
