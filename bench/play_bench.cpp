// How long the rules of one game step take: the ball's control and motion and a
// pass over 16 objects (steering, forces, contacts, walls, erase and redraw).
#include <benchmark/benchmark.h>

#include "bench_machine.h"

#include <string>

#include "display/display_state.h"
#include "display/graphics.h"
#include "display/patterns.h"
#include "machine/game_state.h"
#include "play/chapter_state.h"
#include "play/motion.h"
#include "play/objects.h"
#include "play/random.h"

namespace {

bool start_chapter(benchmark::State& state) {
    if (!start_bench_machine(state)) return false;
    graphics_on();
    register_builtin_patterns();
    game.chapter = 12;
    random_seed(1);
    chapter_state_reset();
    ChapterState& cs = chapter_state;
    cs.wall_count = 2;
    cs.walls[1] = Wall{1, 160, 96, 224, 160};
    cs.walls[2] = Wall{2, 400, 240, 480, 272};
    cs.gravity_y = 1;
    cs.force_x = 320;
    cs.force_y = 208;
    cs.force_strength = 1;
    cs.large_count = 6;
    cs.medium_count = 6;
    cs.small_count = 4;
    place_objects();
    return true;
}

void game_step_rules(benchmark::State& state) {
    if (!start_chapter(state)) return;
    ChapterState& cs = chapter_state;
    for (auto _ : state) {
        cs.parity ^= 1;
        cs.steer_x = cs.steer_y = 0;
        ball_control();
        ball_motion();
        cs.crashed = 0;
        for (int16_t i = 1; i <= object_slots; i++) {
            Body& b = cs.bodies[i];
            if (b.kind == 0) continue;
            if (b.timer > 0)
                b.timer--;
            else
                steer_object(i);
            apply_forces(i);
            object_contacts(i);
            object_walls(i);
            restore_body(i);
            cs.object_crashed = 0; // keep every object for the next round
            b.x = wrap16(b.x + b.vx);
            b.y = wrap16(b.y + b.vy);
            draw_body(i);
            cs.steer_x = cs.steer_y = 0;
        }
        benchmark::DoNotOptimize(cs.bodies);
    }
}
BENCHMARK(game_step_rules);

} // namespace

BENCHMARK_MAIN();
