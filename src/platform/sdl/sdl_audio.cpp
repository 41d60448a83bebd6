// SDL audio device: the callback renders the beeper for the span of machine time
// that lies a fixed latency behind the real clock.
#include "sdl_audio.h"

#include <SDL.h>

#include "platform/audio_out.h"

namespace {
constexpr uint64_t latency_ns = 30000000; // 30 ms behind the game
SDL_AudioDeviceID device = 0;
uint64_t (*real_clock)() = nullptr;
uint64_t rendered_frames = 0; // frames since machine time 0
bool started = false;

void callback(void*, Uint8* stream, int len) {
    auto* out = reinterpret_cast<int16_t*>(stream);
    size_t frames = static_cast<size_t>(len) / 2;
    uint64_t now = real_clock();
    uint64_t wanted = now > latency_ns ? (now - latency_ns) * audio_rate / 1000000000u : 0;
    if (!started) {
        rendered_frames = wanted;
        started = true;
    }
    // Keep within a frame buffer of where we should be; jump if far off.
    if (wanted > rendered_frames + audio_rate / 10 || rendered_frames > wanted + audio_rate / 10)
        rendered_frames = wanted;
    audio_render(out, frames, rendered_frames * 1000000000u / audio_rate);
    rendered_frames += frames;
}
} // namespace

bool sdl_audio_open(uint64_t (*real_now_ns)()) {
    real_clock = real_now_ns;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = audio_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = callback;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) return false;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void sdl_audio_close() {
    if (device) SDL_CloseAudioDevice(device);
    device = 0;
}
