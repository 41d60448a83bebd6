// Keys and joystick as the game reads them: the key-state table, the key buffer,
// the input record and the sound board's joystick probe.
#include <gtest/gtest.h>

#include <fstream>

#include "hardware/clock.h"
#include "hardware/keyboard.h"
#include "hardware/sound_board.h"
#include "machine/keys.h"
#include "test_machine.h"

namespace {

// Drives keys and joystick from the hardware side and checks what the game's reading calls give
// back. Keys go down directly through keyboard_key_down or come from a script file that the
// machine plays by frame, so scripted tests let time pass before they look. run_frames does that
// by advancing to the time of the nth sync from the current one. The held-key state and the key
// buffer are checked apart, since a key can be held with no entry waiting.
void run_frames(uint64_t n) {
    clock_advance(vsync_time_ns(machine_clock.vsync_count + n) - clock_now_ns());
}

struct Directions {
    bool up, down, left, right, a, b;
};

TEST(ReadInput, KeyboardSources) {
    // One key may set two directions, as KP7 gives up and left. KP5 and Q are there to show that
    // other keys set nothing.
    const std::pair<uint8_t, Directions> cases[] = {
        {key::k, {1, 0, 0, 0, 0, 0}},     {key::up, {1, 0, 0, 0, 0, 0}},
        {key::kp8, {1, 0, 0, 0, 0, 0}},   {key::kp7, {1, 0, 1, 0, 0, 0}},
        {key::kp9, {1, 0, 0, 1, 0, 0}},   {key::j, {0, 1, 0, 0, 0, 0}},
        {key::down, {0, 1, 0, 0, 0, 0}},  {key::kp2, {0, 1, 0, 0, 0, 0}},
        {key::kp1, {0, 1, 1, 0, 0, 0}},   {key::kp3, {0, 1, 0, 1, 0, 0}},
        {key::h, {0, 0, 1, 0, 0, 0}},     {key::left, {0, 0, 1, 0, 0, 0}},
        {key::kp4, {0, 0, 1, 0, 0, 0}},   {key::l, {0, 0, 0, 1, 0, 0}},
        {key::right, {0, 0, 0, 1, 0, 0}}, {key::kp6, {0, 0, 0, 1, 0, 0}},
        {key::z, {0, 0, 0, 0, 1, 0}},     {key::space, {0, 0, 0, 0, 1, 0}},
        {key::x, {0, 0, 0, 0, 0, 1}},     {key::ret, {0, 0, 0, 0, 0, 1}},
        {key::kp5, {0, 0, 0, 0, 0, 0}},   {key::q, {0, 0, 0, 0, 0, 0}},
    };
    ASSERT_TRUE(start_headless_machine());
    for (const auto& [scan, want] : cases) {
        // One machine serves all cases, so the key of the case before must be let go; K still held
        // would set up in the case for J.
        keyboard_reset();
        keyboard_key_down(scan, 0);
        InputState r{};
        read_input(r);
        EXPECT_EQ(r.up != 0, want.up) << int(scan);
        EXPECT_EQ(r.down != 0, want.down) << int(scan);
        EXPECT_EQ(r.left != 0, want.left) << int(scan);
        EXPECT_EQ(r.right != 0, want.right) << int(scan);
        EXPECT_EQ(r.button_a != 0, want.a) << int(scan);
        EXPECT_EQ(r.button_b != 0, want.b) << int(scan);
    }
}

TEST(ReadInput, NoControllerMeansKeyboardOnly) {
    ASSERT_TRUE(start_headless_machine());
    EXPECT_EQ(joystick_detect(), 0);
    EXPECT_EQ(joystick_present, 0);
    sound_board.lines = 0x3F; // nothing is read from an absent board
    // KP3 accounts for down and right, which leaves up, left and button a at 0 unless something
    // besides the keyboard is read.
    keyboard_key_down(key::kp3, 0);
    InputState r{};
    read_input(r);
    EXPECT_EQ(r.up, 0);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.button_a, 0);
    EXPECT_NE(r.down, 0);
    EXPECT_NE(r.right, 0);
}

TEST(ReadInput, ControllerTriggerAlone) {
    HostOptions o;
    o.input_file = write_temp_file("joy.txt", "controller\nat 3\njoy a\n");
    ASSERT_TRUE(start_headless_machine(o));
    ASSERT_EQ(joystick_detect(), 1);
    // The script presses the trigger at frame 3, so the record is read only once that frame has
    // come.
    run_frames(3);
    InputState r{};
    read_input(r);
    EXPECT_NE(r.button_a, 0);
    EXPECT_EQ(r.up | r.down | r.left | r.right | r.button_b, 0);
    EXPECT_EQ(sound_board.regs[0x07], 0xBF);
}

TEST(ReadInput, BoardThatDoesNotEchoIsAbsent) {
    ASSERT_TRUE(start_headless_machine());
    sound_board_reset(false);
    EXPECT_EQ(joystick_detect(), 0);
    EXPECT_EQ(joystick_present, 0);
}

TEST(KeyBuffer, ScanCodeWithModifiersAndOrder) {
    HostOptions o;
    o.input_file =
        write_temp_file("keys.txt", "press SHIFT\ntap A\nrelease SHIFT\npress CTRL\ntap Q\n");
    ASSERT_TRUE(start_headless_machine(o));
    EXPECT_EQ(read_key(), 0x1D); // SHIFT and CTRL themselves give no entry
    EXPECT_EQ(read_key(), 0x10);
    // CTRL is never released in the script, so it stays held although it left nothing in the
    // buffer.
    EXPECT_TRUE(key_held(key::ctrl));
    EXPECT_EQ(key_waiting(), 0);
}

TEST(KeyBuffer, HeldKeyRepeatsAndFullBufferDrops) {
    HostOptions o;
    o.input_file = write_temp_file("hold.txt", "press Z\n");
    ASSERT_TRUE(start_headless_machine(o));
    run_frames(1);
    EXPECT_EQ(keyboard.count, 1);
    // The first entry came at frame 1. One frame short of the delay there is still one entry, and
    // the next frame adds the repeat.
    run_frames(key_repeat_delay - 1);
    EXPECT_EQ(keyboard.count, 1);
    run_frames(1);
    EXPECT_EQ(keyboard.count, 2);
    // Forty more repeats fall due with nobody reading; the count stops at the buffer's size, while
    // the key still counts as held.
    run_frames(key_repeat_interval * 40);
    EXPECT_EQ(keyboard.count, key_buffer_size);
    EXPECT_TRUE(key_held(key::z));
}

TEST(KeyBuffer, TypedTextReachesTheCharacterCodes) {
    HostOptions o;
    o.input_file = write_temp_file("type.txt", "type aB1!\ntap RETURN\n");
    ASSERT_TRUE(start_headless_machine(o));
    std::string got;
    for (int i = 0; i < 5; i++) got += static_cast<char>(read_key_char());
    EXPECT_EQ(got, "aB1!\r");
}

} // namespace
