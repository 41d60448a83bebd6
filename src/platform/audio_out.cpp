// Beeper audio: a square wave at clock / divisor, gated, point-sampled at 48 kHz,
// and its WAV capture. (First cut: the band-limited renderer replaces the sampling.)
#include "audio_out.h"

#include <cstdio>
#include <vector>

#include "beeper.h"
#include "clock.h"

namespace {
struct AudioState {
    uint64_t phase_ns = 0;
    BeeperState state{1229, 0};
};
// The last divisor and gate applied stay here between audio_render calls, so a tone begun in one
// buffer goes on into the next.
AudioState audio;

FILE* wav_file = nullptr;
uint64_t wav_frames = 0;
uint64_t wav_rendered_ns = 0;
bool wav_failed = false;

// Low byte first whatever the host's byte order: 0x1234 in 2 bytes goes out as 34, 12.
void put_le(FILE* f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++) std::fputc(static_cast<int>(v >> (8 * i) & 0xFF), f);
}

void write_wav_header(FILE* f, uint64_t frames) {
    uint32_t data = static_cast<uint32_t>(frames * 2);
    std::fwrite("RIFF", 1, 4, f);
    // 36 is what follows this field before the samples: 4 for WAVE, 24 for the fmt chunk, 8 for
    // the data chunk's head.
    put_le(f, 36 + data, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put_le(f, 16, 4);
    put_le(f, 1, 2);
    put_le(f, 1, 2);
    put_le(f, audio_rate, 4);
    put_le(f, audio_rate * 2, 4);
    put_le(f, 2, 2);
    put_le(f, 16, 2);
    std::fwrite("data", 1, 4, f);
    put_le(f, data, 4);
}
} // namespace

void audio_reset() {
    audio = AudioState{};
}

// Spans must be asked for in rising time order, as the events taken leave the log.
void audio_render(int16_t* out, size_t frames, uint64_t t0_ns) {
    BeeperEvent ev[64];
    size_t n_ev = 0, next = 0;
    for (size_t i = 0; i < frames; i++) {
        uint64_t t = t0_ns + static_cast<uint64_t>(i) * 1000000000u / audio_rate;
        if (next >= n_ev) {
            // The log hands out events strictly before its limit, so t + 1 includes a change
            // stamped exactly t.
            n_ev = beeper_take_events(ev, 64, t + 1);
            next = 0;
        }
        while (next < n_ev && ev[next].time_ns <= t) {
            audio.state = {ev[next].divisor, ev[next].gate};
            next++;
        }
        int16_t v = 0;
        if (audio.state.gate && audio.state.divisor > 0) {
            uint64_t period =
                static_cast<uint64_t>(audio.state.divisor) * 1000000000u / pit_clock_hz;
            // The phase comes from machine time itself, so buffers join without a jump. With a
            // period of 1000000 ns the first 500000 give 6000, the rest -6000; a period under
            // 50000 ns is silent.
            if (period >= 50000) v = (t % period) * 2 < period ? 6000 : -6000; // up to 20 kHz
        }
        out[i] = v;
    }
}

bool wav_capture_open(const std::string& path) {
    wav_file = std::fopen(path.c_str(), "wb");
    if (!wav_file) return false;
    wav_frames = 0;
    wav_rendered_ns = 0;
    wav_failed = false;
    write_wav_header(wav_file, 0);
    return true;
}

void wav_capture_pump(uint64_t up_to_ns) {
    if (!wav_file) return;
    uint64_t target = up_to_ns * audio_rate / 1000000000u;
    if (target <= wav_frames) return;
    std::vector<int16_t> buf(static_cast<size_t>(target - wav_frames));
    audio_render(buf.data(), buf.size(), wav_frames * 1000000000u / audio_rate);
    for (int16_t s : buf) put_le(wav_file, static_cast<uint16_t>(s), 2);
    wav_frames = target;
    wav_rendered_ns = up_to_ns;
}

bool wav_capture_close() {
    if (!wav_file) return true;
    std::fseek(wav_file, 0, SEEK_SET);
    // The header keeps its length, so this overwrites the zero sizes written at opening and leaves
    // the samples alone.
    write_wav_header(wav_file, wav_frames);
    bool ok = !std::ferror(wav_file) && !wav_failed;
    // fclose flushes what is still buffered, so its result counts too.
    ok = std::fclose(wav_file) == 0 && ok;
    wav_file = nullptr;
    return ok;
}
