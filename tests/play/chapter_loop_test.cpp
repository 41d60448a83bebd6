// The chapter loop end to end: chapters of small zelb.dat files of our own played
// from input scripts or held keys in the headless machine with the real display and
// sound code; the endings, the prompt, the panic key, the hidden keys, the pacing
// and a run that is the same from its script and from its replay.
#include "play/chapter_loop.h"

#include <algorithm>
#include <array>

#include "hardware/clock.h"
#include "hardware/text_memory.h"
#include "host/run_end.h"
#include "machine/data_files.h"
#include "machine/frame_counter.h"
#include "play/field.h"
#include "play/objects.h"
#include "play_fixture.h"

namespace {

// One small object far from the ball, no forces, no walls: a chapter that lasts.
const char* const quiet_chapters = "; quiet chapters for the loop's tests\n"
                                   "1,1,0,0,0,0,0,0,0,0\n"
                                   "55,1,0,0,0,0,0,0,0,0\n"
                                   "60,1,0,0,0,0,0,0,0,0\n";

class ChapterLoopTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        ready_for_play();
    }
    // The data files in the test's folder and the frame hooks in place, as start-up
    // leaves them for play.
    static void ready_for_play() {
        find_program_directory(testing::TempDir() + "zelb");
        std::remove(data_file_path(file_chapters));
        std::remove(data_file_path(file_panic));
        frame_hooks_install();
    }
    // The machine started again with an input script.
    static void start_with_script(const std::string& script, HostOptions options = {}) {
        options.input_file = write_temp_file("script.txt", script);
        start_play_machine(options);
        ready_for_play();
    }
    static void write_chapters(const std::string& text) { write_temp_file("zelb.dat", text); }
    // play_chapter, with the status of a run that ended inside it (or -1000).
    static int play() {
        try {
            play_chapter();
        } catch (const RunEnd& end) {
            return end.status;
        }
        return -1000;
    }
    // Every glyph dot of big text at (x, y) in colours a and b is on page 0.
    static bool big_text_shown(int x, int y, int a, int b, const char* text) {
        Picture dots;
        big_text(dots, x, y, a + 1, b + 1, text);
        for (int py = 0; py < 400; py++)
            for (int px = 0; px < 640; px++)
                if (dots.at(px, py) && page_pixel(0, px, py) != dots.at(px, py) - 1) return false;
        return true;
    }
    // Page 0 equals the background of page 1 in the box.
    static bool erased(int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; y++)
            for (int x = x1; x <= x2; x++)
                if (page_pixel(0, x, y) != page_pixel(1, x, y)) return false;
        return true;
    }
};

TEST_F(ChapterLoopTest, NoChapterDataGivesMinusThreeWithNothingDrawn) {
    const char* files[] = {nullptr, "2,1,0,0,0,0,0,0,0,0\n"};
    for (const char* file : files) {
        std::remove(data_file_path(file_chapters));
        if (file) write_chapters(file);
        clear_pages();
        game.balls_left = 3;
        const uint64_t frames = machine_clock.vsync_count;
        EXPECT_EQ(play(), -1000);
        EXPECT_EQ(game.balls_left, -3);
        EXPECT_EQ(pages(), std::vector<uint8_t>(pages().size(), 0));
        EXPECT_EQ(music.playing, 0);
        EXPECT_LT(machine_clock.vsync_count - frames, 2u);
    }
}

TEST_F(ChapterLoopTest, ABrokenChapterFileEndsTheRunFromSetUp) {
    struct Case {
        const char* file;
        const char* detail; // after "zelb: <path>"
    } cases[] = {
        // Named at the header line, whose wall count is the line to mend.
        {"1,1,0,0,0,0,0,0,0,2\n#1,1,1,3,3,4,4\n", ":1: the file ends without the wall line #1,2"},
        {"1,1,0,0,0,0,0,0,0,12\n", ":1: chapter 1 counts 12 walls"},
        {"; chapters\n\n1,1,0,0,0,0,0,0,0,0\n", ":2: blank line"},
    };
    for (const auto& c : cases) {
        write_chapters(c.file);
        int status = -1;
        std::string detail;
        try {
            play_chapter();
        } catch (const RunEnd& end) {
            status = end.status;
            detail = end.detail;
            EXPECT_STREQ(end.message, "ZELB.DAT \x83\x47\x83\x89\x81\x5b\n\r");
        }
        EXPECT_EQ(status, 1) << c.file;
        EXPECT_EQ(detail.rfind(data_file_path(file_chapters) + std::string(c.detail), 0), 0u)
            << detail;
    }
}

TEST_F(ChapterLoopTest, NoObjectsIsClearedInTheFirstStepWithTheSpecialBonus) {
    write_chapters("1,0,0,0,0,0,0,0,0,1\n#1,1,2,3,3,5,5\n");
    EXPECT_EQ(play(), -1000);
    EXPECT_EQ(chapter_state.time_left, 789); // one step
    EXPECT_EQ(game.score, 1000 + 10);
    EXPECT_EQ(game.balls_left, 4);
    EXPECT_EQ(game.chapter, 2);
    EXPECT_TRUE(big_text_shown(32, 112, 3, 3, "NO-HITTING CLEAR!!"));
    // The wall and the border stand on both pages.
    EXPECT_EQ(page_pixel(1, 3 * 16 + 4, 3 * 16 + 4), page_pixel(0, 3 * 16 + 4, 3 * 16 + 4));
    EXPECT_NE(page_pixel(1, 3 * 16 + 4, 3 * 16 + 4), 0);
    EXPECT_NE(page_pixel(1, 4, 200), 0);
}

TEST_F(ChapterLoopTest, BallLostAgainstAHardWallCostsOneBall) {
    // The player drives the ball down onto a hard wall below its start.
    start_with_script("press DOWN\n");
    write_chapters("3,0,0,1,0,0,0,0,0,1\n#3,1,1,1,21,38,22\n");
    game.chapter = 3;
    EXPECT_EQ(play(), -1000);
    EXPECT_EQ(game.balls_left, 2);
    EXPECT_EQ(game.chapter, 3);
    const Body& ball = chapter_state.bodies[0];
    EXPECT_GT(ball.y, 336 - 11 - 25); // within a step of the wall, not in it
    EXPECT_LT(ball.y, 336 - 11);
    EXPECT_TRUE(chapter_state.crashed);
    EXPECT_EQ(effects.current, 7);
    EXPECT_EQ(music.current_song, 4);
}

TEST_F(ChapterLoopTest, SetUpTakesTheChapterFromTheFile) {
    struct Case {
        const char* what;
        const char* file;
        int16_t chapter;
        int16_t wall_count;
        Wall first_wall;
        int16_t objects, time_left, force_x, force_y;
    } cases[] = {
        {"walls in pixels, the force point in cells",
         "2,1,1,1,1,-1,2,20,13,2\n#2,1,1,3,4,5,6\n#2,2,7,30,20,31,20\n", 2, 2,
         Wall{1, 48, 64, 96, 112}, 3, 780 + 100 + 50 + 25, 320, 208},
        {"a negative wall count: no walls, none read", "2,0,0,1,0,0,0,0,0,-2\n", 2, 0, Wall{}, 1,
         780 + 100, 0, 0},
        {"more than 16 objects: the extra small ones dropped", "2,9,3,6,0,0,0,1,1,0\n", 2, 0,
         Wall{}, 16, 780 + 600 + 150 + 7 * 25, 16, 16},
        {"no time from chapter 51", "52,2,0,0,0,0,0,0,0,0\n", 52, 0, Wall{}, 2, 50, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_chapters(c.file);
        game.chapter = c.chapter;
        clear_pages();
        palette_black();
        ASSERT_TRUE(chapter_set_up());
        const ChapterState& cs = chapter_state;
        EXPECT_EQ(cs.wall_count, c.wall_count);
        if (c.wall_count > 0) {
            const Wall& w = cs.walls[1];
            EXPECT_EQ(
                (std::array<int16_t, 5>{w.kind, w.left, w.top, w.right, w.bottom}),
                (std::array<int16_t, 5>{c.first_wall.kind, c.first_wall.left, c.first_wall.top,
                                        c.first_wall.right, c.first_wall.bottom}));
            // Drawn on both pages.
            EXPECT_NE(page_pixel(1, w.left + 4, w.top + 4), 0);
            EXPECT_EQ(page_pixel(0, w.left + 4, w.top + 4), page_pixel(1, w.left + 4, w.top + 4));
        }
        int objects = 0;
        for (int i = 1; i <= 16; i++) objects += cs.bodies[i].kind != 0;
        EXPECT_EQ(objects, c.objects);
        EXPECT_EQ(cs.time_left, c.time_left);
        EXPECT_EQ(cs.force_x, c.force_x);
        EXPECT_EQ(cs.force_y, c.force_y);
        EXPECT_EQ(music.current_song, 2);
        EXPECT_EQ(music.repeat, 0);
        EXPECT_EQ(graphics_memory.analog_palette[2][1], game_palette[2 * 3 + 1]);
    }
}

TEST_F(ChapterLoopTest, TimeTunesSparksAndTheFlash) {
    write_chapters("55,1,0,0,0,0,0,0,0,0\n");
    game.chapter = 55;
    struct Case {
        int16_t before, after;
        bool tune_6;
        int16_t first_spark; // lowest slot that sparks
    } cases[] = {{1, 0, true, 0},       {26, 25, false, 0},     {-1, -2, false, 16},
                 {-49, -50, false, 15}, {-449, -450, false, 7}, {-450, -450, false, 7}};
    for (const auto& c : cases) {
        ASSERT_TRUE(chapter_set_up());
        ChapterState& cs = chapter_state;
        cs.time_left = c.before;
        cs.bodies[1] = Body{3, 100, 300, 0, 0, 50}; // keeps the chapter going
        Body before[17];
        std::copy(std::begin(cs.bodies), std::end(cs.bodies), before);
        EXPECT_FALSE(game_step()) << c.before;
        EXPECT_EQ(cs.time_left, c.after) << c.before;
        EXPECT_EQ(music.current_song == 6 && music.repeat == 1 && music.playing, c.tune_6)
            << c.before;
        for (int i = 2; i <= 16; i++)
            EXPECT_EQ(cs.bodies[i] == before[i], c.first_spark == 0 || i < c.first_spark)
                << c.before << " slot " << i;
        // The ball's colour flashes with the step's parity (1 after the first step).
        EXPECT_EQ(graphics_memory.analog_palette[15][0], 13);
        EXPECT_EQ(graphics_memory.analog_palette[15][2], 7);
        EXPECT_FALSE(game_step());
        EXPECT_EQ(graphics_memory.analog_palette[15][0], 7);
        EXPECT_EQ(graphics_memory.analog_palette[15][2], 13);
        clear_pages();
    }
}

TEST_F(ChapterLoopTest, QuitPromptAnsweredYesEndsWithMinusOne) {
    write_chapters(quiet_chapters);
    start_with_script("press Q\nat 300\npress Y\n");
    write_chapters(quiet_chapters);
    EXPECT_EQ(play(), -1000);
    EXPECT_EQ(game.balls_left, -1);
    EXPECT_EQ(music.playing, 0);
    EXPECT_GE(machine_clock.vsync_count, 300u);
    EXPECT_TRUE(big_text_shown(144, 144, 14, 15, "QUIT? (Y/N)"));
}

TEST_F(ChapterLoopTest, QuitPromptAnsweredNoGoesOnWithThePromptErased) {
    const uint8_t answers[] = {key::n, key::esc};
    for (uint8_t answer : answers) {
        write_chapters(quiet_chapters);
        game.balls_left = 3;
        ASSERT_TRUE(chapter_set_up());
        hold(key::q);
        hold(answer);
        EXPECT_FALSE(game_step()) << int(answer);
        release(key::q);
        release(answer);
        EXPECT_EQ(game.balls_left, 3);
        EXPECT_EQ(effects.current, 9);
        EXPECT_TRUE(erased(144, 144, 144 + 11 * 32 - 1, 175)) << int(answer);
        EXPECT_FALSE(game_step());
        clear_pages();
    }
}

TEST_F(ChapterLoopTest, HiddenChapterKeys) {
    struct Case {
        const char* what;
        uint8_t key;
        int16_t chapter;
        uint16_t score;
        int16_t balls, chapter_after;
    } cases[] = {
        {"+ clears with all bonuses", key::kp_plus, 1, 1000 + 10, 4, 2},
        {"+ in chapter 25", key::kp_plus, 25, 2000 + 250, 4, 26},
        {"- on chapter 30 goes back to 29", key::kp_minus, 30, 2000 + 280, 4, 29},
        {"- on chapter 1 pays for chapter -1", key::kp_minus, 1, uint16_t(-10), 4, 0},
    };
    for (const auto& c : cases) {
        write_chapters("1,2,0,0,0,0,0,0,0,0\n25,2,0,0,0,0,0,0,0,0\n30,2,0,0,0,0,0,0,0,0\n");
        start_with_script("press CTRL\npress " +
                          std::string(c.key == key::kp_plus ? "KP_PLUS" : "KP_MINUS") + "\n");
        write_chapters("1,2,0,0,0,0,0,0,0,0\n25,2,0,0,0,0,0,0,0,0\n30,2,0,0,0,0,0,0,0,0\n");
        game.chapter = c.chapter;
        EXPECT_EQ(play(), -1000) << c.what;
        EXPECT_EQ(game.score, c.score) << c.what;
        EXPECT_EQ(game.balls_left, c.balls) << c.what;
        EXPECT_EQ(game.chapter, c.chapter_after) << c.what;
        EXPECT_EQ(chapter_state.time_left, wrap16((80 - c.chapter) * 10 + 50 - 1)) << c.what;
    }
    // The bonus of chapter -1 shows as -100; the next call finds no chapter 0.
    EXPECT_TRUE(big_text_shown(288, 224, 14, 14, "-100"));
    clear_pages();
    EXPECT_EQ(play(), -1000);
    EXPECT_EQ(game.balls_left, -3);
}

TEST_F(ChapterLoopTest, ClearAndLossInOneStepPayTheClearAndCostTheBall) {
    struct Case {
        int16_t chapter;
        uint16_t score;
        int16_t balls, chapter_after;
    } cases[] = {{1, 10, 3, 2}, {55, 550, 2, 56}, {60, 600 + 2 * 1000, -10, 61}};
    write_chapters(quiet_chapters);
    for (const auto& c : cases) {
        game.chapter = c.chapter;
        game.score = 0;
        game.balls_left = 3;
        ASSERT_TRUE(chapter_set_up());
        ChapterState& cs = chapter_state;
        cs.no_hit = 0;
        // The object is gone and the time is up: a spark in slot 16 flies into the
        // ball in the same pass that finds every slot empty.
        cs.bodies[1].kind = 0;
        cs.time_left = -1;
        cs.bodies[16] = Body{0, 334, 208, -2, 0, 0};
        EXPECT_TRUE(game_step()) << c.chapter;
        EXPECT_EQ(game.score, c.score) << c.chapter;
        EXPECT_EQ(game.balls_left, c.balls) << c.chapter;
        EXPECT_EQ(game.chapter, c.chapter_after) << c.chapter;
        EXPECT_EQ(music.current_song, 4) << c.chapter;
        clear_pages();
    }
}

TEST_F(ChapterLoopTest, PanicKeyShowsThePanicTextAndComesBackWithReady) {
    struct Case {
        int16_t chapter;
        bool tune_6; // the time is up: the looping tune comes back after READY
    } cases[] = {{1, false}, {55, true}};
    const std::string script = "at 300\npress ESC\nwait 3\nrelease ESC\nat 340\ntap ESC\n";
    for (const auto& c : cases) {
        // Stopped while the panic text is shown, then just after READY.
        const uint64_t stops[] = {330, 360};
        for (uint64_t stop : stops) {
            HostOptions o;
            o.max_frames = stop;
            start_with_script(script, o);
            write_chapters(quiet_chapters);
            write_temp_file("zelb.pnc", "QUARTERLY FIGURES\r\nfirst draft\r\n");
            game.chapter = c.chapter;
            EXPECT_EQ(play(), 0);
            if (stop == 330) {
                std::string row;
                for (int i = 0; i < 17; i++) row += char(text_memory.chars[i] & 0xFF);
                EXPECT_EQ(row, "QUARTERLY FIGURES");
                EXPECT_EQ(music.playing, 0);
                continue;
            }
            EXPECT_TRUE(big_text_shown(240, 144, 14, 14, "READY")) << c.chapter;
            EXPECT_EQ(text_memory.chars[0], ' ');
            EXPECT_EQ(music.playing != 0, c.tune_6) << c.chapter;
            if (c.tune_6) {
                EXPECT_EQ(music.current_song, 6);
                EXPECT_EQ(music.repeat, 1);
            }
        }
    }
    // READY is erased after its wait and play goes on.
    HostOptions o;
    o.max_frames = 450;
    start_with_script(script, o);
    write_chapters(quiet_chapters);
    write_temp_file("zelb.pnc", "QUARTERLY FIGURES\r\n");
    EXPECT_EQ(play(), 0);
    EXPECT_FALSE(big_text_shown(240, 144, 14, 14, "READY"));
    EXPECT_EQ(game.balls_left, 3);
}

TEST_F(ChapterLoopTest, WithoutPanicTextThePanicKeyDoesNothing) {
    write_chapters(quiet_chapters);
    ASSERT_TRUE(chapter_set_up());
    tune_looping(6);
    const std::vector<uint16_t> text(text_memory.chars, text_memory.chars + 2000);
    hold(key::esc);
    hold(key::ret);
    EXPECT_FALSE(game_step());
    EXPECT_EQ(music.current_song, 6);
    EXPECT_NE(music.playing, 0);
    EXPECT_NE(graphics_memory.analog_palette[2][0] + graphics_memory.analog_palette[2][1] +
                  graphics_memory.analog_palette[2][2],
              0);
    EXPECT_EQ(std::vector<uint16_t>(text_memory.chars, text_memory.chars + 2000), text);
    EXPECT_FALSE(big_text_shown(240, 144, 14, 14, "READY"));
}

TEST_F(ChapterLoopTest, PacingRedrawsBodiesInSlotOrderUpToAnEmptySlot) {
    // A large object whose erase box cuts into a small one drawn before it: only
    // the redraw while the step waits mends the small one.
    write_chapters("1,1,1,1,0,0,0,0,0,0\n");
    struct Case {
        uint16_t step_frames;
        bool first_empty; // the pair in slots 2 and 3 behind an empty slot 1
        bool mended;
    } cases[] = {{3, false, true}, {0, false, false}, {3, true, false}};
    for (const auto& c : cases) {
        game.step_frames = c.step_frames;
        ASSERT_TRUE(chapter_set_up());
        ChapterState& cs = chapter_state;
        const int16_t small = c.first_empty ? 2 : 1;
        if (c.first_empty) cs.bodies[1] = Body{0, 500, 100, 1, 1, 0};
        cs.bodies[small] = Body{1, 200, 200, 0, 0, 50}; // stunned and still
        cs.bodies[small + 1] = Body{3, 212, 212, 0, 0, 50};
        EXPECT_FALSE(game_step());
        EXPECT_EQ(page_pixel(0, 200, 200) != page_pixel(1, 200, 200), c.mended)
            << c.step_frames << " " << c.first_empty;
        clear_pages();
    }
}

TEST_F(ChapterLoopTest, AStepThatUsedItsFrameIsNotPacedWithOneFrame) {
    // The quit prompt holds the step for two frames; with step_frames 1 the wait at
    // its end then has nothing left to wait for and mends nothing.
    start_with_script("at 120\npress Q\nwait 2\npress N\nrelease Q\nwait 2\nrelease N\n");
    write_chapters("1,1,1,1,0,0,0,0,0,0\n");
    game.step_frames = 1;
    ASSERT_TRUE(chapter_set_up());
    ChapterState& cs = chapter_state;
    bool prompted = false;
    for (int step = 0; step < 200 && !prompted; step++) {
        prompted = key_held(key::q);
        cs.bodies[1] = Body{1, 200, 200, 0, 0, 50};
        cs.bodies[2] = Body{3, 212, 212, 0, 0, 50};
        const uint64_t start = machine_clock.vsync_count;
        ASSERT_FALSE(game_step());
        if (!prompted) {
            EXPECT_NE(page_pixel(0, 200, 200), page_pixel(1, 200, 200)) << step;
            continue;
        }
        EXPECT_GE(machine_clock.vsync_count - start, 2u);
        EXPECT_EQ(page_pixel(0, 200, 200), page_pixel(1, 200, 200));
    }
    EXPECT_TRUE(prompted);
}

TEST_F(ChapterLoopTest, StepLastsItsFrames) {
    write_chapters(quiet_chapters);
    const uint16_t frames[] = {1, 3, 8};
    for (uint16_t f : frames) {
        game.step_frames = f;
        ASSERT_TRUE(chapter_set_up());
        const uint64_t start = machine_clock.vsync_count;
        for (int i = 0; i < 20; i++) ASSERT_FALSE(game_step());
        EXPECT_EQ(machine_clock.vsync_count - start, 20u * f) << f;
        clear_pages();
    }
}

TEST_F(ChapterLoopTest, AStepTakesAFrameOfWorkAtTheLeast) {
    // A step's work takes a frame of machine time, so even without any wait (/D0)
    // the ball moves one step a frame; from /D2 on the wait is the longer.
    write_chapters(quiet_chapters);
    const struct {
        uint16_t step_frames;
        uint64_t frames; // for 60 steps
    } cases[] = {{0, 60}, {1, 60}, {2, 120}};
    for (const auto& c : cases) {
        game.step_frames = c.step_frames;
        ASSERT_TRUE(chapter_set_up());
        const uint64_t start = machine_clock.vsync_count;
        for (int i = 0; i < 60; i++) ASSERT_FALSE(game_step()) << i;
        const uint64_t frames = machine_clock.vsync_count - start;
        EXPECT_GE(frames + 1, c.frames) << c.step_frames;
        EXPECT_LE(frames, c.frames) << c.step_frames;
        clear_pages();
    }
}

struct RunResult {
    std::vector<uint8_t> pages;
    uint16_t score;
    int16_t balls;
    int16_t randoms[4];
    uint64_t frames;
    bool operator==(const RunResult&) const = default;
};

TEST_F(ChapterLoopTest, ScriptTwiceAndItsReplayGiveTheSameChapter) {
    // Chapter 20 of our own zelb.dat: gravity and three hard walls.
    const std::string chapters = read_whole_file(game_dir() + "/zelb.dat");
    ASSERT_NE(chapters.find("\n20,"), std::string::npos);
    const std::string script = "at 80\npress LEFT\nwait 30\nrelease LEFT\npress UP\ntap SPACE\n"
                               "wait 20\nrelease UP\npress RIGHT\nwait 40\nrelease RIGHT\n"
                               "at 600\npress Q\nwait 5\npress Y\n";
    const std::string replay = testing::TempDir() + "chapter.replay";
    // At the default pace and at /D0, where the step's work alone paces the ball.
    const struct {
        uint16_t step_frames;
        uint64_t played; // frames the chapter lasts at the least
    } paces[] = {{3, 150}, {0, 130}};
    for (const auto [step_frames, played] : paces) {
        auto run = [&](HostOptions o) {
            start_play_machine(o);
            ready_for_play();
            game.step_frames = step_frames;
            write_chapters(chapters);
            if (!o.record_file.empty()) {
                std::string error;
                EXPECT_TRUE(host_begin_recording({}, error)) << error;
            }
            game.chapter = 20;
            game.balls_left = 3;
            EXPECT_EQ(play(), -1000);
            run_end_finish();
            RunResult r{pages(), game.score, game.balls_left, {}, machine_clock.vsync_count};
            for (auto& v : r.randoms) v = random_next();
            return r;
        };
        HostOptions first;
        first.input_file = write_temp_file("script.txt", script);
        first.record_file = replay;
        const RunResult a = run(first);
        HostOptions second;
        second.input_file = first.input_file;
        const RunResult b = run(second);
        HostOptions third;
        third.replay_file = replay;
        const RunResult c = run(third);
        SCOPED_TRACE(step_frames);
        EXPECT_TRUE(a == b);
        EXPECT_TRUE(a == c);
        EXPECT_GT(a.frames, played); // a chapter played for a while, not cut short
        EXPECT_NE(a.balls, 3);
    }
}

} // namespace
