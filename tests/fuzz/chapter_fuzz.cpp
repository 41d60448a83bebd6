// The chapter file: the input as zelb.dat, chapters 1 and 2 and the one its first header
// line names set up from it and played for some game steps with the ball pushed to the
// right, as a modder's file is played.
#include <string>
#include <vector>

#include "fuzz_machine.h"
#include "hardware/clock.h"
#include "hardware/scan_codes.h"
#include "host/frame_pump.h"
#include "host/run_end.h"
#include "machine/game_state.h"
#include "play/chapter_file.h"
#include "play/chapter_loop.h"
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_play_machine_start();
    fuzz_file("zelb.dat", data, size);
    pump_add_input({machine_clock.vsync_count + 1, InputKind::key_down, key::right, 0, 0});
    std::vector<int16_t> chapters = {1, 2};
    // Only chapters the game can reach (1 to 60) are played.
    const int16_t first = first_chapter(data, size);
    if (first > 2 && first <= 60) chapters.push_back(first);
    for (int16_t chapter : chapters) {
        game.chapter = chapter;
        game.balls_left = 3;
        try {
            if (!chapter_set_up()) continue;
            for (int step = 0; step < 150; step++)
                if (game_step()) break;
        } catch (const RunEnd&) {
            // A broken file ends the run, as it should.
        }
    }
    sound_shutdown();
    return 0;
}
