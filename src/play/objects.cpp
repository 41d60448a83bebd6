// Objects, sparks, bonuses and scoring. The score counts tens of points in an
// unsigned 16-bit field: every addition wraps, except the left-ball bonus, which
// stops at 65535.
#include "objects.h"

#include <cstdio>
#include <string>

#include "chapter_file_error.h"
#include "chapter_state.h"
#include "display/graphic_text.h"
#include "display/graphics.h"
#include "display/patterns.h"
#include "field.h"
#include "machine/data_files.h"
#include "machine/game_state.h"
#include "machine/waits.h"
#include "motion.h"
#include "random.h"
#include "sound/effects.h"
#include "sound/music.h"
#include "sound/sound_numbers.h"
#include "status_line.h"

namespace {

void add_score(int points) {
    game.score = static_cast<uint16_t>(game.score + points);
}

// Walls count from 1, and max_walls caps the walk even when wall_count is larger. With no walls
// the answer is false, so place_objects keeps its first draw.
bool in_grown_wall(int16_t x, int16_t y, int16_t r) {
    const ChapterState& cs = chapter_state;
    for (int16_t w = 1; w <= cs.wall_count && w <= max_walls; w++) {
        if (reaches_wall(cs.walls[w], x, y, r)) return true;
    }
    return false;
}

// draw_spark strays at most 11 pixels from its centre on each axis, hence the corner. The body
// must still hold the position the spark was drawn at.
void erase_spark(const Body& b) {
    restore_background(wrap16(b.x - 11), wrap16(b.y - 11), pattern_handles[pattern_braking_ball]);
}

} // namespace

// Sparks take slots from the top as time runs below zero. The quotient truncates toward zero: at
// -49 only slots above 15 qualify, at -50 slot 15 does, at -100 slot 14 as well.
bool spark_slot(int16_t slot) {
    const int16_t t = chapter_state.time_left;
    return t < 0 && slot > 15 + t / 50;
}

int16_t ball_pattern(int16_t kind) {
    return wrap16(kind - 2);
}

int16_t object_pattern(int16_t kind) {
    return kind < 0 ? int16_t{pattern_hostile} : wrap16(2 + kind);
}

void draw_body(int16_t slot) {
    const Body& b = chapter_state.bodies[slot];
    const int16_t r = size_radius(body_size(b.kind));
    const int16_t p = slot == 0 ? ball_pattern(b.kind) : object_pattern(b.kind);
    draw_pattern(wrap16(b.x - r), wrap16(b.y - r), pattern_handles[p]);
}

// The area is worked out from the body's present place and kind, so call this before changing
// either; otherwise the wrong spot or size is restored.
void restore_body(int16_t slot) {
    const Body& b = chapter_state.bodies[slot];
    const int16_t r = size_radius(body_size(b.kind));
    const int16_t p = slot == 0 ? ball_pattern(b.kind) : object_pattern(b.kind);
    restore_background(wrap16(b.x - r), wrap16(b.y - r), pattern_handles[p]);
}

void tune_once(int16_t tune) {
    music_select(tune);
    music_start();
    music_repeat_off();
}

void tune_looping(int16_t tune) {
    music_select(tune);
    music_start();
    music_repeat_on();
}

// Deals the chapter's counts out to the slots, largest first, and adds to time_left for each
// object. With 2 large, 1 medium and 1 small, slots 1 to 4 get kinds 3, 3, 2, 1 and the time grows
// by 275. Slots left over get kind 0, but still a place and a velocity.
void place_objects() {
    ChapterState& cs = chapter_state;
    for (int16_t i = 1; i <= object_slots; i++) {
        Body& b = cs.bodies[i];
        if (cs.large_count >= 1) {
            cs.large_count--;
            b.kind = 3;
            cs.time_left = wrap16(cs.time_left + 100);
        } else if (cs.medium_count >= 1) {
            cs.medium_count--;
            b.kind = 2;
            cs.time_left = wrap16(cs.time_left + 50);
        } else if (cs.small_count >= 1) {
            cs.small_count--;
            b.kind = 1;
            cs.time_left = wrap16(cs.time_left + 25);
        } else {
            b.kind = 0;
        }
        const int16_t r = size_radius(b.kind);
        int32_t tries = 0;
        do {
            // Walls that leave no room at all would keep this going for ever.
            if (tries++ == placement_tries)
                chapter_file_error(std::string(data_file_path(file_chapters)) + ": chapter " +
                                   std::to_string(game.chapter) +
                                   ": its walls leave no free place for an object of size " +
                                   std::to_string(b.kind));
            // random_below stops one short of its argument, so the + 1 lets the right and bottom
            // limits themselves be drawn.
            b.x = wrap16(random_below(place_right - place_left + 1) + place_left);
            b.y = wrap16(random_below(place_bottom - place_top + 1) + place_top);
            // Heads for the centre of the field, smaller objects faster: 2 an axis for kind 3, 4
            // for kind 1. An axis already on the centre gets 0.
            b.vx = wrap16((5 - b.kind) * sign16(wrap16(field_centre_x - b.x)));
            b.vy = wrap16((5 - b.kind) * sign16(wrap16(field_centre_y - b.y)));
            b.timer = 0;
        } while (in_grown_wall(b.x, b.y, r));
        if (b.kind != 0) draw_body(i);
    }
}

void spark_step(int16_t slot) {
    ChapterState& cs = chapter_state;
    Body& b = cs.bodies[slot];
    // Must come before the move, while b still holds the place of the old spark.
    erase_spark(b);
    const int16_t ax = wrap16(b.x + b.vx), ay = wrap16(b.y + b.vy);
    // A moving spark keeps its course while it stays more than 11 pixels inside the border.
    const bool keeps_course = field_left + 11 < ax && ax < field_right - 11 &&
                              field_top + 11 < ay && ay < field_bottom - 11 &&
                              (b.vx != 0 || b.vy != 0);
    if (!keeps_course) {
        // x and y are drawn separately, so a spark may start at the x of one spawn point and the y
        // of another.
        b.x = cs.spawn_x[random_below(spawn_points)];
        b.y = cs.spawn_y[random_below(spawn_points)];
        // 5 to 12 pixels a step on each axis, toward (320, 208).
        b.vx = wrap16((random_below(8) + 5) * sign16(wrap16(320 - b.x)));
        b.vy = wrap16((random_below(8) + 5) * sign16(wrap16(208 - b.y)));
    }
    // A spark just respawned moves too, so it first shows one step away from its spawn point.
    b.x = wrap16(b.x + b.vx);
    b.y = wrap16(b.y + b.vy);
    draw_spark(b.x, b.y);
    const Body& ball = cs.bodies[0];
    if (circle_contact(b.x, b.y, 1, ball.x, ball.y, wrap16(ball.kind - 1)) < 255) cs.crashed = 1;
}

// Kind 1 and the hostile kind -1 disappear; kinds 3 and 2 shrink by one and, if a slot is free,
// leave a second piece of the same new kind.
void break_object(int16_t slot) {
    ChapterState& cs = chapter_state;
    Body& b = cs.bodies[slot];
    cs.object_crashed = 0;
    if (b.kind == 1 || b.kind == -1) {
        add_score(b.kind == 1 ? 10 : 100);
        show_score();
        b.kind = 0;
        effect_start(effect_removed);
        return;
    }
    effect_start(effect_split);
    // Taken from the kind before it shrinks: 50 for kind 3 and 30 for kind 2, that is 500 and 300
    // points.
    add_score(20 * b.kind - 10);
    show_score();
    b.kind--;

    // With every slot taken the split makes no second piece.
    cs.split_slot = 0;
    // The broken object still has kind 1 or 2 here, so its own slot is never taken for the piece.
    for (int16_t j = 1; j <= object_slots; j++) {
        if (cs.bodies[j].kind == 0) {
            cs.split_slot = j;
            break;
        }
    }
    Body* piece = cs.split_slot != 0 ? &cs.bodies[cs.split_slot] : nullptr;
    if (piece) {
        // An empty slot may have been showing a spark, which has to go before the slot's position
        // is overwritten.
        erase_spark(*piece);
        piece->kind = b.kind;
        piece->x = b.x;
        piece->y = b.y;
    }
    // The broken object keeps its direction at the speed of its new kind, while the piece makes
    // for the centre; that parts two bodies lying on the same spot.
    b.vx = wrap16((5 - b.kind) * sign16(b.vx));
    b.vy = wrap16((5 - b.kind) * sign16(b.vy));
    b.timer = 0;
    if (piece) {
        piece->vx = wrap16((5 - b.kind) * sign16(wrap16(field_centre_x - piece->x)));
        piece->vy = wrap16((5 - b.kind) * sign16(wrap16(field_centre_y - piece->y)));
        piece->timer = 10;
    }
    // merge_objects refuses while this is not 0, so the two halves cannot join again at once.
    cs.merge_cooldown = 15;

    // Below chapter 10 the draw is 0..6 and never reaches 7; from 10 it does so 1 time in 8, from
    // 20 2 times in 9. From chapter 51 the draw no longer matters, and the piece turns hostile as
    // well.
    const int16_t odds = wrap16(7 + (game.chapter >= 10) + (game.chapter >= 20));
    const int16_t draw = random_below(odds);
    if ((draw >= 7 || game.chapter >= 51) && b.kind == 1) {
        effect_start(effect_turns_hostile);
        b.kind = -1;
        b.timer = 50;
        if (game.chapter >= 51 && piece) {
            piece->kind = -1;
            piece->timer = 0;
        }
    }
}

// Two objects of equal kind become one of the next kind in slot. Kind 1 merges in any chapter,
// kind 2 from chapter 30; kind 3 and hostile objects never do.
void merge_objects(int16_t slot, int16_t partner) {
    ChapterState& cs = chapter_state;
    Body& b = cs.bodies[slot];
    Body& p = cs.bodies[partner];
    const bool mergeable = b.kind == 1 || (b.kind == 2 && game.chapter >= 30);
    if (!mergeable || p.kind != b.kind || cs.merge_cooldown != 0) return;
    effect_start(effect_merge);
    // Needs the partner's kind, so it comes before that is set to 0.
    restore_body(partner);
    b.kind++;
    draw_body(slot);
    b.vx = b.vy = b.timer = 0;
    p.kind = 0;
}

void ball_lost() {
    ChapterState& cs = chapter_state;
    effect_start(effect_ball_lost);
    game.balls_left--;
    for (int16_t i = 1; i <= object_slots; i++) {
        if (!spark_slot(i)) continue;
        erase_spark(cs.bodies[i]);
        draw_spark(cs.bodies[i].x, cs.bodies[i].y);
    }
    for (int16_t i = 1; i <= object_slots; i++)
        if (cs.bodies[i].kind != 0) draw_body(i);
    set_palette_entry(15, 7, 15, 13);
    const Body& ball = cs.bodies[0];
    draw_pattern(wrap16(ball.x - 15), wrap16(ball.y - 15), pattern_handles[pattern_lost_ball]);
    wait_frames(10);
    tune_once(song_ball_lost);
}

namespace {

// "NO-HITTING CLEAR!!" and the special bonus: 1000 points for every 20 chapters begun.
void special_bonus() {
    effect_wait_end();
    tune_once(song_no_hit_clear);
    set_text_colours(3, 3, 2);
    draw_text_scaled(32, 112, 2, "NO-HITTING CLEAR!!");
    wait_frames(30);
    set_text_colours(15, 15, 2);
    draw_text_scaled(96, 224, 2, "SPECIAL BONUS!");
    wait_frames(30);
    set_text_colours(14, 14, 2);
    // Rounds up: chapters 1 to 20 give 1, chapter 21 gives 2.
    const int16_t n = wrap16((game.chapter + 19) / 20);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%d", n);
    char figure[] = "00000";
    // Only the first digit is replaced, so 2 shows as 20000. That matches the 2000 tens added
    // below, as long as n has one digit.
    figure[0] = digits[0];
    draw_text_scaled(176, 288, 2, figure);
    draw_text_scaled(352, 288, 2, "PTS.");
    add_score(1000 * n);
    set_text_colours(2, 2, 0);
    show_score();
    wait_frames(80);
    // tune_once turned the repeat off, so the tune does come to an end.
    music_wait_end();
    erase_text_row(6, 14, 14);
    erase_text_row(11, 18, 10);
    draw_body(0);
}

// The chapter's bonus (10 points a chapter, shown as 100) and, below chapter 51, one
// more ball. After the special bonus its two short pauses are left out.
void chapter_bonus(bool paused) {
    effect_wait_end();
    tune_once(song_chapter_clear);
    if (paused) wait_frames(25);
    set_text_colours(15, 15, 2);
    draw_text_scaled(96, 224, 2, "BONUS");
    char figure[5];
    format_field(wrap16(game.chapter * 100), 4, figure);
    set_text_colours(14, 14, 2);
    draw_text_scaled(288, 224, 2, figure);
    draw_text_scaled(432, 224, 2, "PTS.");
    // In tens of points: chapter 12 adds 120 and shows 1200.
    add_score(10 * game.chapter);
    set_text_colours(2, 2, 0);
    show_score();
    if (paused) wait_frames(25);
    if (game.chapter < 51) {
        set_text_colours(4, 4, 2);
        draw_text_scaled(16, 288, 2, "YOUR BALL EXTENDED!");
        set_text_colours(2, 2, 0);
        game.balls_left++;
        show_balls();
    }
    wait_frames(60);
}

// The last chapter pays 1000 points for each ball left but one, and ends the game.
void left_ball_bonus() {
    set_text_colours(4, 4, 2);
    draw_text_scaled(64, 288, 2, "LEFT BALL BONUS");
    set_text_colours(2, 15, 2);
    draw_text_scaled(48, 336, 2, "1BALL  10000PTS.");
    draw_text_scaled(224, 336, 2, ":");
    while (game.balls_left > 1) {
        game.balls_left--;
        // Tested before adding, since the sum would wrap in 16 bits: 64535 still reaches 65535
        // exactly, and anything higher stops there.
        game.score =
            game.score > 65535 - 1000 ? uint16_t{65535} : static_cast<uint16_t>(game.score + 1000);
        set_text_colours(2, 2, 0);
        show_balls();
        show_score();
        effect_start(effect_removed);
        wait_frames(10);
    }
    game.balls_left = -9;
    effect_start(effect_chime);
    effect_wait_end();
}

} // namespace

// Pays the bonuses, steps to the next chapter and only then settles a crash that came with the
// clear. no_hit is 1 until ball_motion records a push.
void clear_chapter() {
    const ChapterState& cs = chapter_state;
    set_palette_entry(15, 7, 15, 13);
    if (cs.no_hit == 1) {
        special_bonus();
    } else {
        set_text_colours(3, 3, 2);
        draw_text_scaled(224, 112, 2, "CLEAR!");
    }
    chapter_bonus(cs.no_hit == 0);
    if (game.chapter == chapter_count) left_ball_bonus();
    // The bonuses above reckon with the chapter just cleared, so the step comes after them.
    game.chapter++;
    // A ball that crashed as the chapter ended is still lost; below chapter 51 the extra ball from
    // chapter_bonus makes up for it.
    if (cs.crashed) ball_lost();
}
