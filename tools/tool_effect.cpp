// zelbtool effect: plays one sound effect of a zelb.efs file through the game's own
// effect step, sound timer and beeper renderer on the headless machine, into a WAV file.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sound/effects.h"
#include "sound/music.h"
#include "tool_sound.h"
#include "zelbtool.h"

int tool_effect(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: zelbtool effect FILE.efs N OUT.wav\n", stderr);
        return 2;
    }
    char* end = nullptr;
    long n = std::strtol(argv[2], &end, 10);
    if (*end || end == argv[2]) {
        std::fprintf(stderr, "zelbtool effect: '%s' is not an effect number\n", argv[2]);
        return 2;
    }
    std::string error;
    if (!start_sound_tool(argv[3], error)) {
        std::fprintf(stderr, "zelbtool effect: %s\n", error.c_str());
        return 1;
    }
    int16_t r = effects_load(argv[1]);
    if (r != sound_done) {
        std::fprintf(stderr, "zelbtool effect: %s: %s\n", argv[1],
                     r == sound_cannot_open ? "cannot be opened"
                                            : "no effect ends with 0 and a line end");
        return abandon_sound_wav(argv[3]);
    }
    if (n < 1 || n > effects.effect_count) {
        std::fprintf(stderr, "zelbtool effect: %s holds effects 1 to %d, not %ld\n", argv[1],
                     effects.effect_count, n);
        return abandon_sound_wav(argv[3]);
    }
    effect_start(static_cast<int16_t>(n));
    effect_wait_end();
    return finish_sound_wav(argv[3]);
}
