// The opening: its length in frames, the keys it ignores until its closing wait,
// the state it leaves behind, and the emblems' bounds and final colours.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/user_chars.h"
#include "hardware/text_memory.h"
#include "machine/frame_counter.h"
#include "plane_dots.h"
#include "play/game_reset.h"
#include "screens/canvas.h"
#include "screens/emblems.h"
#include "screens/opening.h"
#include "sound/music.h"
#include "sound/sound_system.h"

namespace {

// White fade 16 x 2, zoom 59 x 2, the last frame 2, green fade 61.
constexpr uint64_t animation_frames = 32 + 118 + 2 + 61;

// What the text screen shows at row 17, column 28 at one chosen frame.
struct TextWatch {
    uint64_t frame = 0;
    uint16_t cell = 0;
    uint8_t attr = 0;
};
TextWatch watch;
bool watch_text(const ShownPicture&) {
    if (machine_clock.vsync_count != watch.frame) return true;
    watch.cell = text_memory.chars[17 * text_columns + 28];
    watch.attr = text_memory.attrs[17 * text_columns + 28];
    return true;
}

class OpeningTest : public ::testing::Test {
  protected:
    void start(const std::string& script = "") {
        HostOptions o;
        o.headless = true;
        o.start_time = "2026-01-01T12:00:00";
        if (!script.empty()) o.input_file = write_temp_file("opening.txt", script);
        HostBackend backend = headless_backend();
        backend.show = watch_text;
        std::string error;
        ASSERT_TRUE(machine_power_on(o, backend, "zelb", error)) << error;
        game_reset();
        ASSERT_EQ(sound_init(6144), 0);
        frame_hooks_install();
        graphics_on();
        run_to_frame(1);
        start_frame = machine_clock.vsync_count;
    }
    void TearDown() override { sound_reset(); }
    uint64_t frames() const { return machine_clock.vsync_count - start_frame; }
    uint64_t start_frame = 0;
};

bool page_blank(int page) {
    for (int p = 0; p < 4; p++)
        for (int i = 0; i < plane_bytes; i++)
            if (graphics_memory.planes[page][p][i]) return false;
    return true;
}

TEST_F(OpeningTest, AnimationLengthAndFinalPicture) {
    start("at 20\ntap X\nat 120\ntap ESC\n");
    opening_animation();
    EXPECT_EQ(frames(), animation_frames);
    // The keys typed meanwhile are still in the buffer: the animation reads none.
    ASSERT_TRUE(key_waiting());
    EXPECT_EQ(read_key(), key::x);
    EXPECT_EQ(read_key(), key::esc);
    EXPECT_TRUE(graphics_memory.line_doubled);
    EXPECT_TRUE(graphics_memory.analog_mode);
    // The last zoom frame is shown, with the final emblem over it, now green.
    int shown = graphics_memory.shown_page;
    const uint8_t green[3] = {0, 12, 0};
    EXPECT_EQ(std::memcmp(graphics_memory.analog_palette[2], green, 3), 0);
    const uint8_t white[3] = {15, 15, 15};
    EXPECT_EQ(std::memcmp(graphics_memory.analog_palette[0], white, 3), 0);
    // The ball's centre is orange (plane 0, on the final emblem or not); a dot of the
    // G's top bar is colour 2; nothing lies below the canvas.
    EXPECT_TRUE(plane_dot(shown, 0, canvas_centre_x, canvas_centre_y - 8));
    EXPECT_EQ(page_pixel(shown, canvas_centre_x, canvas_centre_y - 55), 2);
    EXPECT_EQ(page_pixel(shown, 5, 150), 0);
    for (int p = 0; p < 4; p++)
        for (int i = canvas_plane_bytes; i < plane_bytes; i++)
            ASSERT_EQ(graphics_memory.planes[shown][p][i], 0) << "plane " << p << " byte " << i;
    EXPECT_EQ(page_pixel(shown, canvas_centre_x + 24, canvas_centre_y - 8), 0); // the shine
}

TEST_F(OpeningTest, WholeOpeningLengthKeysAndEndState) {
    struct Case {
        const char* script;
        uint64_t frames; // from the start; 0: the music's end plus 100
    };
    // Without songs the music ends at once: the animation, then the closing wait.
    const Case cases[] = {
        {"", animation_frames + 100},
        // Keys during the animation are not read, and the closing wait empties them.
        {"at 5\ntap ESC\nat 60\ntap SPACE\nat 200\ntap Q\n", animation_frames + 100},
        // A key pressed during the closing wait ends it.
        {"at 260\ntap RETURN\n", 260 - 1},
    };
    for (const auto& c : cases) {
        start(c.script);
        text_memory.chars[0] = 'A';
        watch = TextWatch{start_frame + animation_frames + 10};
        play_opening();
        EXPECT_EQ(frames(), c.frames) << c.script;
        // "- PRESENTS -" in user-defined characters, blue, during the closing wait.
        EXPECT_EQ(watch.cell, 0x2D56) << c.script;
        EXPECT_EQ(watch.attr, 0x21) << c.script;
        EXPECT_TRUE(page_blank(0));
        EXPECT_TRUE(page_blank(1));
        EXPECT_FALSE(graphics_memory.line_doubled);
        for (const auto& e : graphics_memory.analog_palette)
            EXPECT_TRUE(e[0] == 0 && e[1] == 0 && e[2] == 0);
        EXPECT_EQ(text_memory.chars[0], ' ');
        EXPECT_EQ(text_memory.chars[17 * text_columns + 28], ' ');
    }
}

TEST_F(OpeningTest, PlaysItsSongOnceAndWaitsForIt) {
    start();
    ASSERT_EQ(music_load(game_file("zelb.bgm").c_str(), 120, 0), 0);
    ASSERT_EQ(load_user_chars(game_file("zelb.fnt").c_str()), 0);
    play_opening();
    EXPECT_EQ(music.current_song, 9);
    EXPECT_EQ(music.playing, 0);
    EXPECT_GT(frames(), animation_frames + 100); // the tune outlasts the animation
}

TEST(Emblems, StayWithinTheirRanges) {
    auto shrinking_ok = [](int16_t v) { return v % 2048 == 0 && v >= -24576 && v <= 16384; };
    for (const auto& b : shrinking_boxes)
        for (int16_t v : {b.x1, b.x2, b.y1, b.y2}) EXPECT_TRUE(shrinking_ok(v)) << v;
    for (const auto& t : shrinking_trapezoids)
        for (int16_t v : {t.xa1, t.xa2, t.xb1, t.xb2, t.ya, t.yb})
            EXPECT_TRUE(shrinking_ok(v)) << v;
    for (const auto& b : final_boxes) {
        for (int16_t x : {b.x1, b.x2}) EXPECT_TRUE(x >= -288 && x <= 293) << x;
        for (int16_t y : {b.y1, b.y2}) EXPECT_TRUE(y >= -80 && y <= 85) << y;
    }
    for (const auto& t : final_trapezoids) {
        for (int16_t x : {t.xa1, t.xa2, t.xb1, t.xb2}) EXPECT_TRUE(x >= -288 && x <= 293) << x;
        for (int16_t y : {t.ya, t.yb}) EXPECT_TRUE(y >= -80 && y <= 85) << y;
    }
    // The zoom's scaling: v / z truncated, less v / 128 taken down.
    EXPECT_EQ(emblem_scale(16384, 64), 128);
    EXPECT_EQ(emblem_scale(-24576, 64), -192);
    EXPECT_EQ(emblem_scale(-2048, 6), -341 + 16);
    EXPECT_EQ(emblem_scale(-100, 7), -14 + 1);
}

} // namespace

namespace {
// The tool's sheets of the opening and of the title screens come out whole.
TEST(ScreenSheets, ToolDrawsThem) {
    const std::string tool = game_dir() + "/zelbtool";
    for (const char* command : {"opening", "title"}) {
        std::string png = testing::TempDir() + command + "_sheet.png";
        std::remove(png.c_str());
        std::string cmd = tool + " " + command + " " + png + " " + game_dir() + " > /dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << command;
        std::string bytes = read_whole_file(png);
        EXPECT_GT(bytes.size(), 1000u) << command;
        EXPECT_EQ(bytes.substr(1, 3), "PNG") << command;
    }
    EXPECT_NE(std::system((tool + " opening 2> /dev/null").c_str()), 0);
}
} // namespace
