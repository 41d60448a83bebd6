// zelbtool chapters FILE.dat --play N [--still M] [--still-from K] [--chapters A-B] [--json]:
// how hard each chapter is.
// A simple automatic player tries every chapter N times in the headless machine,
// through the game's own set-up and game step, by holding the cursor keys and SPACE;
// then every chapter is left alone M times (30 unless told), one start time each,
// to show whether it clears itself when nobody touches a key. --still-from K starts
// those runs at the K-th start time, so that other start times can be tried; the game
// seeds its generator with 16 bits of the time, so --still 65536 tries every seed once.
// --chapters A-B (or N) measures only those chapters.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "display/display_state.h"
#include "display/graphic_text.h"
#include "display/graphics.h"
#include "display/patterns.h"
#include "hardware/clock.h"
#include "hardware/graphics_memory.h"
#include "hardware/keyboard.h"
#include "host/run_end.h"
#include "machine/data_files.h"
#include "machine/frame_counter.h"
#include "machine/game_state.h"
#include "machine/keys.h"
#include "machine/power_on.h"
#include "play/chapter_loop.h"
#include "play/chapter_state.h"
#include "play/game_reset.h"
#include "play/motion.h"
#include "play/objects.h"
#include "play/random.h"
#include "zelbtool.h"

namespace {
constexpr int16_t chapters = 60;
// Five minutes of play at the usual pace of about 19 steps a second.
constexpr int32_t step_limit = 5700;

enum class Outcome { cleared, crashed, hostile, spark, out_of_steps };

bool copy_file(const char* from, const std::string& to) {
    FILE* in = std::fopen(from, "rb");
    if (!in) return false;
    FILE* out = std::fopen(to.c_str(), "wb");
    bool ok = out != nullptr;
    char buf[4096];
    size_t n;
    while (ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0)
        ok = std::fwrite(buf, 1, n, out) == n;
    std::fclose(in);
    if (out && std::fclose(out) != 0) ok = false;
    return ok;
}

// Squares in 64 bits: bodies that wrapped to the far ends of 16 bits stay comparable.
int64_t sq(int64_t v) {
    return v * v;
}

// How the automatic player steers: one of -3, 0, 3 on each axis, as the keys give.
struct Steer {
    int16_t x = 0, y = 0;
    bool fire = false;
};

struct Point {
    int x, y;
};

// Whether the segment from a to b passes through the box grown by g.
bool segment_hits(const Wall& w, int g, Point a, Point b) {
    for (int k = 0; k <= 16; k++) {
        const int x = a.x + (b.x - a.x) * k / 16, y = a.y + (b.y - a.y) * k / 16;
        if (reaches_wall(w, wrap16(x), wrap16(y), wrap16(g))) return true;
    }
    return false;
}

// The first step toward a goal: straight there, or round the corner of the first
// wall in the way.
Point waypoint(Point from, Point goal) {
    const ChapterState& cs = chapter_state;
    for (int16_t w = 1; w <= cs.wall_count; w++) {
        const Wall& wall = cs.walls[w];
        if (!segment_hits(wall, 12, from, goal)) continue;
        const Point corners[4] = {{wall.left - 30, wall.top - 30},
                                  {wall.right + 30, wall.top - 30},
                                  {wall.left - 30, wall.bottom + 30},
                                  {wall.right + 30, wall.bottom + 30}};
        int best = -1, best_len = 1 << 30;
        for (int c = 0; c < 4; c++) {
            const Point p{std::clamp(corners[c].x, 40, 600), std::clamp(corners[c].y, 56, 360)};
            if (segment_hits(wall, 8, from, p)) continue;
            const int len = std::abs(p.x - from.x) + std::abs(p.y - from.y) +
                            std::abs(goal.x - p.x) + std::abs(goal.y - p.y);
            if (len < best_len) {
                best_len = len;
                best = c;
            }
        }
        if (best >= 0)
            return {std::clamp(corners[best].x, 40, 600), std::clamp(corners[best].y, 56, 360)};
    }
    return goal;
}

// Something that loses the ball on touch: a hostile object or a spark.
struct Danger {
    int x, y, vx, vy;
};

// The ball's wanted velocity becomes key presses.
Steer toward_velocity(const Body& ball, int want_x, int want_y) {
    Steer s;
    s.x = want_x > ball.vx + 1 ? 3 : want_x < ball.vx - 1 ? -3 : 0;
    s.y = want_y > ball.vy + 1 ? 3 : want_y < ball.vy - 1 ? -3 : 0;
    return s;
}

// Heads for the goal at the wanted speed, unless something deadly is near where it
// will be in a few steps: then away from it, off the border.
Steer plan(const Body& ball, Point goal, int speed, const std::vector<Danger>& dangers) {
    int flee_x = 0, flee_y = 0;
    bool danger = false;
    for (const auto& d : dangers) {
        const int px = d.x + 3 * d.vx, py = d.y + 3 * d.vy;
        const int64_t d2 =
            std::min(sq(px - ball.x) + sq(py - ball.y), sq(d.x - ball.x) + sq(d.y - ball.y));
        if (d2 >= sq(110)) continue;
        danger = true;
        const int n = std::max(1, std::abs(ball.x - px) + std::abs(ball.y - py));
        flee_x += (ball.x - px) * 18 * 110 / n / std::max(40, n);
        flee_y += (ball.y - py) * 18 * 110 / n / std::max(40, n);
    }
    if (danger) {
        if (ball.x < 70) flee_x += 10;
        if (ball.x > 570) flee_x -= 10;
        if (ball.y < 86) flee_y += 10;
        if (ball.y > 330) flee_y -= 10;
        const int m = std::max(18, std::abs(flee_x) + std::abs(flee_y));
        return toward_velocity(ball, flee_x * 18 / m, flee_y * 18 / m);
    }
    const int gx = goal.x - ball.x, gy = goal.y - ball.y;
    const int gn = std::max(1, std::abs(gx) + std::abs(gy));
    const int v = std::min(speed, gn / 4 + 2);
    int want_x = gx * v / gn, want_y = gy * v / gn;
    if (ball.x < 60) want_x = std::max(want_x, 6);
    if (ball.x > 580) want_x = std::min(want_x, -6);
    if (ball.y < 76) want_y = std::max(want_y, 6);
    if (ball.y > 340) want_y = std::min(want_y, -6);
    return toward_velocity(ball, want_x, want_y);
}

// Keep clear of everything deadly; pick the nearest object and run through it
// toward the border or hard wall closest to it, going round the walls in the way.
Steer bot_steer() {
    const ChapterState& cs = chapter_state;
    const Body& ball = cs.bodies[0];
    const int16_t t = cs.time_left;
    std::vector<Danger> dangers;
    for (int16_t i = 1; i <= object_slots; i++) {
        const Body& b = cs.bodies[i];
        const bool spark = b.kind == 0 && t < 0 && i > 15 + t / 50;
        if (b.kind == -1 || spark) dangers.push_back({b.x, b.y, b.vx, b.vy});
    }
    int best = -1;
    int64_t best_d2 = INT64_MAX;
    for (int16_t i = 1; i <= object_slots; i++) {
        const Body& b = cs.bodies[i];
        if (b.kind <= 0) continue;
        const int64_t d2 = sq(b.x - ball.x) + sq(b.y - ball.y);
        if (d2 < best_d2) {
            best_d2 = d2;
            best = i;
        }
    }
    if (best < 0) return plan(ball, {ball_start_x, ball_start_y}, 4, dangers);
    const Body& o = cs.bodies[best];
    // The nearest hard thing to throw it at: a border or a hard wall.
    int aim_x = o.x < 320 ? 0 : 640, aim_y = o.y;
    int aim_d = std::min(o.x - field_left, field_right - o.x);
    if (std::min(o.y - field_top, field_bottom - o.y) < aim_d) {
        aim_d = std::min(o.y - field_top, field_bottom - o.y);
        aim_x = o.x;
        aim_y = o.y < 208 ? 0 : 400;
    }
    for (int16_t w = 1; w <= cs.wall_count; w++) {
        const Wall& wall = cs.walls[w];
        if (wall.kind != 1) continue;
        const int cx = std::clamp<int>(o.x, wall.left, wall.right);
        const int cy = std::clamp<int>(o.y, wall.top, wall.bottom);
        const int d = std::abs(cx - o.x) + std::abs(cy - o.y);
        if (d < aim_d) {
            aim_d = d;
            aim_x = cx;
            aim_y = cy;
        }
    }
    // Come from behind the object, never near the border, then charge through it.
    const int ax = aim_x - o.x, ay = aim_y - o.y;
    const int an = std::max(1, std::abs(ax) + std::abs(ay));
    const int ox = o.x - ball.x, oy = o.y - ball.y;
    const bool lined_up = int64_t(ox) * ax + int64_t(oy) * ay > 0 &&
                          sq(int64_t(ox) * ay - int64_t(oy) * ax) < sq(14) * (sq(ax) + sq(ay)) &&
                          sq(ox) + sq(oy) < sq(120);
    Point goal;
    int speed;
    if (lined_up && dangers.empty()) {
        // Charge: full speed along the aim, so the push throws it hard.
        Steer s = toward_velocity(ball, ax * 18 / an, ay * 18 / an);
        s.fire = o.kind == 3 && sq(ox) + sq(oy) < sq(40);
        return s;
    }
    if (lined_up) {
        goal = {o.x, o.y};
        speed = 17;
    } else {
        goal = {std::clamp(o.x - ax * 34 / an, 70, 570), std::clamp(o.y - ay * 34 / an, 86, 330)};
        speed = 10;
    }
    Steer s = plan(ball, waypoint({ball.x, ball.y}, goal), speed, dangers);
    s.fire = lined_up && o.kind == 3 && sq(ox) + sq(oy) < sq(40) && dangers.empty();
    return s;
}

// The automatic player's keys for the coming step, held as a player holds them.
void hold_keys() {
    const Body& ball = chapter_state.bodies[0];
    Steer s = bot_steer();
    // Too fast for a hard wall: brake on the faster axes whatever the plan was.
    if (std::abs(ball.vx) + std::abs(ball.vy) > 20 || sq(ball.vx) + sq(ball.vy) > sq(17)) {
        s.x = wrap16(-3 * sign16(ball.vx));
        s.y = wrap16(-3 * sign16(ball.vy));
    }
    const auto hold = [](uint8_t scan, bool on) {
        if (on)
            keyboard_key_down(scan, 0);
        else
            keyboard_key_up(scan);
    };
    hold(key::left, s.x < 0);
    hold(key::right, s.x > 0);
    hold(key::up, s.y < 0);
    hold(key::down, s.y > 0);
    hold(key::space, s.fire);
}

// What lost the ball, judged from the field as the losing step left it.
Outcome loss_cause() {
    const ChapterState& cs = chapter_state;
    const Body& ball = cs.bodies[0];
    const int16_t t = cs.time_left;
    Outcome cause = Outcome::crashed;
    for (int16_t i = 1; i <= object_slots; i++) {
        const Body& b = cs.bodies[i];
        const int d = std::abs(b.x - ball.x) + std::abs(b.y - ball.y);
        if (b.kind == 0 && t < 0 && i > 15 + t / 50 && d < 50) return Outcome::spark;
        if (b.kind == -1 && d < 60) cause = Outcome::hostile;
    }
    return cause;
}

// One chapter from its set-up to its end through the game's own step.
Outcome play_once(int32_t& steps) {
    const int16_t chapter = game.chapter;
    keyboard_reset();
    if (!chapter_set_up()) return Outcome::out_of_steps;
    for (steps = 0; steps < step_limit; steps++) {
        hold_keys();
        if (game_step()) break;
    }
    keyboard_reset();
    if (steps == step_limit) return Outcome::out_of_steps;
    // Only a clear moves the chapter on (after chapter 60 the balls become -9).
    if (game.chapter != chapter) return Outcome::cleared;
    return loss_cause();
}

// A game left alone from the start of chapter n: the frames of a run with no key
// pressed, as long as the game gives them (a lost ball starts the chapter again, as
// the game does, until the balls are gone).
constexpr uint64_t still_frames = 3000;
constexpr uint64_t never_lost = UINT64_MAX;

struct StillRun {
    bool cleared = false;
    uint64_t first_loss = never_lost; // frames from the start to the first lost ball
};

StillRun leave_alone(int16_t n, uint16_t seed) {
    StillRun run;
    keyboard_reset();
    game.chapter = n;
    game.balls_left = 3;
    game.score = 0;
    random_seed(seed);
    const uint64_t start = machine_clock.vsync_count;
    const auto frames = [start] { return machine_clock.vsync_count - start; };
    while (game.balls_left > 0 && frames() < still_frames) {
        const int16_t balls = game.balls_left;
        if (!chapter_set_up()) break;
        while (frames() < still_frames && !game_step()) {
        }
        if (game.chapter != n) {
            run.cleared = true;
            break;
        }
        if (game.balls_left < balls && run.first_loss == never_lost) run.first_loss = frames();
    }
    return run;
}

// The seed a game started at run k's start time takes: the low 16 bits of the time
// of day in seconds. The start times lie 97 seconds apart from noon on a day of 2026.
uint16_t start_time_seed(int k) {
    const int64_t noon = 1767268800; // 2026-01-01 12:00:00
    return static_cast<uint16_t>(noon + 97 * int64_t(k));
}

struct ChapterFigures {
    int counts[5] = {0, 0, 0, 0, 0};
    long clear_steps = 0;
    int still_clears = 0;
    uint64_t median_first_loss = never_lost;
};

uint64_t median(std::vector<uint64_t> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// "N" or "A-B", within 1..60 and in order.
bool chapter_range(const char* text, int16_t& first, int16_t& last) {
    char* end = nullptr;
    const long a = std::strtol(text, &end, 10);
    long b = a;
    if (end != text && *end == '-') {
        const char* rest = end + 1;
        b = std::strtol(rest, &end, 10);
        if (end == rest) return false;
    }
    if (end == text || *end || a < 1 || b < a || b > chapters) return false;
    first = static_cast<int16_t>(a);
    last = static_cast<int16_t>(b);
    return true;
}

double percent(long part, long whole) {
    return whole > 0 ? 100.0 * double(part) / double(whole) : 0.0;
}
} // namespace

int chapters_play(const char* path, int tries, int argc, char** argv) {
    int still_runs = 30;
    int still_from = 0;
    int16_t first = 1, last = chapters;
    bool json = false;
    for (int a = 0; a < argc; a++) {
        if (std::strcmp(argv[a], "--json") == 0) {
            json = true;
        } else if (std::strcmp(argv[a], "--still") == 0 && a + 1 < argc) {
            char* end = nullptr;
            const long m = std::strtol(argv[++a], &end, 10);
            if (*end || m < 1 || m > 65536) {
                std::fprintf(stderr, "zelbtool chapters: '%s' is not a number of runs (1..65536)\n",
                             argv[a]);
                return 2;
            }
            still_runs = static_cast<int>(m);
        } else if (std::strcmp(argv[a], "--chapters") == 0 && a + 1 < argc) {
            if (!chapter_range(argv[++a], first, last)) {
                std::fprintf(stderr,
                             "zelbtool chapters: '%s' is not a chapter or a range A-B (1..60)\n",
                             argv[a]);
                return 2;
            }
        } else if (std::strcmp(argv[a], "--still-from") == 0 && a + 1 < argc) {
            char* end = nullptr;
            const long k = std::strtol(argv[++a], &end, 10);
            if (*end || k < 0 || k > 65535) {
                std::fprintf(stderr,
                             "zelbtool chapters: '%s' is not a first start time (0..65535)\n",
                             argv[a]);
                return 2;
            }
            still_from = static_cast<int>(k);
        } else {
            std::fprintf(stderr, "zelbtool chapters: '%s' is not an option of --play\n", argv[a]);
            return 2;
        }
    }
    std::string error;
    if (!start_tool_machine(headless_backend(), "zelbtool", error)) {
        std::fprintf(stderr, "zelbtool chapters: %s\n", error.c_str());
        return 1;
    }
    // The game reads zelb.dat from its own folder: a copy of the file in a folder of
    // its own stands in for it.
    char folder[] = "/tmp/zelbtool-chapters-XXXXXX";
    if (!mkdtemp(folder)) {
        std::fprintf(stderr, "zelbtool chapters: no folder for the game's copy of %s\n", path);
        return 1;
    }
    const std::string copy = std::string(folder) + "/zelb.dat";
    if (!copy_file(path, copy)) {
        std::fprintf(stderr, "zelbtool chapters: %s cannot be copied to %s\n", path, copy.c_str());
        rmdir(folder);
        return 1;
    }
    find_program_directory(std::string(folder) + "/zelbtool");
    game_reset();
    graphics_on();
    const std::string font = game_data_file("zelb.fnt");
    if (alloc_font(1) != 0 || register_builtin_patterns() != 0 || load_font(font.c_str()) < 0) {
        std::fprintf(stderr, "zelbtool chapters: %s cannot be read\n", font.c_str());
        std::remove(copy.c_str());
        rmdir(folder);
        return 1;
    }
    frame_hooks_install(); // the frame counter that paces the steps
    std::vector<ChapterFigures> figures(chapters + 1);
    int status = 0;
    for (int16_t n = first; n <= last && status == 0; n++) {
        ChapterFigures& f = figures[n];
        try {
            game.step_frames = 1; // the player's steps: only their number matters
            for (int k = 0; k < tries; k++) {
                game.chapter = n;
                game.balls_left = 3;
                game.score = 0;
                random_seed(static_cast<uint16_t>(1000 * n + k));
                int32_t steps = 0;
                const Outcome o = play_once(steps);
                f.counts[static_cast<int>(o)]++;
                if (o == Outcome::cleared) f.clear_steps += steps;
            }
            // Left alone the game runs at its usual pace, a step every 3 frames.
            game.step_frames = 3;
            std::vector<uint64_t> losses;
            for (int k = 0; k < still_runs; k++) {
                const StillRun run = leave_alone(n, start_time_seed(still_from + k));
                if (run.cleared) f.still_clears++;
                losses.push_back(run.first_loss);
            }
            f.median_first_loss = median(losses);
        } catch (const RunEnd& end) {
            std::fprintf(stderr, "%s: chapter %d: %s\n", path, n, end.detail.c_str());
            status = 1;
        }
    }
    frame_hooks_remove();
    keyboard_reset();
    std::remove(copy.c_str());
    rmdir(folder);
    if (status != 0) return status;

    // The bands of ten chapters: the player's share of clears over all their tries, of
    // the chapters measured.
    constexpr int bands = chapters / 10;
    int band_clears[bands] = {}, band_still[bands] = {}, band_size[bands] = {};
    int never = 0;
    for (int16_t n = first; n <= last; n++) {
        band_clears[(n - 1) / 10] += figures[n].counts[0];
        band_still[(n - 1) / 10] += figures[n].still_clears;
        band_size[(n - 1) / 10]++;
        if (figures[n].counts[0] == 0) never++;
    }
    const int first_band = (first - 1) / 10, last_band = (last - 1) / 10;
    const auto loss_text = [](uint64_t frames) {
        return frames == never_lost ? std::string("none") : std::to_string(frames);
    };
    if (json) {
        std::printf("{\"tries\": %d, \"still_runs\": %d, \"still_frames\": %llu,\n", tries,
                    still_runs, static_cast<unsigned long long>(still_frames));
        std::printf(" \"chapters\": [\n");
        for (int16_t n = first; n <= last; n++) {
            const ChapterFigures& f = figures[n];
            std::printf("  {\"chapter\": %d, \"cleared\": %d, \"rate\": %.1f, \"steps\": %ld, "
                        "\"crashed\": %d, \"hostile\": %d, \"spark\": %d, \"out_of_steps\": %d, "
                        "\"still_clears\": %d, \"median_first_loss\": %s}%s\n",
                        n, f.counts[0], percent(f.counts[0], tries),
                        f.counts[0] ? f.clear_steps / f.counts[0] : 0L, f.counts[1], f.counts[2],
                        f.counts[3], f.counts[4], f.still_clears,
                        f.median_first_loss == never_lost
                            ? "null"
                            : std::to_string(f.median_first_loss).c_str(),
                        n < last ? "," : "");
        }
        std::printf(" ],\n \"bands\": [\n");
        for (int b = first_band; b <= last_band; b++)
            std::printf("  {\"first\": %d, \"last\": %d, \"rate\": %.1f, \"still_clears\": %d}%s\n",
                        std::max<int>(10 * b + 1, first), std::min<int>(10 * b + 10, last),
                        percent(band_clears[b], long(band_size[b]) * tries), band_still[b],
                        b < last_band ? "," : "");
        std::printf(" ]}\n");
        return 0;
    }
    std::printf("%d tries of the automatic player a chapter; %d runs left alone for %llu frames, "
                "one start time each\n",
                tries, still_runs, static_cast<unsigned long long>(still_frames));
    std::printf(
        "chapter  cleared  steps  crashed  hostile  spark  out of steps  alone  first loss\n");
    for (int16_t n = first; n <= last; n++) {
        const ChapterFigures& f = figures[n];
        std::printf("%7d  %3d/%-3d  %5ld  %7d  %7d  %5d  %12d  %5d  %10s\n", n, f.counts[0], tries,
                    f.counts[0] ? f.clear_steps / f.counts[0] : 0L, f.counts[1], f.counts[2],
                    f.counts[3], f.counts[4], f.still_clears,
                    loss_text(f.median_first_loss).c_str());
    }
    for (int b = first_band; b <= last_band; b++)
        std::printf("band %2d-%-2d  cleared %5.1f %%  left alone cleared %d of %d\n",
                    std::max<int>(10 * b + 1, first), std::min<int>(10 * b + 10, last),
                    percent(band_clears[b], long(band_size[b]) * tries), band_still[b],
                    band_size[b] * still_runs);
    std::printf("chapters never cleared: %d\n", never);
    return 0;
}
