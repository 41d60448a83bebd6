// The waiting loops made in the clock against the same loops made read by read with
// clock_poll: the same machine time, syncs, answer and input record at their end, from
// many start times, with the game's sound timer ticking and music playing or not.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "hardware/clock.h"
#include "hardware/keyboard.h"
#include "machine/frame_counter.h"
#include "machine/game_state.h"
#include "machine/keys.h"
#include "machine/waits.h"
#include "sound/music.h"
#include "sound/sound_system.h"
#include "test_machine.h"

namespace {

// What a loop leaves that anything after it could see.
struct End {
    uint64_t now_ns, vsync_count, timer_ns;
    uint16_t answer, timer_count;
    InputState input;
    bool operator==(const End& o) const {
        return now_ns == o.now_ns && vsync_count == o.vsync_count && timer_ns == o.timer_ns &&
               answer == o.answer && timer_count == o.timer_count && input.up == o.input.up &&
               input.down == o.input.down && input.left == o.input.left &&
               input.right == o.input.right && input.button_a == o.input.button_a &&
               input.button_b == o.input.button_b;
    }
};

End end_of(uint16_t answer) {
    return {clock_now_ns(), machine_clock.vsync_count, machine_clock.next_timer_ns,
            answer,         music.timer_count,         input_state};
}

// The loops as the game wrote them, one clock_poll a read.
void plain_wait_frames(int16_t n) {
    flush_keys();
    auto retrace = [] {
        clock_poll(Poll::retrace);
        return display_in_retrace();
    };
    for (int16_t i = 0; i < n; i++) {
        while (retrace())
            if (key_waiting()) return;
        while (!retrace())
            if (key_waiting()) return;
    }
}

uint16_t plain_ask_yes_no() {
    for (;;) {
        if (key_held(key::y)) return 1;
        if (key_held(key::n)) return 0;
        if (key_held(key::esc)) return 0;
        if (game.joystick_in_use == 1) {
            read_input(input_state);
            if (input_state.button_a) return 1;
            if (input_state.button_b) return 0;
        }
    }
}

enum class Loop { wait_frames, frame_ticks, ask_yes_no, ask_with_joystick };

// One machine from a script, its sound timer started (and a tune of its own playing
// when music is set) so that its second tick comes `before` ns ahead of `target`, then
// one loop started `offset` ns after the timer.
End run(Loop loop, bool plain, uint64_t target, uint64_t before, uint64_t offset, bool music_on,
        const std::string& script) {
    HostOptions o;
    o.input_file = write_temp_file("spin.txt", script);
    EXPECT_TRUE(start_headless_machine(o));
    frame_hooks_install();
    // The first tick comes 1000162 ns after the start (the divisor of tempo 120), the
    // second one period of the song's tempo later (150: 799967 ns).
    const uint64_t start = target - before - 1000162 - (music_on ? 799967 : 1000162);
    clock_advance(start - clock_now_ns());
    sound_init(6144);
    if (music_on) {
        const std::string bgm =
            write_temp_file("spin.bgm", "\"t\"\nt150 l16 c d e f g a b, e f, g a\n*\n");
        music_load(bgm.c_str(), 120, 0);
        music_select(1);
        music_start();
    }
    clock_advance(offset);
    uint16_t answer = 0;
    switch (loop) {
    case Loop::wait_frames: // the answer: a key ended it
        if (plain)
            plain_wait_frames(5);
        else
            wait_frames(5);
        answer = keyboard.count > 0 ? 1 : 0;
        break;
    case Loop::frame_ticks:
        frame_ticks_set(0);
        if (plain)
            while (frame_ticks_read() < 4) {
            }
        else
            frame_ticks_wait(4);
        break;
    case Loop::ask_yes_no:
    case Loop::ask_with_joystick:
        game.joystick_in_use = loop == Loop::ask_with_joystick ? 1 : 0;
        if (game.joystick_in_use) joystick_detect();
        answer = plain ? plain_ask_yes_no() : ask_yes_no();
        break;
    }
    return end_of(answer);
}

TEST(Spin, EndsWhereTheLoopReadByReadEnds) {
    const struct {
        Loop loop;
        const char* script;
    } cases[] = {
        {Loop::wait_frames, "wait 100\n"},
        {Loop::wait_frames, "at 5\ntap X\nwait 100\n"},
        {Loop::frame_ticks, "wait 100\n"},
        {Loop::ask_yes_no, "at 6\npress N\nwait 50\n"},
        {Loop::ask_with_joystick, "controller\nat 5\njoy left\nat 7\njoy a\nwait 50\n"},
        {Loop::ask_with_joystick, "controller\nat 5\npress KP7\nat 8\npress RETURN\nwait 50\n"},
    };
    // A tick a few reads before a sync or before the retrace bit falls, or well clear.
    const uint64_t targets[] = {vsync_time_ns(4), vsync_time_ns(4) + 1611000};
    const uint64_t befores[] = {1, 200, 499, 501, 900, 1999, 2001, 7000, 300000};
    const uint64_t offsets[] = {0, 333, 1000};
    for (const auto& c : cases)
        for (bool music_on : {false, true})
            for (uint64_t target : targets)
                for (uint64_t before : befores)
                    for (uint64_t offset : offsets) {
                        const End a = run(c.loop, true, target, before, offset, music_on, c.script);
                        const End b =
                            run(c.loop, false, target, before, offset, music_on, c.script);
                        EXPECT_TRUE(a == b) << c.script << " music " << music_on << ", a tick "
                                            << before << " ns before " << target << ", loop "
                                            << offset << " ns after the timer: ends at " << a.now_ns
                                            << " read by read, " << b.now_ns << " in the clock";
                    }
}

} // namespace
