// SDL audio device: the callback renders the beeper for the span of machine time
// that lies a fixed latency behind the real clock, nudging itself a sample at a time
// to follow the device's own clock, so that it neither drifts nor runs dry.
#include "sdl_audio.h"

#include <SDL.h>

#include <algorithm>

#include "host/output/audio_follow.h"
#include "host/output/audio_out.h"

namespace {
// Machine time reaches the speaker this long after it happened, plus the one buffer
// the device holds: about 21 + 11 ms. The game's changes of the last buffer's span
// have then been stamped, as it keeps machine time close behind the real clock. A
// buffer of 512 frames wakes the sound's thread 94 times a second, not 188.
constexpr uint64_t min_latency_ns = 20000000;
constexpr int buffer_frames = 512;

struct SdlAudio {
    SDL_AudioDeviceID device = 0;
    uint64_t (*real_clock)() = nullptr;
    uint64_t latency_ns = min_latency_ns;
    AudioFollow follow;
};
SdlAudio sdl_audio;

void callback(void*, Uint8* stream, int len) {
    auto& a = sdl_audio;
    auto* out = reinterpret_cast<int16_t*>(stream);
    size_t frames = static_cast<size_t>(len) / 2;
    uint64_t now = a.real_clock();
    audio_follow(a.follow, now, a.latency_ns);
    audio_render(out, frames, ns_from_samples(a.follow.rendered_frames));
    a.follow.rendered_frames += frames;
}
} // namespace

bool sdl_audio_open(uint64_t (*real_now_ns)()) {
    sdl_audio = SdlAudio{};
    sdl_audio.real_clock = real_now_ns;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = audio_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = buffer_frames;
    want.callback = callback;
    // Rate, format and channels are converted by SDL; only the buffer may differ.
    sdl_audio.device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (!sdl_audio.device) return false;
    uint64_t buffer_ns = static_cast<uint64_t>(have.samples) * 1000000000u / audio_rate;
    sdl_audio.latency_ns = std::max(min_latency_ns, 2 * buffer_ns);
    SDL_PauseAudioDevice(sdl_audio.device, 0);
    return true;
}

void sdl_audio_pause(bool paused) {
    if (sdl_audio.device) SDL_PauseAudioDevice(sdl_audio.device, paused ? 1 : 0);
}

void sdl_audio_close() {
    if (sdl_audio.device) SDL_CloseAudioDevice(sdl_audio.device);
    sdl_audio.device = 0;
}
