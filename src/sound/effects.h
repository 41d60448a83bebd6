// Sound effects: short lists of frequencies from zelb.efs, stepped on every fourth
// tick of the sound timer, taking the beeper over from the music while they run.
#pragma once
#include <cstdint>

constexpr int effect_slots = 16;
constexpr int effect_values = 257; // 256 frequencies and the terminating 0

struct EffectSlot {
    uint16_t pos = 0;           // index of the next value to play (or to write)
    uint16_t* values = nullptr; // effect_values entries
};

struct EffectState {
    EffectSlot slots[effect_slots];
    uint16_t effect_count = 0;
    uint16_t current = 0; // effect number 1..16, 0 when none
    uint16_t playing = 0;
    uint16_t effects_enabled = 1;
};

extern EffectState effects;

int16_t effects_load(const char* path);
int16_t effect_start(int16_t effect);
int16_t effect_stop();
int16_t effect_wait_end();
void effect_tick();
