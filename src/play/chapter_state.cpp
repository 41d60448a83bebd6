// The chapter's working state and its start value, with the spark start points
// along the four edges of the field.
#include "chapter_state.h"

#include "machine/game_state.h"

ChapterState chapter_state;

namespace {
void fill_spawn_tables(ChapterState& cs) {
    // Top and bottom edge, x from 24 in steps of 16; entries 74 and 75 carry the
    // run one step further (x 616) so that every index gives a point on the edge.
    for (int i = 0; i <= 74; i += 2) {
        cs.spawn_x[i] = cs.spawn_x[i + 1] = wrap16((i + 3) * 8);
        cs.spawn_y[i] = 44;
        cs.spawn_y[i + 1] = 371;
    }
    // Left and right edge, y from 40 in steps of 16; 118 and 119 likewise (y 376).
    for (int i = 76; i <= 118; i += 2) {
        cs.spawn_y[i] = cs.spawn_y[i + 1] = wrap16((i - 71) * 8);
        cs.spawn_x[i] = 28;
        cs.spawn_x[i + 1] = 611;
    }
}
} // namespace

void chapter_state_reset() {
    ChapterState& cs = chapter_state;
    cs = ChapterState{};
    cs.no_hit = 1;
    cs.bodies[0] = Body{2, ball_start_x, ball_start_y, 0, 0, -7};
    cs.prev_ball_kind = 2;
    cs.chase_margin = wrap16(game.chapter / 10 + 10);
    cs.time_left = game.chapter >= 51 ? 0 : wrap16((80 - game.chapter) * 10);
    fill_spawn_tables(cs);
}

int16_t body_size(int16_t kind) {
    return kind < 0 ? wrap16(-kind) : kind;
}

int16_t size_radius(int16_t size) {
    static constexpr int16_t radii[4] = {0, 7, 11, 15};
    return size >= 0 && size <= 3 ? radii[size] : 0;
}
