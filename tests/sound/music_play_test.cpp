// Playing songs: the three parts' turns at the beeper, the end of a pass, repeat,
// music_wait_end and the shared tempo.
#include "sound_fixture.h"

namespace {
// Runs n music steps straight (the timer's every 20th tick) and gives the divisor
// sounding after each, 0 while the beeper is off.
std::vector<uint32_t> steps(int n) {
    std::vector<uint32_t> heard;
    for (int i = 0; i < n; i++) {
        music_tick();
        heard.push_back(beeper.gate ? beeper.divisor : 0);
    }
    return heard;
}
} // namespace

TEST_F(SoundTest, three_sounding_parts_take_the_beeper_in_turn) {
    select_song("C2,E2,G2\n");
    ASSERT_EQ(music_start(), 0);
    uint32_t c = divisor_of('C', 4), e = divisor_of('E', 4), g = divisor_of('G', 4);
    EXPECT_EQ(steps(6), (std::vector<uint32_t>{c, e, g, c, e, g}));
}

struct TurnCase {
    const char* song;
    std::vector<std::pair<uint8_t, int16_t>> heard; // note and octave per step; 'H' silence
};

TEST_F(SoundTest, turn_rule) {
    const TurnCase cases[] = {
        // Part 0 in its gap (last turn of C8) lets part 1 take the beeper.
        {"C8D8,E2\n",
         {{'C', 4},
          {'E', 4},
          {'E', 4},
          {'C', 4},
          {'E', 4},
          {'E', 4},
          {'C', 4},
          {'E', 4},
          {'E', 4},
          {'E', 4},
          {'E', 4},
          {'E', 4},
          {'D', 4}}},
        // Legato and 32nd notes have no gap.
        {"N1C8D8,E2\n",
         {{'C', 4},
          {'E', 4},
          {'E', 4},
          {'C', 4},
          {'E', 4},
          {'E', 4},
          {'C', 4},
          {'E', 4},
          {'E', 4},
          {'C', 4}}},
        // Parts 0 and 1 resting: turns 0 and 1 hand the beeper to part 2.
        {"R2,R2,G2\n", {{'G', 4}, {'G', 4}, {'G', 4}, {'G', 4}, {'G', 4}}},
        // Part 1 on its last turn: turn 0 sounds part 0's rest; once part 1's text has
        // ended its note comes back in its turns.
        {"R2,E8\n",
         {{'E', 4},
          {'E', 4},
          {'E', 4},
          {'E', 4},
          {'E', 4},
          {'E', 4},
          {'E', 4},
          {'E', 4},
          {'E', 4},
          {'H', 4},
          {'H', 4},
          {'H', 4},
          {'H', 4},
          {'E', 4}}},
        // Part 1 resting, part 0 sounding: turn 1 keeps part 0's tone.
        {"C2,R2,G2\n", {{'C', 4}, {'C', 4}, {'G', 4}, {'C', 4}, {'C', 4}, {'G', 4}}},
        // Part 0 resting: turn 0 takes part 1's note when it is not on its last turn.
        {"R2,E2,G2\n", {{'E', 4}, {'E', 4}, {'G', 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.song);
        sound_reset();
        ASSERT_EQ(sound_init(6144), 0);
        select_song(c.song);
        ASSERT_EQ(music_start(), 0);
        std::vector<uint32_t> want;
        for (auto [code, octave] : c.heard)
            want.push_back(code == 'H' ? 0 : divisor_of(code, octave));
        EXPECT_EQ(steps(static_cast<int>(want.size())), want);
    }
}

TEST_F(SoundTest, a_shorter_part_keeps_its_last_note_until_the_pass_ends) {
    select_song("C2,E4,G2\n");
    ASSERT_EQ(music_start(), 0);
    music_repeat_off();
    std::vector<uint32_t> heard = steps(47);
    for (int turn = 8; turn < 16; turn++)
        EXPECT_EQ(heard[turn * 3 + 1], divisor_of('E', 4)) << turn;
    EXPECT_EQ(music.playing, 1);
    music_tick(); // part 2's 16th turn ends the pass
    EXPECT_EQ(music.playing, 0);
    EXPECT_EQ(beeper.gate, 0);
}

TEST_F(SoundTest, a_looping_song_starts_again_with_the_tempo_it_reached) {
    select_song("C8T200\n");
    ASSERT_EQ(music_start(), 0);
    EXPECT_EQ(music.tempo, 120);
    steps(12); // one pass: part 0's four turns, the empty parts' eight
    steps(12);
    EXPECT_EQ(music.playing, 1);
    EXPECT_EQ(music.tempo, 200);
    EXPECT_EQ(music.channels[0].code, 'C');
}

TEST_F(SoundTest, the_empty_song_after_a_final_star_lasts_24_steps) {
    ASSERT_EQ(load_songs("C*\n"), 0);
    ASSERT_EQ(music.song_count, 2);
    ASSERT_EQ(music_select(2), 0);
    ASSERT_EQ(music_start(), 0);
    music_repeat_off();
    EXPECT_EQ(steps(23), std::vector<uint32_t>(23, 0));
    EXPECT_EQ(music.playing, 1);
    steps(1);
    EXPECT_EQ(music.playing, 0);
}

TEST_F(SoundTest, wait_end_on_a_looping_song_returns_at_the_end_of_the_pass) {
    select_song("C8\n");
    EXPECT_EQ(music_wait_end(), 6);
    ASSERT_EQ(music_start(), 0);
    uint64_t start = clock_now_ns();
    EXPECT_EQ(music_wait_end(), 0);
    uint64_t took = clock_now_ns() - start;
    // Eight turns of the empty parts, three steps each, 20 ms a step at tempo 120.
    EXPECT_GE(took, 24 * 20000000ull - 20000000ull);
    EXPECT_LE(took, 24 * 20000000ull + 1000000ull);
    EXPECT_EQ(music.playing, 0);
    EXPECT_EQ(music.repeat, 1);
    clock_advance(200000000);
    EXPECT_EQ(music.playing, 0); // it did not start again
}

TEST_F(SoundTest, t150_in_part_2_sets_the_pace_of_everything) {
    ASSERT_EQ(load_effects("440 440 440 440 440 440 440 440 440 440 440 440 440 440 440 440 0\n"),
              0);
    struct Case {
        const char* song;
        uint64_t pass_ms;   // the song's pass: 32 turns of each part, 96 steps
        uint64_t effect_ms; // 16 values: four cycles of 20 ticks and the step to the first
    };
    const Case cases[] = {{"C1,E1,G1\n", 1920, 84}, {"C1,E1,T150G1\n", 1536, 67}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.song);
        select_song(c.song);
        ASSERT_EQ(music_start(), 0);
        music_repeat_off();
        clock_advance(25000000); // the new tempo takes effect from the next tick
        uint64_t t0 = clock_now_ns();
        ASSERT_EQ(effect_start(1), 0);
        ASSERT_EQ(effect_wait_end(), 0);
        EXPECT_NEAR(static_cast<double>(clock_now_ns() - t0) / 1e6, c.effect_ms, 5);
        ASSERT_EQ(music_wait_end(), 0);
        EXPECT_NEAR(static_cast<double>(clock_now_ns()) / 1e6, c.pass_ms, 25);
        sound_reset();
        start_headless_machine();
        ASSERT_EQ(sound_init(6144), 0);
        ASSERT_EQ(
            load_effects("440 440 440 440 440 440 440 440 440 440 440 440 440 440 440 440 0\n"), 0);
    }
}

TEST_F(SoundTest, results_of_select_start_and_stop) {
    EXPECT_EQ(music_start(), 5); // no song yet
    ASSERT_EQ(load_songs("C*D\n"), 0);
    EXPECT_EQ(music_select(0), 5);
    EXPECT_EQ(music_select(3), 5);
    EXPECT_EQ(music_stop(), 6);
    EXPECT_EQ(music_select(2), 0);
    EXPECT_EQ(music_start(), 0);
    EXPECT_EQ(music.current_song, 2);
    EXPECT_EQ(music_stop(), 0);
    EXPECT_EQ(beeper.gate, 0);
    sound_enable(2); // music off
    EXPECT_EQ(music.current_song, 0);
    EXPECT_EQ(music_start(), 5);
    EXPECT_EQ(music_select(1), 0);
    EXPECT_EQ(music_start(), 0);
    EXPECT_EQ(music.playing, 0); // disabled: selected but silent
}

TEST_F(SoundTest, a_part_ending_on_a_command_sounds_its_letter_as_a_code) {
    // After C8 the part reads the command and then its end: the command's letter
    // stays in code and sounds in the part's turns, as the note of that code.
    const struct {
        const char* song;
        uint32_t heard; // in the part's fifth turn
    } cases[] = {
        {"C8L8\n", 7902},   // 'L' is D sharp: 31608 / 4
        {"C8O5\n", 2957},   // 'O' is G sharp in the octave just set: 23656 / 8
        {"C8T150\n", 8872}, // 'T' is D flat: 35488 / 4
        {"C8<\n", 0},       // below the table: silence
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.song);
        sound_reset();
        ASSERT_EQ(sound_init(6144), 0);
        select_song(c.song);
        ASSERT_EQ(music_start(), 0);
        std::vector<uint32_t> heard = steps(13);
        EXPECT_EQ(heard[9], 9398u); // the last turn of C8: nobody else wants the beeper
        EXPECT_EQ(heard[12], c.heard);
    }
}

TEST_F(SoundTest, sound_life_cycle) {
    EXPECT_EQ(machine_clock.timer_divisor, 2458u); // the timer runs at 1000 Hz
    EXPECT_EQ(beeper.divisor, 1229u);              // the beeper rests at about 2 kHz
    EXPECT_EQ(sound_init(100), 0);                 // a second call does nothing
    EXPECT_EQ(music.buffer_size, 6144);

    sound_reset();
    ASSERT_EQ(sound_init(0), 0); // below 1: 4096 bytes a part
    EXPECT_EQ(music.buffer_size, 4096);
    EXPECT_EQ(load_songs(std::string(4095, 'C')), 0);
    EXPECT_EQ(load_songs(std::string(4096, 'C')), 3);

    sound_reset();
    ASSERT_EQ(sound_init(6144), 0);
    ASSERT_EQ(load_songs("C1\n"), 0);
    ASSERT_EQ(load_effects("440 440 440 0\n"), 0);
    ASSERT_EQ(music_select(1), 0);
    ASSERT_EQ(music_start(), 0);
    ASSERT_EQ(effect_start(1), 0);
    clock_advance(30000000);
    EXPECT_EQ(beeper.gate, 1);
    sound_shutdown();
    EXPECT_EQ(music.playing, 0);
    EXPECT_EQ(effects.playing, 0);
    EXPECT_EQ(beeper.gate, 0);
    EXPECT_EQ(machine_clock.timer_divisor, 0u); // the timer is removed
    EXPECT_EQ(music.parts[0], nullptr);
    EXPECT_EQ(effects.slots[0].values, nullptr);
}

TEST_F(SoundTest, sound_enable_0_stops_music_and_effects) {
    ASSERT_EQ(load_songs("C1\n"), 0);
    ASSERT_EQ(load_effects("440 440 440 0\n"), 0);
    ASSERT_EQ(music_select(1), 0);
    ASSERT_EQ(music_start(), 0);
    ASSERT_EQ(effect_start(1), 0);
    sound_enable(0);
    EXPECT_EQ(music.playing, 0);
    EXPECT_EQ(music.current_song, 0);
    EXPECT_EQ(effects.playing, 0);
    EXPECT_EQ(effects.current, 0);
    EXPECT_EQ(beeper.gate, 0);
    EXPECT_EQ(music_stop(), 6);
    EXPECT_EQ(effect_stop(), 6);
}
