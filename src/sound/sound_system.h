// The sound subsystem as a whole: its start-up (the buffers and the sound timer),
// its shutdown, the enable flags and the timer's tick that drives music and effects.
#pragma once
#include <cstdint>

// The whole sound subsystem at its start values: timer stopped, buffers given
// back, every field of the music and the effects as at power-on.
void sound_reset();

// Sound life cycle; the result codes are those of music.h.
int16_t sound_init(uint16_t buffer_size);
void sound_shutdown();
void sound_enable(uint16_t flags); // bit 0 music, bit 1 effects

// The sound timer: its tick (music on every 20th, effects on every 4th of the others),
// and putting it in place or taking it away.
void sound_timer_tick();
void sound_timer_install();
void sound_timer_remove();
