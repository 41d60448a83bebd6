// The one owner of the sound buffers; the music and effect states only point into
// them, and this file is the only place that frees them.
#include "sound_memory.h"

#include <memory>
#include <new>

#include "effects.h"
#include "music.h"

namespace {

struct SoundMemory {
    std::unique_ptr<char[]> parts[3];
    std::unique_ptr<uint16_t[]> effect_buffers[effect_slots];
};
SoundMemory memory;

} // namespace

bool sound_memory_take(uint16_t part_bytes) {
    sound_memory_give_back();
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

void sound_memory_give_back() {
    for (auto& p : music.parts) p = nullptr;
    for (auto& c : music.channels) c.text = nullptr;
    for (auto& s : effects.slots) s.values = nullptr;
    memory = SoundMemory{};
}
