// The sound subsystem's life cycle and its timer: the buffers taken and given back
// (this file is their one owner), start-up and shutdown, the enable flags, and the
// sound timer's tick that runs the music every 20 ticks and the effects every 4.
#include "sound_system.h"

#include <memory>
#include <new>

#include "effects.h"
#include "hardware/beeper.h"
#include "hardware/clock.h"
#include "music.h"

namespace {

// The part buffers of the songs and the buffers of the effect slots. The music and
// effect states only point into them.
struct SoundMemory {
    std::unique_ptr<char[]> parts[3];
    std::unique_ptr<uint16_t[]> effect_buffers[effect_slots];
};
SoundMemory memory;

void give_back_memory() {
    for (auto& p : music.parts) p = nullptr;
    for (auto& c : music.channels) c.text = nullptr;
    for (auto& s : effects.slots) s.values = nullptr;
    memory = SoundMemory{};
}

// Every buffer taken and cleared, the states pointed at them; false (nothing held)
// when memory runs short.
bool take_memory(uint16_t part_bytes) {
    give_back_memory();
    SoundMemory taken;
    for (auto& p : taken.parts) {
        p.reset(new (std::nothrow) char[part_bytes]());
        if (!p) return false;
    }
    for (auto& b : taken.effect_buffers) {
        b.reset(new (std::nothrow) uint16_t[effect_values]());
        if (!b) return false;
    }
    memory = std::move(taken);
    for (int i = 0; i < 3; i++) {
        music.parts[i] = memory.parts[i].get();
        music.channels[i].text = music.parts[i];
    }
    for (int i = 0; i < effect_slots; i++) {
        effects.slots[i].values = memory.effect_buffers[i].get();
        effects.slots[i].pos = 0;
    }
    return true;
}

} // namespace

void sound_reset() {
    if (music.installed) sound_timer_remove();
    give_back_memory();
    music = MusicState{};
    effects = EffectState{};
}

int16_t sound_init(uint16_t buffer_size) {
    if (music.installed) return sound_done;
    if (buffer_size < 1) buffer_size = 4096;
    uint16_t family = music.clock_family;
    music = MusicState{};
    music.clock_family = family;
    if (!take_memory(buffer_size)) return sound_no_memory;
    music.buffer_size = buffer_size;
    effects.effect_count = 0;
    effects.current = 0;
    effects.playing = 0;
    effects.effects_enabled = 1;
    music.timer_divisor = music_timer_family().sound_timer_base;
    sound_timer_install();
    beeper_set_divisor(music_timer_family().beeper_resting);
    music.installed = true;
    return sound_done;
}

void sound_shutdown() {
    if (music.installed) {
        music_stop();
        effect_stop();
        sound_timer_remove();
        music.installed = false;
    }
    give_back_memory();
}

void sound_enable(uint16_t flags) {
    music.music_enabled = flags & 1;
    if (!music.music_enabled) {
        music_stop();
        music.current_song = 0;
    }
    effects.effects_enabled = (flags >> 1) & 1;
    if (!effects.effects_enabled) {
        effect_stop();
        effects.current = 0;
    }
}

namespace {
// The last divisor worked out from a base and tempo: the tempo seldom changes.
struct TempoDivisor {
    uint32_t base = 0, tempo = 0;
    uint16_t divisor = 0;
};
TempoDivisor last_divisor;

// The timer's divisor at the tempo: the sound timer's base at tempo 120 scaled by it.
uint16_t tempo_divisor() {
    TempoDivisor& d = last_divisor;
    const uint32_t base = music_timer_family().sound_timer_base;
    if (base != d.base || music.tempo != d.tempo)
        d = {base, music.tempo, static_cast<uint16_t>(base * 120u / music.tempo)};
    return d.divisor;
}
} // namespace

void sound_timer_tick() {
    music.timer_divisor = tempo_divisor();
    sound_timer_set(music.timer_divisor, sound_timer_tick);
    if (++music.timer_count == 20) {
        music.timer_count = 0;
        music_tick();
    } else if (music.timer_count % 4 == 0) {
        effect_tick();
    }
}

namespace {
// The ticks to come that only count: each reloads the divisor of the tempo, steps no
// music (none playing, or not its twentieth tick) and no effect (none playing, or not
// its fourth).
uint32_t ticks_that_only_count(uint32_t& divisor) {
    divisor = tempo_divisor();
    const bool music_steps = music.playing == 1;
    const bool effect_steps = effects.playing && effects.current >= 1;
    if (!music_steps && !effect_steps) return UINT32_MAX;
    // The effect steps on counts 4, 8, 12 and 16; at 20 the music's step comes instead.
    const uint32_t count = music.timer_count;
    uint32_t quiet = UINT32_MAX;
    if (music_steps) quiet = 19 - count;
    if (effect_steps) {
        const uint32_t to_effect = count < 16 ? 4 - count % 4 : 24 - count;
        if (to_effect - 1 < quiet) quiet = to_effect - 1;
    }
    return quiet;
}

void count_quiet_ticks(uint32_t ticks) {
    music.timer_divisor = tempo_divisor();
    music.timer_count = static_cast<uint16_t>((music.timer_count + ticks % 20) % 20);
}
} // namespace

void sound_timer_install() {
    sound_timer_set(music.timer_divisor, sound_timer_tick);
    sound_timer_quiet(sound_timer_tick, TimerQuiet{ticks_that_only_count, count_quiet_ticks});
}

void sound_timer_remove() {
    sound_timer_stop();
}
