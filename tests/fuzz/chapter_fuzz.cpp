// The chapter file: the input as zelb.dat, chapters 1 and 2 and the one its first header
// line names set up from it and played for 8000 frames each (or until cleared), each
// lost ball starting the chapter again, with the keys of every game step drawn from
// the input's own bytes (the four directions and fire), as a modder's file is played.
#include <string>
#include <vector>

#include "fuzz_machine.h"
#include "hardware/clock.h"
#include "hardware/keyboard.h"
#include "hardware/scan_codes.h"
#include "host/frame_pump.h"
#include "host/run_end.h"
#include "machine/game_state.h"
#include "play/chapter_file.h"
#include "play/chapter_loop.h"
#include "play/random.h"
#include "sound/sound_system.h"

namespace {
// The number at the start of the first line that is no comment or wall line (0: none).
int16_t first_chapter(const uint8_t* data, size_t size) {
    size_t start = 0;
    while (start < size) {
        size_t end = start;
        while (end < size && data[end] != '\n') end++;
        const std::string line(reinterpret_cast<const char*>(data) + start, end - start);
        if (!line.empty() && line[0] != ';' && line[0] != '#') {
            int16_t chapter[1] = {0};
            scan_numbers(line.c_str(), chapter, 1);
            return chapter[0];
        }
        start = end + 1;
    }
    return 0;
}

// The keys a byte holds down: bits 0 to 3 the directions, bit 4 fire.
constexpr uint8_t step_keys[] = {key::up, key::down, key::left, key::right, key::space};

// Holds exactly the keys of the byte, as the frame pump would have set them.
void hold_keys(uint8_t byte) {
    for (int k = 0; k < 5; k++) {
        const bool down = byte >> k & 1;
        if (down == (keyboard.key_table[step_keys[k] >> 3] >> (step_keys[k] & 7) & 1)) continue;
        if (down)
            keyboard_key_down(step_keys[k], 0);
        else
            keyboard_key_up(step_keys[k]);
    }
}

// Frames each chapter is played for, at most: over two minutes of play.
constexpr uint64_t frames_a_chapter = 8000;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_play_machine_start();
    fuzz_file("zelb.dat", data, size);
    // The seed a start time would give, from the input too: placements vary with it.
    uint16_t seed = 4321;
    for (size_t i = 0; i < size; i++) seed = static_cast<uint16_t>(seed * 31 + data[i]);
    random_seed(seed);
    std::vector<int16_t> chapters = {1, 2};
    // Only chapters the game can reach (1 to 60) are played.
    const int16_t first = first_chapter(data, size);
    if (first > 2 && first <= 60) chapters.push_back(first);
    size_t next_key = 0;
    for (int16_t chapter : chapters) {
        game.chapter = chapter;
        game.balls_left = 3;
        const uint64_t until = machine_clock.vsync_count + frames_a_chapter;
        try {
            // Every lost ball plays the chapter again from its file (three more when
            // they run out), until the frames run out or the chapter is cleared.
            while (game.chapter == chapter && machine_clock.vsync_count < until) {
                if (game.balls_left <= 0) game.balls_left = 3;
                if (!chapter_set_up()) break;
                while (machine_clock.vsync_count < until) {
                    hold_keys(size ? data[next_key++ % size] : 0);
                    if (game_step()) break;
                }
            }
        } catch (const RunEnd&) {
            // A broken file ends the run, as it should.
        }
        hold_keys(0);
    }
    sound_shutdown();
    return 0;
}
