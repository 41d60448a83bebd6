// The chapter file: the input as zelb.dat, chapters 1 and 2 set up from it and played
// for some game steps with the ball pushed to the right, as a modder's file is played.
#include "fuzz_machine.h"
#include "machine/game_state.h"
#include "platform/clock.h"
#include "platform/frame_pump.h"
#include "platform/run_end.h"
#include "platform/scan_codes.h"
#include "play/chapter_loop.h"
#include "sound/sound_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_play_machine_start();
    fuzz_file("zelb.dat", data, size);
    pump_add_input({machine_clock.vsync_count + 1, InputKind::key_down, key::right, 0, 0});
    for (int16_t chapter : {1, 2}) {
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
