// SDL audio device: the callback renders the beeper for the span of machine time
// that lies a fixed latency behind the real clock, nudging itself a sample at a time
// to follow the device's own clock, so that it neither drifts nor runs dry.
#include "sdl_audio.h"

#include <SDL.h>

#include <algorithm>

#include "platform/audio_out.h"

namespace {
// Machine time reaches the speaker this long after it happened, plus the one buffer
// the device holds: about 20 + 5 ms. The game's changes of the last buffer's span
// have then been stamped, as it keeps machine time close behind the real clock.
constexpr uint64_t min_latency_ns = 20000000;
constexpr int buffer_frames = 256;
// Beyond this the clocks are not drifting apart but the game stalled or jumped.
constexpr int64_t resync_frames = audio_rate / 10;
// Drift of the average error beyond which a sample is skipped or repeated.
constexpr double nudge_frames = audio_rate / 1000.0;

struct SdlAudio {
    SDL_AudioDeviceID device = 0;
    uint64_t (*real_clock)() = nullptr;
    uint64_t latency_ns = min_latency_ns;
    uint64_t rendered_frames = 0; // machine time of the next frame, in frames since 0
    double drift = 0;             // smoothed (wanted - rendered), frames
    bool started = false;
};
SdlAudio sdl_audio;

void callback(void*, Uint8* stream, int len) {
    auto& a = sdl_audio;
    auto* out = reinterpret_cast<int16_t*>(stream);
    size_t frames = static_cast<size_t>(len) / 2;
    uint64_t now = a.real_clock();
    uint64_t wanted = now > a.latency_ns ? (now - a.latency_ns) * 3 / 62500 : 0;
    int64_t error = static_cast<int64_t>(wanted) - static_cast<int64_t>(a.rendered_frames);
    if (!a.started || error > resync_frames || error < -resync_frames) {
        a.rendered_frames = wanted;
        a.drift = 0;
        a.started = true;
    } else {
        a.drift = a.drift * 0.95 + static_cast<double>(error) * 0.05;
        if (a.drift > nudge_frames)
            a.rendered_frames++;
        else if (a.drift < -nudge_frames && a.rendered_frames > 0)
            a.rendered_frames--;
    }
    audio_render(out, frames, a.rendered_frames * 62500 / 3);
    a.rendered_frames += frames;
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
