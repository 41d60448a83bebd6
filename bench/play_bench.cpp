// How long chapter play takes on this host: the rules of one game step alone, and a
// whole game step (keys, the ball and 16 objects with their drawing, the sounds)
// on the busiest chapter of our zelb.dat, against a step's budget of step_frames
// display frames (3 frames, 53 ms, by default).
#include <benchmark/benchmark.h>

#include "bench_machine.h"

#include <string>

#include "display/display_state.h"
#include "display/graphic_text.h"
#include "display/graphics.h"
#include "display/patterns.h"
#include "machine/data_files.h"
#include "machine/frame_counter.h"
#include "machine/game_state.h"
#include "play/chapter_file.h"
#include "play/chapter_loop.h"
#include "play/chapter_state.h"
#include "play/motion.h"
#include "play/objects.h"
#include "play/random.h"
#include "sound/effects.h"
#include "sound/music.h"
#include "sound/sound_system.h"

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

int16_t busiest_chapter() {
    int16_t best = 0, most = -1;
    for (int16_t c = 1; c <= 60; c++) {
        ChapterHeader h{};
        if (find_chapter_header(data_file_path(file_chapters), c, h).end != SearchEnd::found)
            continue;
        const int n = h.small_count + h.medium_count + h.large_count;
        if (n > most) {
            most = n;
            best = c;
        }
    }
    return best;
}

// The machine with our own data files from the build's game folder.
bool start_play(benchmark::State& state) {
    if (!start_bench_machine(state)) return false;
    find_program_directory(std::string(ZELB_GAME_DIR) + "/zelb");
    graphics_on();
    clear_pages();
    register_builtin_patterns();
    alloc_font(1);
    sound_init(6144);
    if (load_font(data_file_path(file_font)) < 0 ||
        music_load(data_file_path(file_music), 120, 0) != 0 ||
        effects_load(data_file_path(file_effects)) != 0) {
        state.SkipWithError("the game's data files are not built");
        return false;
    }
    sound_enable(3);
    frame_hooks_install();
    random_seed(1);
    return true;
}

// One whole game step, with the wait at its end left out (step_frames 0), so the
// figure is the step's own work. The chapter starts again (outside the timing)
// when it ends or after 25 steps, so that the field stays nearly full.
void whole_game_step(benchmark::State& state) {
    if (!start_play(state)) return;
    const int16_t chapter = busiest_chapter();
    if (chapter == 0) {
        state.SkipWithError("no chapter in zelb.dat");
        return;
    }
    auto restart = [&] {
        clear_pages();
        palette_black();
        game.chapter = chapter;
        game.balls_left = 3;
        game.step_frames = 0;
        chapter_set_up();
    };
    restart();
    int steps = 0;
    double bodies = 0, restarts = 0;
    for (auto _ : state) {
        const bool ended = game_step();
        for (const Body& b : chapter_state.bodies) bodies += b.kind != 0;
        if (ended || ++steps == 25) {
            state.PauseTiming();
            restarts += ended;
            restart();
            steps = 0;
            state.ResumeTiming();
        }
    }
    state.counters["chapter"] = chapter;
    // Bodies in the field after a step (the ball and the objects), and the share
    // of steps that ended the chapter.
    state.counters["bodies"] = benchmark::Counter(bodies, benchmark::Counter::kAvgIterations);
    state.counters["endings"] = benchmark::Counter(restarts, benchmark::Counter::kAvgIterations);
}
BENCHMARK(whole_game_step);

// A chapter's set-up (the field with its arrows and walls, the objects placed, the
// announcement and its waits) on the busiest chapter, with its pictures drawn (0) or
// unseen as in the chapter tool's games (1). The chapter file's lookups are answered
// from the first set-up's once the file has settled.
void chapter_set_up_time(benchmark::State& state) {
    if (!start_play(state)) return;
    const int16_t chapter = busiest_chapter();
    if (chapter == 0) {
        state.SkipWithError("no chapter in zelb.dat");
        return;
    }
    display.pictures_unseen = state.range(0) == 1;
    for (auto _ : state) {
        game.chapter = chapter;
        game.balls_left = 3;
        chapter_set_up();
    }
    display.pictures_unseen = false;
    state.counters["chapter"] = chapter;
}
BENCHMARK(chapter_set_up_time)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
