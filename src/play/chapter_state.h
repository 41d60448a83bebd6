// The working state of the chapter in play: the ball and the 16 object slots, the
// walls, the spark start points, the field's forces and the step's flags.
#pragma once
#include <cstdint>

constexpr int body_slots = 17; // slot 0 the ball, 1..16 objects
constexpr int object_slots = 16;
constexpr int max_walls = 9; // entries 1..9
constexpr int spawn_points = 120;

struct Body {
    int16_t kind; // ball 2 or 3 (braking); object 0 empty, 1..3 by size, -1 hostile
    int16_t x, y; // centre
    int16_t vx, vy;
    int16_t timer; // ball: brake timer -7..7; object: stun timer
    bool operator==(const Body&) const = default;
};

struct Wall {
    int16_t kind; // 1 hard, anything else ordinary
    int16_t left, top, right, bottom;
};

// The field inside its border: the edges a body bounces from, and its centre.
constexpr int16_t field_left = 16, field_top = 32, field_right = 623, field_bottom = 383;
constexpr int16_t field_centre_x = 319, field_centre_y = 199;
// Where the ball starts every chapter (not quite the centre).
constexpr int16_t ball_start_x = 320, ball_start_y = 208;

// A body of radius r centred at (x, y) reaches into the wall (the wall grown by r).
inline bool reaches_wall(const Wall& w, int16_t x, int16_t y, int16_t r) {
    return w.left - r <= x && x <= w.right + r && w.top - r <= y && y <= w.bottom + r;
}

struct ChapterState {
    Body bodies[body_slots];
    int16_t prev_ball_kind;
    Wall walls[max_walls + 1]; // entry 0 unused
    int16_t wall_count;
    int16_t spawn_x[spawn_points];
    int16_t spawn_y[spawn_points];
    int16_t gravity_x, gravity_y, force_strength;
    int16_t force_x, force_y;
    // The header's object counts, taken from by placement.
    int16_t large_count, medium_count, small_count;
    int16_t parity;
    int16_t time_left;
    int16_t chase_margin;
    int16_t no_hit;
    int16_t crashed;
    int16_t object_crashed, object_collided;
    int16_t contact_partner; // the slot object_contacts met, for merging
    int16_t steer_x, steer_y;
    int16_t empty_slots;
    int16_t merge_cooldown;
    int16_t split_slot;
};

extern ChapterState chapter_state;

// The game's chapters, 1 to this; the last is the finale.
constexpr int16_t chapter_count = 60;

// The state at the start of a chapter for game.chapter: the ball at the centre,
// every flag and counter at its start value, the spawn tables filled, no walls,
// no forces and no objects.
void chapter_state_reset();

// Sizes: |kind|; the radius of a size 0..3.
int16_t body_size(int16_t kind);
int16_t size_radius(int16_t size);
inline int16_t sign16(int16_t v) {
    return static_cast<int16_t>((v > 0) - (v < 0));
}
// A value brought back into 16 bits as the machine's registers keep it.
inline int16_t wrap16(int v) {
    return static_cast<int16_t>(v);
}
