// Our zelb.bgm and zelb.efs as the game plays them: every song and effect the game
// starts is audible and lasts what its moment wants; zelbtool's rendering of a
// tuned A measures 440 Hz in an outside tool.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/output/audio_out.h"
#include "sound_fixture.h"

namespace {
struct Heard {
    double seconds;
    double rms;
};

// Audio from machine time from_ns to the present: its length and loudness.
Heard heard_since(uint64_t from_ns) {
    uint64_t to = clock_now_ns();
    std::vector<int16_t> audio(to * audio_rate / 1000000000u);
    audio_render(audio.data(), audio.size(), 0);
    size_t first = from_ns * audio_rate / 1000000000u;
    double sum = 0;
    for (size_t i = first; i < audio.size(); i++) sum += static_cast<double>(audio[i]) * audio[i];
    double n = static_cast<double>(audio.size() - first);
    return {static_cast<double>(to - from_ns) / 1e9, std::sqrt(sum / n)};
}

struct Fit {
    int16_t number;
    double shortest, longest; // seconds
};
} // namespace

TEST_F(SoundTest, our_songs_are_audible_and_fit_their_moments) {
    const Fit songs[] = {
        {1, 20, 30}, // name entry, one pass of the loop: long enough not to grate
        {2, 1, 3},   // chapter start fanfare
        {3, 1.5, 4}, // chapter clear
        {4, 0.7, 2}, // ball lost
        {5, 3, 8},   // game over
        {6, 20, 30}, // time is up, one pass of the loop
        {7, 1.5, 5}, // no-hit clear
        {8, 20, 30}, // chapter select, one pass of the loop
        {9, 4, 6},   // the opening, about five seconds
    };
    std::string path = game_dir() + "/zelb.bgm";
    for (const auto& s : songs) {
        SCOPED_TRACE(testing::Message() << "song " << s.number);
        start_headless_machine();
        sound_reset();
        ASSERT_EQ(sound_init(6144), 0);
        ASSERT_EQ(music_load(path.c_str(), 120, 0), 0);
        ASSERT_EQ(music_select(s.number), 0);
        ASSERT_EQ(music_start(), 0);
        uint64_t t0 = clock_now_ns();
        ASSERT_EQ(music_wait_end(), 0);
        Heard h = heard_since(t0);
        EXPECT_GE(h.seconds, s.shortest);
        EXPECT_LE(h.seconds, s.longest);
        EXPECT_GT(h.rms, 2000);
    }
}

TEST_F(SoundTest, our_effects_are_audible_short_and_distinct) {
    // The warning of a hostile piece (8) is the one a player must hear: it lasts
    // several times as long as the knocks of play.
    const Fit fits[] = {{1, 0.02, 0.15}, {2, 0.04, 0.1},  {3, 0.04, 0.15},
                        {4, 0.03, 0.25}, {5, 0.03, 0.25}, {6, 0.03, 0.3},
                        {7, 0.15, 0.6},  {8, 0.35, 0.8},  {9, 0.2, 0.4}};
    std::string path = game_dir() + "/zelb.efs";
    std::vector<std::vector<uint16_t>> seen;
    for (const auto& f : fits) {
        SCOPED_TRACE(testing::Message() << "effect " << f.number);
        start_headless_machine();
        sound_reset();
        ASSERT_EQ(sound_init(6144), 0);
        ASSERT_EQ(effects_load(path.c_str()), 0);
        uint64_t t0 = clock_now_ns();
        ASSERT_EQ(effect_start(f.number), 0);
        ASSERT_EQ(effect_wait_end(), 0);
        Heard h = heard_since(t0);
        EXPECT_GE(h.seconds, f.shortest);
        EXPECT_LE(h.seconds, f.longest);
        EXPECT_GT(h.rms, 2000);
        std::vector<uint16_t> values;
        for (const uint16_t* p = effects.slots[f.number - 1].values; *p; p++) values.push_back(*p);
        for (const auto& other : seen) EXPECT_NE(values, other);
        seen.push_back(values);
    }
}

TEST_F(SoundTest, zelbtool_song_of_a4_measures_440_hz_in_sox) {
    if (std::system("sox --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
    std::string dir = testing::TempDir();
    std::string song = write_temp_file("a4.bgm", "O4A1\n");
    std::string wav = dir + "/a4.wav";
    std::string tool = game_dir() + "/zelbtool";
    ASSERT_EQ(std::system((tool + " song " + song + " 1 " + wav + " > /dev/null").c_str()), 0);
    // The fundamental alone (a band around it), then sox's estimate of its frequency.
    std::string cmd = "sox " + wav + " -n trim 0.1 1.5 sinc 300-600 stat 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[256];
    double hz = 0;
    while (std::fgets(line, sizeof line, p))
        if (std::sscanf(line, "Rough frequency: %lf", &hz) == 1) break;
    pclose(p);
    EXPECT_NEAR(hz, 440, 4.4);
}

TEST_F(SoundTest, zelbtool_song_and_effect_exit_codes) {
    std::string tool = game_dir() + "/zelbtool";
    std::string bgm = game_dir() + "/zelb.bgm", efs = game_dir() + "/zelb.efs";
    std::string wav = testing::TempDir() + "/out.wav";
    std::string missing = testing::TempDir() + "/missing.bgm";
    struct Case {
        std::string args;
        int status;
    };
    const Case cases[] = {
        {"song " + bgm + " 9 " + wav, 0},   {"song " + bgm + " --list", 0},
        {"effect " + efs + " 9 " + wav, 0}, {"song " + bgm + " 10 " + wav, 1},
        {"effect " + efs + " 0 " + wav, 1}, {"song " + missing + " 1 " + wav, 1},
        {"song " + bgm + " x " + wav, 2},   {"song " + bgm, 2},
        {"effect " + efs + " 1", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        int r = std::system((tool + " " + c.args + " > /dev/null 2>&1").c_str());
        ASSERT_TRUE(WIFEXITED(r));
        EXPECT_EQ(WEXITSTATUS(r), c.status);
    }
}
