// The beeper in the browser: the page asks for buffers of samples, rendered for the
// machine time a fixed latency behind the real clock.
#pragma once
#include <cstdint>

// Starts following the real clock for the page's audio callback.
void web_audio_start(uint64_t (*real_now_ns)());
// While the machine is paused the page's sound is silent and follows nothing.
void web_audio_hold(bool held);
