// The page's sound renders the beeper for the span of machine time that lies a fixed
// latency behind the real clock, nudging itself a sample at a time to follow the audio
// clock's demand, so that it neither drifts nor runs dry (as the window's sound does).
#include "web_audio.h"

#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "host/output/audio_follow.h"
#include "host/output/audio_out.h"

namespace {
// The page asks for a vertical sync's worth at a time (its worklet) or 1024 frames, 21 ms
// (its ScriptProcessor); machine time reaches the speaker two such buffers and a frame
// after it happened: the sound ticks of a frame are delivered at its vertical sync, and
// the span's changes are all stamped by then.
constexpr uint64_t latency_ns = 2 * 1024 * 1000000000ull / audio_rate + 17724000;

struct WebAudio {
    uint64_t (*real_clock)() = nullptr;
    AudioFollow follow;
    std::vector<int16_t> samples;
    std::vector<float> out;
    bool held = false;
};
WebAudio web_audio;
} // namespace

void web_audio_start(uint64_t (*real_now_ns)()) {
    web_audio = WebAudio{};
    web_audio.real_clock = real_now_ns;
}

void web_audio_hold(bool held) {
    web_audio.held = held;
}

// The next frames of sound as floats in -1..1, for the page's audio callback; nullptr
// before the machine has come up.
extern "C" EMSCRIPTEN_KEEPALIVE float* web_audio_render(int frames) {
    auto& a = web_audio;
    if (!a.real_clock || frames <= 0) return nullptr;
    a.samples.resize(static_cast<size_t>(frames));
    a.out.resize(static_cast<size_t>(frames));
    if (a.held) {
        std::fill(a.out.begin(), a.out.end(), 0.0f);
        return a.out.data();
    }
    uint64_t now = a.real_clock();
    audio_follow(a.follow, now, latency_ns);
    audio_render(a.samples.data(), a.samples.size(), ns_from_samples(a.follow.rendered_frames));
    a.follow.rendered_frames += static_cast<uint64_t>(frames);
    for (size_t i = 0; i < a.samples.size(); i++) a.out[i] = a.samples[i] / 32768.0f;
    return a.out.data();
}
