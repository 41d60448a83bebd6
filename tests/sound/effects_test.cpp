// Sound effects: the rules of zelb.efs, playing an effect value by value, replacing
// a running effect, and effects switched off.
#include "sound_fixture.h"

// Checks how effect text becomes slots of zero-ended 16-bit values, and how those values then
// reach the beeper as divisors. Cases load text through load_effects, start a one-based effect
// number and step it by hand with effect_tick, or through sound_timer_tick where the rate matters.
// After each step they read the shared effects and beeper state. Loading must come before
// starting, and loads add up until sound_reset, so the table test resets before each of its cases.
struct EffectFileCase {
    std::string text;
    // 0 when at least one effect was stored, 2 when none was.
    int16_t result;
    uint16_t count;
    std::vector<uint16_t> first; // values of effect 1
    std::vector<uint16_t> last;  // values of the last effect
};

namespace {
// Reads up to the ending 0, so an empty effect gives an empty list. n counts from 1: values_of(0)
// would index before the first slot.
std::vector<uint16_t> values_of(int n) {
    std::vector<uint16_t> v;
    for (const uint16_t* p = effects.slots[n - 1].values; *p; p++) v.push_back(*p);
    return v;
}
// Each number is followed by a blank, so a caller can append "0\n" as a separate value. Keep from
// above 0, since a 0 would end the effect early.
std::string numbers(int n, int from) {
    std::string s;
    for (int i = 0; i < n; i++) s += std::to_string(from + i) + " ";
    return s;
}
std::vector<uint16_t> run(int n, int from) {
    std::vector<uint16_t> v;
    for (int i = 0; i < n; i++) v.push_back(static_cast<uint16_t>(from + i));
    return v;
}
} // namespace

TEST_F(SoundTest, effect_file_rules) {
    std::string seventeen;
    for (int i = 1; i <= 17; i++) seventeen += std::to_string(i * 100) + " 0\n";
    // The less obvious rows: 70000 keeps its low 16 bits, 70000 - 65536 = 4464. 300 values
    // overflow one effect of 256, so 257 to 300 go on in a second. An unfinished tail is dropped,
    // yet the result stays 0 if an earlier effect was complete. Byte 0x1a ends the reading; its
    // literal is split because the hex escape would otherwise take in the digits of 880.
    const EffectFileCase cases[] = {
        {"440 880 0\n", 0, 1, {440, 880}, {440, 880}},
        {"; 123 456\n440 0\n", 0, 1, {440}, {440}},    // digits in a comment are not read
        {"440;7 0\n0\n", 0, 1, {440}, {440}},          // ';' right after a value
        {"440,880x0\n", 0, 1, {440, 880}, {440, 880}}, // any other character separates
        {"440\r\n0\r\n", 0, 1, {440}, {440}},
        {"440 0 0\n", 0, 2, {440}, {}},      // two zeros: an empty effect
        {"70000 0\n", 0, 1, {4464}, {4464}}, // 16 bits kept
        {numbers(300, 1) + "0\n", 0, 2, run(256, 1), run(44, 257)},
        {"440 0", 2, 0, {}, {}}, // the final 0 needs a line end
        {"440 0\n880 0", 0, 1, {440}, {440}},
        {"440 0\n\x1a"
         "880 0\n",
         0,
         1,
         {440},
         {440}},
        {"", 2, 0, {}, {}},
        {seventeen, 0, 16, {100}, {1600}}, // reading stops at the 16th
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        sound_reset();
        ASSERT_EQ(sound_init(6144), 0);
        EXPECT_EQ(load_effects(c.text), c.result);
        ASSERT_EQ(effects.effect_count, c.count);
        // With nothing loaded there is no last effect, and values_of(0) would read out of bounds.
        if (c.count == 0) continue;
        EXPECT_EQ(values_of(1), c.first);
        EXPECT_EQ(values_of(c.count), c.last);
    }
    // A file that cannot be opened gives 1, apart from the 2 for a file without a complete effect.
    EXPECT_EQ(effects_load((testing::TempDir() + "/no such file.efs").c_str()), 1);
}

TEST_F(SoundTest, a_second_file_fills_the_slots_after_the_first) {
    ASSERT_EQ(load_effects("440 0\n"), 0);
    ASSERT_EQ(load_effects("880 0\n990 0\n"), 0);
    EXPECT_EQ(effects.effect_count, 3);
    EXPECT_EQ(values_of(3), std::vector<uint16_t>{990});
    std::string sixteen;
    // 13 more effects on top of the 3 loaded above fill all 16 slots.
    for (int i = 0; i < 13; i++) sixteen += "100 0\n";
    ASSERT_EQ(load_effects(sixteen), 0);
    EXPECT_EQ(load_effects("200 0\n"), 2); // every slot taken
    EXPECT_EQ(effects.effect_count, 16);
}

TEST_F(SoundTest, an_effect_plays_its_values_then_ends) {
    ASSERT_EQ(load_effects("440 880 0\n"), 0);
    ASSERT_EQ(effect_start(1), 0);
    EXPECT_EQ(beeper.gate, 0); // silenced first; the first value comes at the next step
    effect_tick();
    // The divisor is cut to a whole number: 2458000 / 440 gives 5586, and 880 below gives 2793.
    EXPECT_EQ(beeper.divisor, 2458000u / 440);
    EXPECT_EQ(beeper.gate, 1);
    effect_tick();
    EXPECT_EQ(beeper.divisor, 2458000u / 880);
    EXPECT_EQ(effects.playing, 1);
    // The third step meets the ending 0: it plays nothing and closes the gate.
    effect_tick();
    EXPECT_EQ(effects.playing, 0);
    EXPECT_EQ(beeper.gate, 0);
    // 6 is the answer when no effect is running, for waiting and stopping alike.
    EXPECT_EQ(effect_wait_end(), 6);
    EXPECT_EQ(effect_stop(), 6);
}

TEST_F(SoundTest, an_effect_ending_under_music_leaves_the_beeper_to_it) {
    ASSERT_EQ(load_effects("440 0\n"), 0);
    select_song("C1\n");
    ASSERT_EQ(music_start(), 0);
    ASSERT_EQ(effect_start(1), 0);
    effect_tick();
    effect_tick();
    EXPECT_EQ(effects.playing, 0);
    // With music running, the end of the effect must not close the gate, or the current note would
    // be cut off.
    EXPECT_EQ(beeper.gate, 1);
    EXPECT_EQ(beeper.divisor, 2458000u / 440); // until the next music turn
    music_tick();
    EXPECT_EQ(beeper.divisor, divisor_of('C', 4));
}

TEST_F(SoundTest, starting_effect_3_replaces_effect_1) {
    ASSERT_EQ(load_effects("1000 1000 1000 0\n2000 0\n3000 3100 0\n"), 0);
    ASSERT_EQ(effect_start(1), 0);
    effect_tick();
    EXPECT_EQ(beeper.divisor, 2458000u / 1000);
    ASSERT_EQ(effect_start(3), 0);
    EXPECT_EQ(beeper.gate, 0);
    EXPECT_EQ(effects.current, 3);
    effect_tick();
    EXPECT_EQ(beeper.divisor, 2458000u / 3000);
    effect_tick();
    EXPECT_EQ(beeper.divisor, 2458000u / 3100);
    effect_tick();
    EXPECT_EQ(effects.playing, 0);
    ASSERT_EQ(effect_start(1), 0); // played from its first value again
    effect_tick();
    EXPECT_EQ(beeper.divisor, 2458000u / 1000);
}

TEST_F(SoundTest, effect_numbers_out_of_range) {
    ASSERT_EQ(load_effects("440 0\n880 0\n"), 0);
    EXPECT_EQ(effect_start(0), 5);
    // Two effects are loaded, so 3 is the first number past the end.
    EXPECT_EQ(effect_start(3), 5);
    EXPECT_EQ(effects.playing, 0);
}

TEST_F(SoundTest, disabled_effects_do_nothing) {
    ASSERT_EQ(load_effects("440 0\n"), 0);
    ASSERT_EQ(effect_start(1), 0);
    sound_enable(1); // music only: the running effect stops
    EXPECT_EQ(effects.playing, 0);
    EXPECT_EQ(effects.current, 0);
    // Starting while switched off still returns 0, so 0 does not prove that an effect is running;
    // the wait below returns 6.
    EXPECT_EQ(effect_start(1), 0);
    EXPECT_EQ(effects.playing, 0);
    EXPECT_EQ(effect_wait_end(), 6);
    sound_enable(3);
    EXPECT_EQ(effect_start(1), 0);
    EXPECT_EQ(effect_wait_end(), 0);
}

TEST_F(SoundTest, effects_step_on_ticks_4_8_12_16_of_20) {
    // 40 values outlast the four steps expected here, so the effect cannot end during the count.
    ASSERT_EQ(load_effects(numbers(40, 100) + "0\n"), 0);
    // Fixes the phase of the 20-tick cycle; from another count the steps would fall on other
    // ticks.
    music.timer_count = 0;
    ASSERT_EQ(effect_start(1), 0);
    std::vector<int> stepped;
    for (int tick = 1; tick <= 20; tick++) {
        uint16_t before = effects.slots[0].pos;
        sound_timer_tick();
        // A moved read position marks a step. Tick 20 brings none, though it is a multiple of 4.
        if (effects.slots[0].pos != before) stepped.push_back(tick);
    }
    EXPECT_EQ(stepped, (std::vector<int>{4, 8, 12, 16}));
}
