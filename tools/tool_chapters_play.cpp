// zelbtool chapters FILE.dat --play N [options]: how hard each chapter is, how it
// starts, and whether it clears itself; also the fields part-way through a chapter.
// A simple automatic player tries every chapter N times in the headless machine,
// through the game's own set-up and game step, by holding the cursor keys and SPACE;
// the ball is started 8 times in each of the eight held directions to see it leave
// the start area; then every chapter is left alone M times, one start time each.
// The runs go to --jobs worker processes, each forked from the set-up machine, in
// pieces of a fixed size, so the figures are the same for any number of workers.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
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
#include "tool_chapters_play.h"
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
    // The nearest hard thing to throw it at, a border or a hard wall, with no other
    // wall in the way of the throw.
    const auto blocked = [&](int16_t target, Point to) {
        for (int16_t w = 1; w <= cs.wall_count; w++)
            if (w != target && segment_hits(cs.walls[w], 8, {o.x, o.y}, to)) return true;
        return false;
    };
    int aim_x = 0, aim_y = 0, aim_d = INT32_MAX;
    const auto consider = [&](int16_t target, int x, int y, int d) {
        if (d < aim_d && !blocked(target, {x, y})) {
            aim_d = d;
            aim_x = x;
            aim_y = y;
        }
    };
    consider(0, 0, o.y, o.x - field_left);
    consider(0, 640, o.y, field_right - o.x);
    consider(0, o.x, 0, o.y - field_top);
    consider(0, o.x, 400, field_bottom - o.y);
    for (int16_t w = 1; w <= cs.wall_count; w++) {
        const Wall& wall = cs.walls[w];
        if (wall.kind != 1) continue;
        const int cx = std::clamp<int>(o.x, wall.left, wall.right);
        const int cy = std::clamp<int>(o.y, wall.top, wall.bottom);
        consider(w, cx, cy, std::abs(cx - o.x) + std::abs(cy - o.y));
    }
    if (aim_d == INT32_MAX) { // walled in on every side: the nearest border all the same
        aim_x = o.x < 320 ? 0 : 640;
        aim_y = o.y;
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
// Two seconds of play: the least a still ball should get before the first trouble.
constexpr uint64_t trouble_frames = 113;

struct StillRun {
    bool cleared = false;
    uint64_t first_loss = never_lost; // frames from the start to the first lost ball
    // frames from the end of the first announcement to the first hostile piece or lost
    // ball, whichever comes first
    uint64_t first_trouble = never_lost;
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
    uint64_t play_start = never_lost;
    while (game.balls_left > 0 && frames() < still_frames) {
        const int16_t balls = game.balls_left;
        if (!chapter_set_up()) break;
        if (play_start == never_lost) play_start = frames();
        while (frames() < still_frames && !game_step()) {
            if (run.first_trouble != never_lost) continue;
            for (int16_t i = 1; i <= object_slots; i++)
                if (chapter_state.bodies[i].kind == -1) run.first_trouble = frames() - play_start;
        }
        if (run.first_trouble == never_lost && game.chapter == n && game.balls_left < balls)
            run.first_trouble = frames() - play_start;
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

// The eight held directions, as key pairs: x and y of -1, 0, 1.
constexpr int directions[8][2] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                                  {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};
constexpr int start_runs_per_direction = 8;
// The start area: cells x 15..24 and y 10..15 round the ball's start place. Leaving it
// means the ball's centre is out of that box, as alive, within 56 frames (a second).
constexpr int start_left = 15 * 16, start_right = 25 * 16, start_top = 10 * 16,
              start_bottom = 16 * 16;
constexpr uint64_t start_deadline = 56, start_watch = 150;

// Frames from the end of the announcement until the ball, one direction held from
// then on, is out of the start area; start_watch + 1 when it is lost first or never
// gets out. `touched`: an object met the ball before it got out (or in vain).
uint64_t leave_start(int16_t n, int dir, uint16_t seed, bool& touched) {
    touched = false;
    keyboard_reset();
    game.chapter = n;
    game.balls_left = 3;
    game.score = 0;
    random_seed(seed);
    if (!chapter_set_up()) return start_watch + 1;
    const uint64_t start = machine_clock.vsync_count;
    const int dx = directions[dir][0], dy = directions[dir][1];
    if (dx < 0) keyboard_key_down(key::left, 0);
    if (dx > 0) keyboard_key_down(key::right, 0);
    if (dy < 0) keyboard_key_down(key::up, 0);
    if (dy > 0) keyboard_key_down(key::down, 0);
    uint64_t result = start_watch + 1;
    while (machine_clock.vsync_count - start <= start_watch) {
        const bool ended = game_step();
        touched = touched || chapter_state.no_hit == 0;
        if (ended) break; // lost (or cleared) before it got out
        const Body& ball = chapter_state.bodies[0];
        if (ball.x < start_left || ball.x >= start_right || ball.y < start_top ||
            ball.y >= start_bottom) {
            result = machine_clock.vsync_count - start;
            break;
        }
    }
    keyboard_reset();
    return result;
}

// One piece of work: a chapter's player tries, a range of its left-alone runs, or its
// start runs. Each piece runs in a process of its own forked from the set-up machine,
// so no piece sees what another did.
enum class PieceKind : int32_t { player, still, starts };
struct Piece {
    PieceKind kind;
    int16_t chapter;
    int32_t from, to; // runs [from, to)
};
constexpr int32_t still_piece_runs = 1024, player_piece_runs = 25;

// What a piece sends back through its file.
struct PieceResult {
    int32_t counts[5] = {0, 0, 0, 0, 0};
    int64_t clear_steps = 0;
    int32_t still_clears = 0;
    int32_t start_fails = 0, start_knocked = 0;
    uint64_t start_worst = 0;
    int32_t loss_count = 0; // followed by this many frames: first loss, first trouble, ...
};

void run_piece(const Piece& p, const PlayOptions& o, PieceResult& r,
               std::vector<uint64_t>& losses) {
    const int16_t n = p.chapter;
    if (p.kind == PieceKind::player) {
        game.step_frames = 1; // the player's steps: only their number matters
        for (int k = p.from; k < p.to; k++) {
            game.chapter = n;
            game.balls_left = 3;
            game.score = 0;
            random_seed(static_cast<uint16_t>(o.seed_base + 1000 * n + k));
            int32_t steps = 0;
            const Outcome out = play_once(steps);
            r.counts[static_cast<int>(out)]++;
            if (out == Outcome::cleared) r.clear_steps += steps;
        }
    } else if (p.kind == PieceKind::still) {
        // Left alone the game runs at its usual pace, a step every 3 frames.
        game.step_frames = 3;
        for (int k = p.from; k < p.to; k++) {
            const StillRun run = leave_alone(n, start_time_seed(o.still_from + k));
            if (run.cleared) r.still_clears++;
            losses.push_back(run.first_loss);
            losses.push_back(run.first_trouble);
        }
    } else {
        game.step_frames = 3;
        for (int k = p.from; k < p.to; k++) {
            const int dir = k % 8, run = k / 8;
            const uint16_t seed = static_cast<uint16_t>(o.seed_base + 7 * n + 1009 * run + 1);
            bool touched = false;
            const uint64_t frames = leave_start(n, dir, seed, touched);
            if (touched) {
                if (frames > start_deadline) r.start_knocked++;
                continue;
            }
            if (frames > start_deadline) r.start_fails++;
            r.start_worst = std::max(r.start_worst, frames);
        }
    }
    r.loss_count = int32_t(losses.size());
}

bool write_all(FILE* f, const void* data, size_t size) {
    return size == 0 || std::fwrite(data, size, 1, f) == 1;
}

// The worker's side: the piece's result into its file; exit status 0 when done.
[[noreturn]] void piece_worker(const Piece& p, const PlayOptions& o, const std::string& file) {
    int status = 1;
    display.pictures_unseen = !o.draw;
    try {
        PieceResult r;
        std::vector<uint64_t> losses;
        run_piece(p, o, r, losses);
        if (FILE* f = std::fopen(file.c_str(), "wb")) {
            const bool ok = write_all(f, &r, sizeof r) &&
                            write_all(f, losses.data(), losses.size() * sizeof(uint64_t));
            if (std::fclose(f) == 0 && ok) status = 0;
        }
    } catch (const RunEnd& end) {
        std::fprintf(stderr, "%s: chapter %d: %s\n", o.path.c_str(), p.chapter, end.detail.c_str());
    }
    std::fflush(stderr);
    _exit(status);
}

bool read_piece_result(const std::string& file, PieceResult& r, std::vector<uint64_t>& losses) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fread(&r, sizeof r, 1, f) == 1 && r.loss_count >= 0;
    if (ok) {
        const size_t at = losses.size();
        losses.resize(at + size_t(r.loss_count));
        ok = r.loss_count == 0 || std::fread(losses.data() + at, sizeof(uint64_t),
                                             size_t(r.loss_count), f) == size_t(r.loss_count);
    }
    std::fclose(f);
    std::remove(file.c_str());
    return ok;
}

uint64_t median(std::vector<uint64_t> v) {
    if (v.empty()) return never_lost;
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

bool whole_number(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && !*end && value >= low && value <= high;
}

double percent(long part, long whole) {
    return whole > 0 ? 100.0 * double(part) / double(whole) : 0.0;
}

int machine_cores() {
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n >= 1 ? int(std::min<long>(n, 256)) : 1;
}

// The game reads zelb.dat from its own folder: a copy of the file in a folder of its
// own stands in for it.
struct GameFolder {
    char folder[40] = "/tmp/zelbtool-chapters-XXXXXX";
    std::string copy;
};
GameFolder game_folder;

void close_game_folder() {
    if (!game_folder.copy.empty()) std::remove(game_folder.copy.c_str());
    rmdir(game_folder.folder);
}
} // namespace

bool open_play_machine(const char* path, std::string& error) {
    if (!start_tool_machine(headless_backend(), "zelbtool", error)) return false;
    game_folder = GameFolder{};
    if (!mkdtemp(game_folder.folder)) {
        error = std::string("no folder for the game's copy of ") + path;
        return false;
    }
    game_folder.copy = std::string(game_folder.folder) + "/zelb.dat";
    if (!copy_file(path, game_folder.copy)) {
        error = std::string(path) + " cannot be copied to " + game_folder.copy;
        close_game_folder();
        return false;
    }
    find_program_directory(std::string(game_folder.folder) + "/zelbtool");
    game_reset();
    graphics_on();
    const std::string font = game_data_file("zelb.fnt");
    if (alloc_font(1) != 0 || register_builtin_patterns() != 0 || load_font(font.c_str()) < 0) {
        error = font + " cannot be read";
        close_game_folder();
        return false;
    }
    frame_hooks_install(); // the frame counter that paces the steps
    return true;
}

void close_play_machine() {
    frame_hooks_remove();
    keyboard_reset();
    close_game_folder();
}

bool run_chapter_alone(int16_t n, uint16_t seed, uint64_t frames) {
    keyboard_reset();
    game.chapter = n;
    game.balls_left = 3;
    game.score = 0;
    game.step_frames = 3;
    random_seed(seed);
    if (!chapter_set_up()) return false;
    const uint64_t start = machine_clock.vsync_count;
    while (machine_clock.vsync_count - start < frames)
        if (game_step()) break;
    return true;
}

bool run_play_pieces(const PlayOptions& o, std::vector<ChapterFigures>& figures,
                     std::string& error) {
    std::vector<Piece> pieces;
    for (int16_t n = o.first; n <= o.last; n++) {
        for (int32_t k = 0; k < o.tries; k += player_piece_runs)
            pieces.push_back({PieceKind::player, n, k, std::min(o.tries, k + player_piece_runs)});
        if (o.starts > 0) pieces.push_back({PieceKind::starts, n, 0, 8 * o.starts});
        for (int32_t k = 0; k < o.still_runs; k += still_piece_runs)
            pieces.push_back(
                {PieceKind::still, n, k, std::min(o.still_runs, k + still_piece_runs)});
    }
    figures.assign(chapters + 1, ChapterFigures{});
    std::vector<std::vector<uint64_t>> losses(chapters + 1);
    std::fflush(stdout);
    std::fflush(stderr);
    const auto file_of = [](size_t i) {
        return std::string(game_folder.folder) + "/piece-" + std::to_string(i);
    };
    std::vector<pid_t> running(pieces.size(), 0);
    size_t next = 0, done = 0;
    int active = 0;
    bool failed = false;
    while (done < pieces.size()) {
        while (!failed && next < pieces.size() && active < o.jobs) {
            const pid_t pid = fork();
            if (pid < 0) {
                error = "no worker process could be started";
                failed = true;
                break;
            }
            if (pid == 0) piece_worker(pieces[next], o, file_of(next));
            running[next++] = pid;
            active++;
        }
        if (active == 0) break;
        int status = 0;
        const pid_t pid = wait(&status);
        if (pid < 0) break;
        const auto it = std::find(running.begin(), running.end(), pid);
        if (it == running.end()) continue;
        const size_t i = size_t(it - running.begin());
        *it = 0;
        active--;
        done++;
        PieceResult r;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
            !read_piece_result(file_of(i), r, losses[pieces[i].chapter])) {
            if (!failed)
                error = "the runs of chapter " + std::to_string(pieces[i].chapter) + " failed";
            failed = true;
            std::remove(file_of(i).c_str());
            continue;
        }
        ChapterFigures& f = figures[pieces[i].chapter];
        f.measured = true;
        for (int k = 0; k < 5; k++) f.counts[k] += r.counts[k];
        f.clear_steps += r.clear_steps;
        f.still_clears += r.still_clears;
        f.start_fails += r.start_fails;
        f.start_knocked += r.start_knocked;
        f.start_worst = std::max<unsigned long long>(f.start_worst, r.start_worst);
    }
    for (int16_t n = o.first; n <= o.last; n++) {
        std::vector<uint64_t> loss, trouble;
        for (size_t k = 0; k + 1 < losses[n].size(); k += 2) {
            loss.push_back(losses[n][k]);
            trouble.push_back(losses[n][k + 1]);
        }
        figures[n].median_first_loss = median(loss);
        figures[n].median_first_trouble = median(trouble);
        figures[n].short_trouble = int(std::count_if(
            trouble.begin(), trouble.end(), [](uint64_t f) { return f < trouble_frames; }));
    }
    return !failed;
}

namespace {
void print_report(const PlayOptions& o, const std::vector<ChapterFigures>& figures) {
    int16_t first = 0, last = 0;
    for (int16_t n = 1; n <= chapters; n++)
        if (figures[n].measured) {
            if (!first) first = n;
            last = n;
        }
    // The bands of ten chapters: the player's share of clears over all their tries, of
    // the chapters measured.
    constexpr int bands = chapters / 10;
    long band_clears[bands] = {}, band_still[bands] = {}, band_size[bands] = {};
    int never = 0, start_fails = 0;
    for (int16_t n = 1; n <= chapters; n++) {
        if (!figures[n].measured) continue;
        band_clears[(n - 1) / 10] += figures[n].counts[0];
        band_still[(n - 1) / 10] += figures[n].still_clears;
        band_size[(n - 1) / 10]++;
        if (figures[n].counts[0] == 0) never++;
        if (figures[n].start_fails > 0) start_fails++;
    }
    const auto band_first = [&](int b) {
        for (int16_t n = int16_t(10 * b + 1); n <= 10 * b + 10; n++)
            if (figures[n].measured) return int(n);
        return 0;
    };
    const auto band_last = [&](int b) {
        for (int16_t n = int16_t(10 * b + 10); n > 10 * b; n--)
            if (figures[n].measured) return int(n);
        return 0;
    };
    const auto loss_text = [](unsigned long long frames) {
        return frames == never_lost ? std::string("none") : std::to_string(frames);
    };
    if (o.json) {
        std::printf("{\"tries\": %d, \"still_runs\": %d, \"still_frames\": %llu, \"seed_base\": "
                    "%d, \"still_from\": %d, \"starts\": %d,\n",
                    o.tries, o.still_runs, static_cast<unsigned long long>(still_frames),
                    o.seed_base, o.still_from, o.starts);
        std::printf(" \"chapters\": [\n");
        for (int16_t n = first; n && n <= last; n++) {
            const ChapterFigures& f = figures[n];
            if (!f.measured) continue;
            std::printf("  {\"chapter\": %d, \"cleared\": %d, \"rate\": %.1f, \"steps\": %lld, "
                        "\"clear_steps\": %lld, \"crashed\": %d, \"hostile\": %d, \"spark\": %d, "
                        "\"out_of_steps\": %d, \"still_clears\": %d, \"median_first_loss\": %s, "
                        "\"start_fails\": %d, \"start_worst\": %llu, \"median_first_trouble\": "
                        "%s, \"trouble_within_2s\": %d, \"start_knocked\": %d}%s\n",
                        n, f.counts[0], percent(f.counts[0], o.tries),
                        f.counts[0] ? f.clear_steps / f.counts[0] : 0LL, f.clear_steps, f.counts[1],
                        f.counts[2], f.counts[3], f.counts[4], f.still_clears,
                        f.median_first_loss == never_lost
                            ? "null"
                            : std::to_string(f.median_first_loss).c_str(),
                        f.start_fails, f.start_worst,
                        f.median_first_trouble == never_lost
                            ? "null"
                            : std::to_string(f.median_first_trouble).c_str(),
                        f.short_trouble, f.start_knocked, n < last ? "," : "");
        }
        std::printf(" ],\n \"bands\": [\n");
        int printed = 0, band_count = 0;
        for (int b = 0; b < bands; b++) band_count += band_size[b] > 0;
        for (int b = 0; b < bands; b++) {
            if (!band_size[b]) continue;
            std::printf(
                "  {\"first\": %d, \"last\": %d, \"rate\": %.1f, \"still_clears\": %ld}%s\n",
                band_first(b), band_last(b), percent(band_clears[b], band_size[b] * o.tries),
                band_still[b], ++printed < band_count ? "," : "");
        }
        std::printf(" ]}\n");
        return;
    }
    std::printf("%d tries of the automatic player a chapter (seed base %d); %d runs left alone "
                "for %llu frames, one start time each from start time %d; %d starts in each of "
                "the eight directions\n",
                o.tries, o.seed_base, o.still_runs, static_cast<unsigned long long>(still_frames),
                o.still_from, o.starts);
    std::printf("chapter  cleared  steps  crashed  hostile  spark  out of steps  alone  first loss"
                "  start worst  start fails  knocked  first trouble  within 2 s\n");
    for (int16_t n = first; n && n <= last; n++) {
        const ChapterFigures& f = figures[n];
        if (!f.measured) continue;
        std::printf(
            "%7d  %3d/%-3d  %5lld  %7d  %7d  %5d  %12d  %5d  %10s  %11llu  %11d  %7d  %13s  %10d\n",
            n, f.counts[0], o.tries, f.counts[0] ? f.clear_steps / f.counts[0] : 0LL, f.counts[1],
            f.counts[2], f.counts[3], f.counts[4], f.still_clears,
            loss_text(f.median_first_loss).c_str(), f.start_worst, f.start_fails, f.start_knocked,
            loss_text(f.median_first_trouble).c_str(), f.short_trouble);
    }
    for (int b = 0; b < bands; b++)
        if (band_size[b])
            std::printf("band %2d-%-2d  cleared %5.1f %%  left alone cleared %ld of %ld\n",
                        band_first(b), band_last(b),
                        percent(band_clears[b], band_size[b] * o.tries), band_still[b],
                        band_size[b] * o.still_runs);
    std::printf("chapters never cleared: %d\n", never);
    std::printf("chapters where a held direction did not leave the start area within %llu "
                "frames: %d\n",
                static_cast<unsigned long long>(start_deadline), start_fails);
}

// The number after "key": on a line of the --json report.
bool json_number(const std::string& line, const char* key, long long& value) {
    const std::string tag = std::string("\"") + key + "\": ";
    const auto at = line.find(tag);
    if (at == std::string::npos) return false;
    const char* text = line.c_str() + at + tag.size();
    if (std::strncmp(text, "null", 4) == 0) {
        value = -1;
        return true;
    }
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return end != text;
}
} // namespace

int chapters_merge(int argc, char** argv) {
    PlayOptions o;
    bool have_sample = false;
    std::vector<ChapterFigures> figures(chapters + 1);
    for (int a = 0; a < argc; a++) {
        if (std::strcmp(argv[a], "--json") == 0) {
            o.json = true;
            continue;
        }
        FILE* f = std::fopen(argv[a], "r");
        if (!f) {
            std::fprintf(stderr, "%s: cannot be opened\n", argv[a]);
            return 1;
        }
        std::string line;
        int lines = 0, chapter_lines = 0;
        bool sample = false;
        for (int c; (c = std::fgetc(f)) != EOF || !line.empty();) {
            if (c != '\n' && c != EOF) {
                line += char(c);
                continue;
            }
            lines++;
            long long v[6] = {};
            const char* keys[6] = {"tries",      "still_runs", "seed_base",
                                   "still_from", "starts",     "still_frames"};
            bool header = true;
            for (int k = 0; k < 6 && header; k++) header = json_number(line, keys[k], v[k]);
            if (header) {
                const PlayOptions here = [&] {
                    PlayOptions p;
                    p.tries = int(v[0]);
                    p.still_runs = int(v[1]);
                    p.seed_base = int(v[2]);
                    p.still_from = int(v[3]);
                    p.starts = int(v[4]);
                    return p;
                }();
                if (have_sample && (here.tries != o.tries || here.still_runs != o.still_runs ||
                                    here.seed_base != o.seed_base ||
                                    here.still_from != o.still_from || here.starts != o.starts)) {
                    std::fprintf(stderr,
                                 "%s:%d: another sample (tries, left-alone runs, seed base, "
                                 "first start time or start runs) than the files before it\n",
                                 argv[a], lines);
                    std::fclose(f);
                    return 1;
                }
                o.tries = here.tries;
                o.still_runs = here.still_runs;
                o.seed_base = here.seed_base;
                o.still_from = here.still_from;
                o.starts = here.starts;
                have_sample = sample = true;
            } else if (line.find("{\"chapter\": ") != std::string::npos) {
                long long n = 0, x[11] = {};
                const char* keys2[11] = {"cleared",           "clear_steps", "crashed",
                                         "hostile",           "spark",       "out_of_steps",
                                         "still_clears",      "start_fails", "start_worst",
                                         "median_first_loss", "rate"};
                bool ok = sample && json_number(line, "chapter", n) && n >= 1 && n <= chapters;
                for (int k = 0; k < 11 && ok; k++) ok = json_number(line, keys2[k], x[k]);
                if (!ok || figures[n].measured) {
                    std::fprintf(stderr,
                                 ok ? "%s:%d: chapter %lld measured twice\n"
                                    : "%s:%d: not a chapter line of zelbtool chapters --play "
                                      "--json\n",
                                 argv[a], lines, n);
                    std::fclose(f);
                    return 1;
                }
                ChapterFigures& c = figures[n];
                c.measured = true;
                c.counts[0] = int(x[0]);
                c.clear_steps = x[1];
                for (int k = 1; k < 5; k++) c.counts[k] = int(x[k + 1]);
                c.still_clears = int(x[6]);
                c.start_fails = int(x[7]);
                c.start_worst = static_cast<unsigned long long>(x[8]);
                c.median_first_loss = x[9] < 0 ? never_lost : static_cast<unsigned long long>(x[9]);
                long long trouble = -1, short_trouble = 0, knocked = 0;
                json_number(line, "median_first_trouble", trouble);
                json_number(line, "trouble_within_2s", short_trouble);
                json_number(line, "start_knocked", knocked);
                c.median_first_trouble =
                    trouble < 0 ? never_lost : static_cast<unsigned long long>(trouble);
                c.short_trouble = int(short_trouble);
                c.start_knocked = int(knocked);
                chapter_lines++;
            }
            line.clear();
            if (c == EOF) break;
        }
        std::fclose(f);
        if (!sample || chapter_lines == 0) {
            std::fprintf(stderr, "%s: no figures of zelbtool chapters --play --json\n", argv[a]);
            return 1;
        }
    }
    if (!have_sample) {
        std::fputs("zelbtool chapters --merge: no files\n", stderr);
        return 2;
    }
    print_report(o, figures);
    return 0;
}

int chapters_play(const char* path, int tries, int argc, char** argv) {
    PlayOptions o;
    o.path = path;
    o.tries = tries;
    o.jobs = machine_cores();
    for (int a = 0; a < argc; a++) {
        const char* opt = argv[a];
        long v = 0;
        const bool has_value = a + 1 < argc;
        const auto bad = [&](const char* what) {
            std::fprintf(stderr, "zelbtool chapters: '%s' is not %s\n", argv[a], what);
            return 2;
        };
        if (std::strcmp(opt, "--json") == 0) {
            o.json = true;
        } else if (std::strcmp(opt, "--draw") == 0) {
            o.draw = true;
        } else if (std::strcmp(opt, "--still") == 0 && has_value) {
            if (!whole_number(argv[++a], 1, 65536, v)) return bad("a number of runs (1..65536)");
            o.still_runs = int(v);
        } else if (std::strcmp(opt, "--chapters") == 0 && has_value) {
            if (!chapter_range(argv[++a], o.first, o.last))
                return bad("a chapter or a range A-B (1..60)");
        } else if (std::strcmp(opt, "--still-from") == 0 && has_value) {
            if (!whole_number(argv[++a], 0, 65535, v)) return bad("a first start time (0..65535)");
            o.still_from = int(v);
        } else if (std::strcmp(opt, "--seed-base") == 0 && has_value) {
            if (!whole_number(argv[++a], 0, 65535, v)) return bad("a seed base (0..65535)");
            o.seed_base = int(v);
        } else if (std::strcmp(opt, "--starts") == 0 && has_value) {
            if (!whole_number(argv[++a], 0, 1000, v))
                return bad("a number of start runs a direction (0..1000)");
            o.starts = int(v);
        } else if (std::strcmp(opt, "--jobs") == 0 && has_value) {
            if (!whole_number(argv[++a], 1, 256, v)) return bad("a number of workers (1..256)");
            o.jobs = int(v);
        } else {
            std::fprintf(stderr, "zelbtool chapters: '%s' is not an option of --play\n", opt);
            return 2;
        }
    }
    std::string error;
    if (!open_play_machine(path, error)) {
        std::fprintf(stderr, "zelbtool chapters: %s\n", error.c_str());
        return 1;
    }
    std::vector<ChapterFigures> figures;
    const bool ok = run_play_pieces(o, figures, error);
    close_play_machine();
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", path, error.c_str());
        return 1;
    }
    print_report(o, figures);
    return 0;
}
