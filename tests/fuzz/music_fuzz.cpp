// The song file: the input as zelb.bgm, loaded with its titles echoed, then each
// song it gave played for a while by the sound timer.
#include "fuzz_machine.h"
#include "machine/waits.h"
#include "sound/music.h"
#include "sound/sound_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_machine_start();
    sound_init(6144);
    sound_enable(3);
    music_load(fuzz_file("zelb.bgm", data, size).c_str(), 120, 1);
    const int songs = music.song_count < 16 ? music.song_count : 16;
    for (int16_t n = 1; n <= songs; n++) {
        if (music_select(n) != 0) continue;
        music_start();
        wait_frames(40);
        music_stop();
    }
    sound_shutdown();
    return 0;
}
