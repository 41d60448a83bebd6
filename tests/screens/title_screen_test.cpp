// The title screen and the chapter select as a player meets them: the keys that
// start or leave, the page switch, the release of SPACE, the chapter steps, pacing.
#include <string>
#include <vector>

#include "display/graphic_text.h"
#include "machine/console.h"
#include "machine/data_files.h"
#include "machine/frame_counter.h"
#include "machine/messages.h"
#include "machine/text_screen.h"
#include "plane_dots.h"
#include "play/game_reset.h"
#include "screens/high_scores.h"
#include "screens/title_screen.h"
#include "sound/effects.h"
#include "sound/music.h"
#include "sound/sound_system.h"

namespace {

// The shown page at every frame of the run.
std::vector<uint8_t> shown_pages;
bool note_shown_page(const ShownPicture&) {
    shown_pages.resize(machine_clock.vsync_count + 1);
    shown_pages[machine_clock.vsync_count] = graphics_memory.shown_page;
    return true;
}

class TitleTest : public ::testing::Test {
  protected:
    // The machine after start-up with the game's own glyphs, songs, effects and
    // picture program, and the given input.
    void start(const std::string& script, uint16_t joystick_in_use = 0) {
        HostOptions o;
        o.headless = true;
        o.start_time = "2026-01-01T12:00:00";
        o.max_frames = 5000; // a test waiting for a key it never gets ends here
        o.input_file = write_temp_file("title.txt", script);
        HostBackend backend = headless_backend();
        backend.show = note_shown_page;
        shown_pages.clear();
        std::string error;
        ASSERT_TRUE(machine_power_on(o, backend, "zelb", error)) << error;
        game_reset();
        high_scores_reset();
        find_program_directory(game_dir() + "/zelb");
        ASSERT_EQ(alloc_font(1), 0);
        ASSERT_GE(load_font(game_file("zelb.fnt").c_str()), 0);
        ASSERT_EQ(sound_init(6144), 0);
        ASSERT_EQ(music_load(game_file("zelb.bgm").c_str(), 120, 0), 0);
        ASSERT_EQ(effects_load(game_file("zelb.efs").c_str()), 0);
        game.joystick_in_use = joystick_in_use;
        joystick_detect();
        frame_hooks_install();
        graphics_on();
        back_page_save();
        run_to_frame(1);
    }
    void TearDown() override { sound_reset(); }
};

TEST_F(TitleTest, KeysThatStartAndLeave) {
    struct Case {
        const char* script;
        uint16_t joystick_in_use;
        int16_t result;
    };
    const Case cases[] = {
        {"at 60\ntap ESC\n", 0, 1},
        {"at 60\ntap Q\n", 0, 1},
        {"at 60\ntap SPACE\n", 0, 0},
        {"at 60\ntap X\n", 0, 0},
        {"at 60\ntap RETURN\n", 0, 0},
        // A key typed before the page loop is emptied away.
        {"at 5\ntap ESC\nat 80\ntap Z\n", 0, 0},
        // Buttons count only while the joystick is in use.
        {"controller\nat 60\njoy a\n", 1, 0},
        {"controller\nat 60\njoy b\n", 1, 0},
        {"controller\nat 60\njoy a\nat 70\njoy none\nat 90\ntap ESC\n", 0, 1},
    };
    for (const auto& c : cases) {
        start(c.script, c.joystick_in_use);
        EXPECT_EQ(title_screen(), c.result) << c.script;
        // ESC and Q leave in silence; a start plays effect 9.
        EXPECT_EQ(effects.current, c.result == 0 ? 9 : 0) << c.script;
        EXPECT_EQ(graphics_memory.shown_page, 0);
        EXPECT_EQ(graphics_memory.drawing_page, 0);
        bool blank = true;
        for (int p = 0; p < 4; p++)
            for (int i = 0; i < plane_bytes; i++) blank &= graphics_memory.planes[1][p][i] == 0;
        EXPECT_TRUE(blank) << "page 1 is left blank";
    }
}

TEST_F(TitleTest, PagesAlternateEvery120Passes) {
    start("at 1000\ntap SPACE\n");
    ASSERT_EQ(title_screen(), 0);
    // The title page first, after the fade; then each page for 240 frames.
    uint64_t loop_start = 0, to_ranking = 0, back_to_title = 0, to_ranking_again = 0;
    for (uint64_t f = 2; f < shown_pages.size(); f++) {
        if (shown_pages[f] == 1 && shown_pages[f - 1] == 0) {
            if (!to_ranking)
                to_ranking = f;
            else if (!to_ranking_again)
                to_ranking_again = f;
        }
        if (to_ranking && !back_to_title && shown_pages[f] == 0) back_to_title = f;
    }
    ASSERT_NE(to_ranking, 0u);
    EXPECT_EQ(back_to_title - to_ranking, 240u);
    EXPECT_EQ(to_ranking_again - back_to_title, 240u);
    loop_start = to_ranking - 240; // the fade took 32 frames before it
    EXPECT_GE(loop_start, 33u);
    EXPECT_LE(loop_start, 36u);
}

// Taps of the keys in order, each held 6 frames (so a pass sees it) and 14 apart
// (so a taken step, 12 frames, sees it once), then the closing line.
std::string taps(const std::vector<std::string>& keys, const std::string& end) {
    std::string s = "at 10\n";
    for (const auto& k : keys) s += "tap " + k + " 6\nwait 14\n";
    return s + end;
}

TEST_F(TitleTest, ChapterSteps) {
    const std::vector<std::string> to_40 = {"RIGHT", "RIGHT", "RIGHT", "UP", "UP", "UP",
                                            "UP",    "UP",    "UP",    "UP", "UP", "UP"};
    const std::vector<std::string> to_41 = {"RIGHT", "RIGHT", "RIGHT", "RIGHT"};
    const std::vector<std::string> to_10 = {"UP", "UP", "UP", "UP", "UP", "UP", "UP", "UP", "UP"};
    auto then = [](std::vector<std::string> keys, const char* key) {
        keys.push_back(key);
        return keys;
    };
    const std::string start_key = "tap SPACE 6\n";
    struct Case {
        std::string script;
        uint16_t joystick_in_use;
        int16_t chapter;
    };
    const Case cases[] = {
        {taps({"UP"}, start_key), 0, 2},
        {taps({"KP8"}, start_key), 0, 2},
        {taps({"DOWN"}, start_key), 0, 1},
        {taps({"KP2"}, start_key), 0, 1},
        {taps(then(to_40, "RIGHT"), start_key), 0, 50},
        {taps(then(to_41, "KP6"), start_key), 0, 41},
        {taps(then(to_10, "LEFT"), start_key), 0, 10},
        {taps({"RIGHT", "KP4"}, start_key), 0, 1},
        {taps({"KP6", "KP6", "DOWN"}, start_key), 0, 20},
        // Up and down together: the up test comes last.
        {"at 10\npress UP\npress DOWN\nwait 6\nrelease UP\nrelease DOWN\nwait 14\n" + start_key, 0,
         2},
        // SPACE and ESC together start; ESC or Q alone leave.
        {"at 10\npress ESC\npress SPACE\n", 0, 1},
        {taps({"UP"}, "tap ESC 6\n"), 0, 0},
        {taps({"UP"}, "tap Q 6\n"), 0, 0},
        // With the joystick in use RETURN, Z and X start and H, J, K, L step.
        {taps({"K", "L", "J"}, "tap RETURN 6\n"), 1, 11},
        {taps({"L", "H"}, "tap Z 6\n"), 1, 1},
        {taps({"K"}, "tap X 6\n"), 1, 2},
        {"controller\n" + taps({}, "joy up\nwait 6\njoy none\nwait 14\njoy a\n"), 1, 2},
        // Without it they do nothing; SPACE starts as always.
        {taps({"K", "L", "J", "H"}, "tap RETURN 6\ntap Z 6\ntap X 6\n" + start_key), 0, 1},
        {"controller\n" + taps({}, "joy up a\nwait 6\njoy none\nwait 14\n" + start_key), 0, 1},
    };
    for (const auto& c : cases) {
        start(c.script, c.joystick_in_use);
        EXPECT_EQ(select_chapter(), c.chapter) << c.script;
        EXPECT_EQ(music.playing, 0) << c.script;
        EXPECT_EQ(effects.current, c.chapter ? 9 : 0) << c.script;
        EXPECT_EQ(graphics_memory.shown_page, 0);
    }
}

TEST_F(TitleTest, SelectPlaysItsTuneAndPacesThePasses) {
    // Nothing held: a pass every 5 frames; a held direction: a step every 12.
    start("at 100\npress UP\nat 160\nrelease UP\nat 200\ntap ESC 6\n");
    EXPECT_EQ(select_chapter(), 0);
    EXPECT_EQ(music.current_song, 8);
    // UP held from frame 100 to 160: steps at the passes of frames 100 + 12k that
    // it covers; the page switches tell the passes apart.
    std::vector<uint64_t> switches;
    for (uint64_t f = 2; f < shown_pages.size(); f++)
        if (shown_pages[f] != shown_pages[f - 1]) switches.push_back(f);
    ASSERT_GE(switches.size(), 10u);
    std::vector<uint64_t> gaps;
    for (size_t i = 1; i < switches.size(); i++) gaps.push_back(switches[i] - switches[i - 1]);
    int twelves = 0, fives = 0;
    for (auto g : gaps) {
        EXPECT_TRUE(g == 5 || g == 12) << g;
        twelves += g == 12;
        fives += g == 5;
    }
    EXPECT_EQ(twelves, 5); // 60 frames of UP
    EXPECT_GT(fives, 20);
}

TEST_F(TitleTest, SpaceHeldFromTheTitleMustBeReleased) {
    start("at 60\npress SPACE\nat 150\nrelease SPACE\nat 200\ntap SPACE 6\n");
    ASSERT_EQ(title_screen(), 0);
    EXPECT_LT(machine_clock.vsync_count, 70u);
    EXPECT_EQ(select_chapter(), 1);
    EXPECT_GE(machine_clock.vsync_count, 200u);
}

} // namespace
