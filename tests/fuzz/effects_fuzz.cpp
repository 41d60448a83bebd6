// The effect file: the input as zelb.efs, loaded into the slots, then every effect
// it gave started and played out by the sound timer, one over another's end.
#include "fuzz_machine.h"
#include "machine/waits.h"
#include "sound/effects.h"
#include "sound/sound_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_machine_start();
    sound_init(6144);
    sound_enable(3);
    effects_load(fuzz_file("zelb.efs", data, size).c_str());
    for (int16_t n = 0; n <= effects.effect_count + 1; n++) {
        effect_start(n);
        wait_frames(6);
    }
    effect_stop();
    sound_shutdown();
    return 0;
}
