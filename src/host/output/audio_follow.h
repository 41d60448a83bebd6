// Following the real clock with the audio output: the span of machine time rendered
// next lies a fixed latency behind it, nudged a sample at a time so that the output
// neither drifts from the device's own clock nor runs dry. Shared by every backend.
#pragma once
#include <cstdint>

#include "audio_out.h"

struct AudioFollow {
    uint64_t rendered_frames = 0; // machine time of the next frame, in frames since 0
    double drift = 0;             // smoothed (wanted - rendered), frames
    bool started = false;
};

// Beyond this the clocks are not drifting apart but the game stalled or jumped.
constexpr int64_t audio_resync_frames = audio_rate / 10;
// Drift of the average error beyond which a sample is skipped or repeated.
constexpr double audio_nudge_frames = audio_rate / 1000.0;

// Sets where the next span starts, for a real clock at now_ns; then render from
// ns_from_samples(f.rendered_frames) and add the frames rendered.
inline void audio_follow(AudioFollow& f, uint64_t now_ns, uint64_t latency_ns) {
    const uint64_t wanted = now_ns > latency_ns ? samples_from_ns(now_ns - latency_ns) : 0;
    const int64_t error = static_cast<int64_t>(wanted) - static_cast<int64_t>(f.rendered_frames);
    if (!f.started || error > audio_resync_frames || error < -audio_resync_frames) {
        f.rendered_frames = wanted;
        f.drift = 0;
        f.started = true;
    } else {
        f.drift = f.drift * 0.95 + static_cast<double>(error) * 0.05;
        if (f.drift > audio_nudge_frames)
            f.rendered_frames++;
        else if (f.drift < -audio_nudge_frames && f.rendered_frames > 0)
            f.rendered_frames--;
    }
}
