// The sound subsystem's memory: the three part buffers of the songs and the buffers
// of the effect slots, taken together by sound_init and given back together.
#pragma once
#include <cstdint>

// Takes a buffer of part_bytes for each part and one of effect_values for each
// effect slot, all cleared, and points music.parts, the channels' texts and the
// effect slots at them. False when memory runs short (nothing is then held).
bool sound_memory_take(uint16_t part_bytes);
// Gives every buffer back and clears the pointers into them.
void sound_memory_give_back();
