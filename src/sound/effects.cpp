// Sound effects: loading zelb.efs into the 16 slots, starting and stopping them,
// and the effect step that the sound timer runs on ticks 4, 8, 12 and 16 of 20.
#include "effects.h"

#include "dos_text.h"
#include "hardware/clock.h"
#include "music.h"

// Loads lists of numbers into successive slots and plays one at a time on the beeper. Starting an
// effect only rewinds its slot and raises playing; effect_tick then sends out one value per step
// until it meets the closing 0. Loading and playing share the slot's pos, and the values buffers
// must be in place before a load.
EffectState effects;

int16_t effects_load(const char* path) {
    DosText t;
    if (!dos_text_open(t, path)) return sound_cannot_open;
    uint16_t before = effects.effect_count;
    // All slots taken: there is nowhere to read into.
    if (effects.effect_count >= effect_slots || !effects.slots[effects.effect_count].values)
        return sound_nothing_read;
    uint16_t count = 0;
    effects.slots[effects.effect_count].pos = 0;
    for (;;) {
        int c = dos_text_get(t);
        if (c == dos_text_end) break;
        if (c == ';') {
            while (c != '\n' && c != dos_text_end) c = dos_text_get(t);
            continue;
        }
        if (c < '0' || c > '9') continue;
        uint16_t v = static_cast<uint16_t>(c - '0');
        // The character after the digits stays unread, so a ';' right behind a number still opens
        // its comment. Values wrap at 16 bits: 65536 reads as 0 and closes the list.
        while (dos_text_peek(t) >= '0' && dos_text_peek(t) <= '9')
            v = static_cast<uint16_t>(v * 10 + (dos_text_get(t) - '0'));
        if (dos_text_peek(t) == dos_text_end) break; // a value needs a character after it
        EffectSlot& slot = effects.slots[effects.effect_count];
        slot.values[slot.pos++] = v;
        // A 0 closes the list, and so does the 256th value, which leaves index 256 for the 0
        // written next.
        if (v != 0 && ++count < 256) continue;
        slot.values[slot.pos] = 0;
        count = 0;
        if (++effects.effect_count == effect_slots) break;
        effects.slots[effects.effect_count].pos = 0;
    }
    // An unclosed list at the end of the file is not counted, so the next load overwrites it.
    return effects.effect_count == before ? sound_nothing_read : sound_done;
}

int16_t effect_start(int16_t effect) {
    if (effect < 1 || effect > effects.effect_count) return sound_out_of_range;
    if (effects.effects_enabled != 1) return sound_done;
    beeper_silence();
    effects.current = static_cast<uint16_t>(effect);
    effects.slots[effect - 1].pos = 0;
    effects.playing = 1;
    return sound_done;
}

int16_t effect_stop() {
    if (!effects.playing) return sound_not_playing;
    effects.playing = 0;
    beeper_silence();
    return sound_done;
}

int16_t effect_wait_end() {
    if (!effects.playing) return sound_not_playing;
    static constexpr PollRead reads[] = {{Poll::sound_flags}};
    clock_spin(reads, 1, [](int) { return !effects.playing; });
    return sound_done;
}

void effect_tick() {
    if (!effects.playing || effects.current < 1) return;
    EffectSlot& slot = effects.slots[effects.current - 1];
    uint16_t v = slot.values[slot.pos];
    if (v == 0) {
        slot.pos = 0;
        effects.playing = 0;
        // While music plays, the beeper is left for a later music turn to set.
        if (!music.playing) beeper_silence();
        return;
    }
    slot.pos++;
    beeper_tone(v);
}
