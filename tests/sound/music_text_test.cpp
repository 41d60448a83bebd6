// The note language as a part reads it: lengths, dots, octaves, tempo, legato, and
// the divisors of the note table on both clock families.
#include "sound_fixture.h"

// One text for part 0 and the state its channel must hold once the song is selected. Selecting
// already reads up to the first note, so no music_start is needed before the fields are checked.
struct ParseCase {
    const char* text;
    uint8_t code;
    int16_t octave;
    int16_t default_length;
    // In turns of the part, not in timer ticks: a whole note is 32, so the default length 4 gives
    // 8.
    int16_t ticks;
    uint16_t tempo;
};

TEST_F(SoundTest, first_note_of_a_part) {
    // Numbers out of range change nothing: L0 and L33 keep length 4, T29 and T241 keep tempo 120,
    // while '<' and '>' stop at octaves 1 and 8. A sharp adds 8 to the letter's code and a flat
    // adds 16, so C+ is 'K', D- is 'T' and both signs together add 24. A rest is stored as 'H'.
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
        // Tempo, octave and length are state that a text can change, so each case starts from a
        // new reset and init.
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
    // The first note was taken by select_song, so this call reads the second. The result is 1 when
    // a note was read and 0 at the end of the text.
    ASSERT_EQ(channel_parse_next(ch), 1);
    EXPECT_EQ(ch.code, 'D');
    EXPECT_EQ(channel_parse_next(ch), 0);
    EXPECT_EQ(ch.code, 'D'); // the end of the text leaves the last note in place
}

TEST_F(SoundTest, legato_reads_its_digit_without_taking_it) {
    select_song("N1C N0D N1\n");
    MusicChannel& ch = music.channels[0];
    EXPECT_EQ(ch.legato, 1);
    // Skips the '1' left over from N1, then reads N0 and stops at D.
    channel_parse_next(ch);
    EXPECT_EQ(ch.legato, 0);
    EXPECT_EQ(channel_parse_next(ch), 0);
    EXPECT_EQ(ch.legato, 1);
    EXPECT_EQ(ch.code, '1'); // a part ending on the digit: a code beyond the note table
}

// The divisors expected for one clock family at one tempo.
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
        // The 1.9968 MHz family scales the note divisors by 998 / 1229.
        {1, 120, 1996, 4536, 283, 61052, 20, 1997, 998},
        {1, 240, 998, 4536, 283, 61052, 20, 1997, 998},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "family " << c.family << " tempo " << c.tempo);
        sound_reset();
        // Set between the reset and the init, so that the family is in place when sound_init runs.
        music.clock_family = c.family;
        ASSERT_EQ(sound_init(6144), 0);
        EXPECT_EQ(note_divisor('A', 4), c.a4);
        EXPECT_EQ(note_divisor('A', 8), c.a8);
        EXPECT_EQ(note_divisor('C', 1), c.c1); // octave 1 beyond 65535: the true pitch
        EXPECT_EQ(note_divisor('M', 4), c.e_sharp4);
        // 'Y' gives 0, unlike a silent code such as 'M', whose divisor is small but not zero.
        EXPECT_EQ(note_divisor('Y', 4), 0u);
        music.tempo = c.tempo;
        // A changed tempo reaches the timer only through a tick, which scales the divisor: 2458 *
        // 120 / 150 = 1966.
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
    // A rest ('H'), E sharp ('M'), a rest in octave 1, where the divisor is doubled, and 'C' + 24,
    // a code above 'W'.
    const char* songs[] = {"R\n", "E+\n", "O1R\n", "C+-\n"};
    for (const char* s : songs) {
        SCOPED_TRACE(s);
        select_song(s);
        channel_sound(music.channels[0]);
        EXPECT_EQ(beeper.gate, 0);
        sound_reset();
        ASSERT_EQ(sound_init(6144), 0);
    }
    // 2458000 / 37 = 66432 does not fit in 16 bits; 2458000 / 38 = 64684 does.
    beeper_tone(37); // below what the reference timer can count
    EXPECT_EQ(beeper.gate, 0);
    beeper_tone(38);
    EXPECT_EQ(beeper.gate, 1);
    EXPECT_EQ(beeper.divisor, 2458000u / 38);
}

TEST_F(SoundTest, note_table_in_octave_4) {
    // Pitch in octave 4 at 2.4576 MHz of every code from 'A' to 'W'; 0 for silence.
    const struct {
        uint8_t code;
        double hz;
    } notes[] = {
        {'A', 440.0}, {'B', 493.9}, {'C', 261.5}, {'D', 293.5}, {'E', 329.5}, {'F', 349.0},
        {'G', 392.0}, {'H', 0},     {'I', 466.0}, {'J', 0},     {'K', 277.0}, {'L', 311.0},
        {'M', 0},     {'N', 370.0}, {'O', 415.6}, {'P', 0},     {'Q', 415.6}, {'R', 466.0},
        {'S', 0},     {'T', 277.0}, {'U', 311.0}, {'V', 0},     {'W', 370.0},
    };
    for (const auto& n : notes) {
        SCOPED_TRACE(n.code);
        // No song is loaded: the code and the octave are all that is set here for channel_sound.
        MusicChannel ch;
        ch.code = n.code;
        ch.octave = 4;
        channel_sound(ch);
        if (n.hz == 0) {
            EXPECT_EQ(beeper.gate, 0);
            // The divisor of a silent code is not 0, so a caller cannot tell silence by testing
            // for zero.
            EXPECT_EQ(note_divisor(n.code, 4), 25u); // 100 / 4: far above hearing
        } else {
            EXPECT_EQ(beeper.gate, 1);
            // For 'A' the divisor is 5586, and 2457600 / 5586 = 439.96.
            EXPECT_NEAR(2457600.0 / beeper.divisor, n.hz, 0.05);
        }
    }
}

TEST_F(SoundTest, octave_factor) {
    // 'A' (22344 in octave 2) and 'B' (19904) through the octaves: octave 1 doubles,
    // 2 to 8 divide by 1 to 64 and drop the remainder.
    const uint32_t a[8] = {44688, 22344, 11172, 5586, 2793, 1396, 698, 349};
    const uint32_t b[8] = {39808, 19904, 9952, 4976, 2488, 1244, 622, 311};
    for (int16_t octave = 1; octave <= 8; octave++) {
        SCOPED_TRACE(octave);
        // Octave 6 shows the dropped remainder: 22344 / 16 = 1396.5 gives 1396.
        EXPECT_EQ(note_divisor('A', octave), a[octave - 1]);
        EXPECT_EQ(note_divisor('B', octave), b[octave - 1]);
    }
}

TEST_F(SoundTest, lengths_in_turns) {
    for (int16_t length = 1; length <= 32; length++) {
        SCOPED_TRACE(length);
        // A length between two powers of two counts as the lower one: 5 lasts as long as 4, which
        // is 8 turns.
        int16_t want = length == 1   ? 32
                       : length < 4  ? 16
                       : length < 8  ? 8
                       : length < 16 ? 4
                       : length < 32 ? 2
                                     : 1;
        // A dot adds half, rounded down, so a single turn stays 1 and 2 becomes 3.
        int16_t dotted = want == 1 ? 1 : static_cast<int16_t>(want + want / 2);
        EXPECT_EQ(length_ticks(length, false), want);
        EXPECT_EQ(length_ticks(length, true), dotted);
        // For length 5 the text is "C5 L5R.": the note takes its own number, the rest takes the
        // default set by L and adds the dot.
        select_song("C" + std::to_string(length) + " L" + std::to_string(length) + "R.\n");
        EXPECT_EQ(music.channels[0].ticks, want);
        // The length is kept as written, 5 and not 4; only the turns are rounded.
        EXPECT_EQ(music.channels[0].note_length, length);
        channel_parse_next(music.channels[0]);
        EXPECT_EQ(music.channels[0].ticks, dotted);
        sound_reset();
        ASSERT_EQ(sound_init(6144), 0);
    }
}
