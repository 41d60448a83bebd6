// The audio device of the window backend: plays the beeper at 48 kHz with a short
// fixed latency behind machine time.
#pragma once
#include <cstdint>

bool sdl_audio_open(uint64_t (*real_now_ns)());
void sdl_audio_close();
// While the machine is paused the device plays silence (and asks for nothing).
void sdl_audio_pause(bool paused);
