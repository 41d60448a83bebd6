// The note language as a part reads it: lengths, dots, octaves, tempo, legato, and
// the divisors of the note table on both clock families.
#include "sound_fixture.h"

struct ParseCase {
    const char* text;
    uint8_t code;
    int16_t octave;
    int16_t default_length;
    int16_t ticks;
    uint16_t tempo;
};

TEST_F(SoundTest, first_note_of_a_part) {
    const ParseCase cases[] = {
        {"C", 'C', 4, 4, 8, 120},
        {"L0C", 'C', 4, 4, 8, 120},
        {"L33C", 'C', 4, 4, 8, 120},
        {"L16C", 'C', 4, 16, 2, 120},
        {"T29C", 'C', 4, 4, 8, 120},
        {"T241C", 'C', 4, 4, 8, 120},
        {"T30C", 'C', 4, 4, 8, 30},
        {"T240C", 'C', 4, 4, 8, 240},
        {"O9C", 'C', 4, 4, 8, 120},
        {"O1C", 'C', 1, 4, 8, 120},
        {"O8C", 'C', 8, 4, 8, 120},
        {"<<<<<C", 'C', 1, 4, 8, 120},
        {">>>>>C", 'C', 8, 4, 8, 120},
        {"C1", 'C', 4, 4, 32, 120},
        {"C2", 'C', 4, 4, 16, 120},
        {"C3", 'C', 4, 4, 16, 120},
        {"C4.", 'C', 4, 4, 12, 120},
        {"C32", 'C', 4, 4, 1, 120},
        {"C32.", 'C', 4, 4, 1, 120},
        {"C33", 'C', 4, 4, 8, 120},
        {"C0", 'C', 4, 4, 8, 120},
        {"L8C.", 'C', 4, 8, 6, 120},
        {"C+", 'K', 4, 4, 8, 120},
        {"C#16", 'C', 4, 4, 8, 120}, // '#' in a file starts a comment
        {"D-", 'T', 4, 4, 8, 120},
        {"C+-", 'C' + 24, 4, 4, 8, 120},
        {"R8", 'H', 4, 4, 4, 120},
        {"XYZ Q!B", 'B', 4, 4, 8, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        sound_reset();
        ASSERT_EQ(sound_init(6144), 0);
        select_song(std::string(c.text) + "\n");
        const MusicChannel& ch = music.channels[0];
        EXPECT_EQ(ch.code, c.code);
        EXPECT_EQ(ch.octave, c.octave);
        EXPECT_EQ(ch.default_length, c.default_length);
        EXPECT_EQ(ch.ticks, c.ticks);
        EXPECT_EQ(music.tempo, c.tempo);
    }
}

TEST_F(SoundTest, o9_leaves_its_digit_to_be_ignored) {
    select_song("O9C8D\n");
    MusicChannel& ch = music.channels[0];
    EXPECT_EQ(ch.code, 'C');
    EXPECT_EQ(ch.octave, 4);
    ASSERT_EQ(channel_parse_next(ch), 1);
    EXPECT_EQ(ch.code, 'D');
    EXPECT_EQ(channel_parse_next(ch), 0);
    EXPECT_EQ(ch.code, 'D'); // the end of the text leaves the last note in place
}

TEST_F(SoundTest, legato_reads_its_digit_without_taking_it) {
    select_song("N1C N0D N1\n");
    MusicChannel& ch = music.channels[0];
    EXPECT_EQ(ch.legato, 1);
    channel_parse_next(ch);
    EXPECT_EQ(ch.legato, 0);
    EXPECT_EQ(channel_parse_next(ch), 0);
    EXPECT_EQ(ch.legato, 1);
    EXPECT_EQ(ch.code, '1'); // a part ending on the digit: a code beyond the note table
}

struct FamilyCase {
    uint16_t family;
    uint16_t tempo;
    uint16_t timer_divisor;
    uint32_t a4, a8, c1, e_sharp4;
    uint32_t tone_1000, silence;
};

TEST_F(SoundTest, divisors_of_both_clock_families) {
    const FamilyCase cases[] = {
        {0, 120, 2458, 5586, 349, 75184, 25, 2458, 1229},
        {0, 150, 1966, 5586, 349, 75184, 25, 2458, 1229},
        {1, 120, 1996, 5586 * 998 / 1229, 349 * 998 / 1229, 75184 * 998 / 1229, 25 * 998 / 1229,
         1997, 998},
        {1, 240, 998, 5586 * 998 / 1229, 349 * 998 / 1229, 75184 * 998 / 1229, 25 * 998 / 1229,
         1997, 998},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "family " << c.family << " tempo " << c.tempo);
        sound_reset();
        music.clock_family = c.family;
        ASSERT_EQ(sound_init(6144), 0);
        EXPECT_EQ(note_divisor('A', 4), c.a4);
        EXPECT_EQ(note_divisor('A', 8), c.a8);
        EXPECT_EQ(note_divisor('C', 1), c.c1); // octave 1 beyond 65535: the true pitch
        EXPECT_EQ(note_divisor('M', 4), c.e_sharp4);
        EXPECT_EQ(note_divisor('Y', 4), 0u);
        music.tempo = c.tempo;
        sound_timer_tick();
        EXPECT_EQ(music.timer_divisor, c.timer_divisor);
        EXPECT_EQ(machine_clock.timer_divisor, c.timer_divisor);
        beeper_tone(1000);
        EXPECT_EQ(beeper.divisor, c.tone_1000);
        EXPECT_EQ(beeper.gate, 1);
        beeper_silence();
        EXPECT_EQ(beeper.divisor, c.silence);
        EXPECT_EQ(beeper.gate, 0);
    }
}

TEST_F(SoundTest, silent_codes_and_low_tones_turn_the_beeper_off) {
    const char* songs[] = {"R\n", "E+\n", "O1R\n", "C+-\n"};
    for (const char* s : songs) {
        SCOPED_TRACE(s);
        select_song(s);
        channel_sound(music.channels[0]);
        EXPECT_EQ(beeper.gate, 0);
        sound_reset();
        ASSERT_EQ(sound_init(6144), 0);
    }
    beeper_tone(37); // below what the reference timer can count
    EXPECT_EQ(beeper.gate, 0);
    beeper_tone(38);
    EXPECT_EQ(beeper.gate, 1);
    EXPECT_EQ(beeper.divisor, 2458000u / 38);
}
