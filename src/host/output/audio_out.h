// The beeper made audible: a band-limited square-wave renderer over the beeper's
// change log, and a WAV capture of the same audio for headless runs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint32_t audio_rate = 48000;

// Audio samples and machine time: 48000 samples a second are 3 samples every 62500 ns.
enum class Round { down, up };
constexpr uint64_t samples_from_ns(uint64_t ns, Round r = Round::down) {
    return (ns * 3 + (r == Round::up ? 62499 : 0)) / 62500;
}
// With the fraction kept, for an edge that falls between two samples.
constexpr double samples_from_ns(double ns) {
    return ns * 3 / 62500;
}
constexpr uint64_t ns_from_samples(uint64_t samples, Round r = Round::down) {
    return (samples * 62500 + (r == Round::up ? 2 : 0)) / 3;
}

// Render frames of mono 16-bit audio for machine time [t0_ns, t0_ns + frames / rate),
// taking the beeper changes of that span from the log. Calls must follow each other
// in time without gaps.
void audio_render(int16_t* out, size_t frames, uint64_t t0_ns);
void audio_reset();
// The speaker's volume in percent (0..100, 100 at power-on): audio_render's samples
// are scaled by it, a WAV capture never is.
void audio_set_volume(int percent);

// Headless --wav=FILE: everything the beeper does is written to FILE at 48 kHz.
// The longest capture a WAV header can describe: its RIFF size, 36 bytes and the
// samples, is 32 bits wide (about 12 h 25 min at 48 kHz).
constexpr uint64_t wav_max_frames = (UINT32_MAX - 36) / 2;
// Open and close give the system's reason for a failure in error. The capture
// stops, with one warning line, once it holds frame_limit frames.
bool wav_capture_open(const std::string& path, std::string& error,
                      uint64_t frame_limit = wav_max_frames);
void wav_capture_pump(uint64_t up_to_ns); // render all audio up to this machine time
// Finishes the header: false with the reason when any of it could not be written or
// the file's name no longer leads to it.
bool wav_capture_close(std::string& error);
// Whether the capture reached its frame limit, so that sound after it is missing.
bool wav_capture_was_full();
