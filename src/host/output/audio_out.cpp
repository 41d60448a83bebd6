// The beeper made audible: its square wave rendered band-limited at 48 kHz from the
// change log (each edge a windowed-sinc step), soft at the gate, and its WAV capture.
#include "audio_out.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "hardware/beeper.h"
#include "hardware/clock.h"
#include "host/files/output_file.h"

namespace {

// The band-limited step: a Kaiser-windowed sinc cut at 20 kHz, kernel_taps wide,
// tabulated at step_oversampling points a sample. Every edge is delayed by half
// the kernel (0.67 ms) so that the whole step lies ahead of the sample written.
constexpr int kernel_taps = 64;
constexpr int kernel_half = kernel_taps / 2;
constexpr int step_oversampling = 512;
constexpr double cutoff_hz = 20000.0;
constexpr double kaiser_beta = 7.5;
// Tones above this are beyond hearing and sound as silence (the rests' divisor 100).
constexpr double highest_tone_hz = 20000.0;
// The gate opens and closes over 2 ms, so that neither clicks.
constexpr double gate_ramp_samples = 96.0;
// Peak of the square wave: about -13 dB of full scale, with room for its ripple.
constexpr double level = 7000.0;
constexpr int chunk_frames = 1024;
constexpr int ring_size = 4096; // > chunk_frames + kernel_taps + 2
constexpr int gate_queue_size = 256;

double bessel_i0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 40; k++) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// step_table[i] = S(i / step_oversampling - kernel_half), from 0 to 1. Built when
// audio is first rendered: a run that plays no sound (headless without --wav) never
// pays its 30 million instructions.
struct StepTable {
    std::vector<double> s;
    void build() {
        const int n = kernel_taps * step_oversampling;
        const double fc = cutoff_hz / audio_rate;
        std::vector<double> h(n + 1);
        for (int i = 0; i <= n; i++) {
            double x = static_cast<double>(i) / step_oversampling - kernel_half;
            double arg = 2 * fc * x;
            double sinc = x == 0 ? 1 : std::sin(M_PI * arg) / (M_PI * arg);
            double r = x / kernel_half;
            double w = bessel_i0(kaiser_beta * std::sqrt(std::max(0.0, 1 - r * r))) /
                       bessel_i0(kaiser_beta);
            h[i] = 2 * fc * sinc * w;
        }
        s.assign(n + 1, 0);
        for (int i = 1; i <= n; i++) s[i] = s[i - 1] + (h[i - 1] + h[i]) / 2;
        double total = s[n];
        for (auto& v : s) v /= total;
        s[n] = 1;
    }
    // x in samples from the edge's centre.
    double at(double x) const {
        double u = (x + kernel_half) * step_oversampling;
        if (u <= 0) return 0;
        const int n = kernel_taps * step_oversampling;
        if (u >= n) return 1;
        int i = static_cast<int>(u);
        double f = u - i;
        return s[i] + (s[i + 1] - s[i]) * f;
    }
};
StepTable step_table;
std::once_flag step_table_built; // the audio thread and the capture may both render

// Changes of the beeper fetched from its log, shared by the two listeners (the
// speaker and the WAV capture) so that both hear everything.
struct EventFeed {
    std::mutex mutex;
    std::vector<BeeperEvent> events;
    uint64_t first = 0; // absolute index of events[0]
    // A listener that falls this far behind (a stalled audio device) skips ahead:
    // it hears the state the skipped changes left, at once.
    BeeperEvent skipped{0, beeper_resting_divisor, 0};
};
constexpr size_t feed_capacity = beeper_log_capacity;
EventFeed feed;

struct GateChange {
    uint64_t sample;
    double target;
};

// A renderer's sample ring and gate queue, kept apart from its other state so that a
// reset does not write them: the ring starts zero (a static) and is cleared again only
// once something was rendered into it, and the queue is read only up to its count. A
// run that renders no sound never touches their pages.
struct RendererBuffers {
    double ring[ring_size];
    GateChange gates[gate_queue_size];
};
RendererBuffers speaker_buffers, capture_buffers;

// One listener's renderer. Output samples count from 0; machine sample = output
// sample + offset, which a caller's jump in time moves without touching the wave.
struct Renderer {
    RendererBuffers* buffers;
    bool rendered = false; // the ring has been written since it was last cleared
    bool active = false;
    uint64_t cursor = 0; // next feed event
    uint64_t pos = 0;    // next output sample
    int64_t offset = 0;
    BeeperState state{beeper_resting_divisor, 0};
    // The square wave: it keeps running, at the last audible pitch, while it fades,
    // and costs nothing while the beeper is silent.
    bool running = false;
    double half_period = 0; // samples
    double next_edge = 0;   // output-sample time of the next edge (undelayed)
    double sign = 1;        // the square's level between edges, +1 or -1
    double stop_at = 0;     // once faded out after the beeper fell silent, it stops
    double integral = 1;    // the band-limited square, summed from the deltas (= sign at rest)
    // The gate's soft envelope.
    double envelope = 0, target = 0;
    int gate_head = 0, gate_count = 0;
};
Renderer speaker{&speaker_buffers}, capture{&capture_buffers};
std::atomic<int> speaker_volume{100}; // set by the game's thread, read by the audio device's

void feed_trim_locked() {
    uint64_t keep = UINT64_MAX;
    for (const Renderer* r : {&speaker, &capture})
        if (r->active && r->cursor < keep) keep = r->cursor;
    uint64_t end = feed.first + feed.events.size();
    if (keep == UINT64_MAX) keep = end;
    if (keep < feed.first) keep = feed.first; // a listener that fell behind and skips ahead
    uint64_t drop = keep - feed.first;
    if (feed.events.size() - drop > feed_capacity) drop = feed.events.size() - feed_capacity;
    if ((drop > 1024 && drop * 2 > feed.events.size()) || feed.events.size() > feed_capacity) {
        feed.skipped = feed.events[drop - 1];
        feed.events.erase(feed.events.begin(), feed.events.begin() + static_cast<long>(drop));
        feed.first += drop;
    }
}

// Events stamped before up_to_ns that this listener has not heard yet.
void feed_take(Renderer& r, uint64_t up_to_ns, std::vector<BeeperEvent>& out) {
    std::lock_guard<std::mutex> lock(feed.mutex);
    if (!r.active) { // a listener hears what happens from now on
        r.active = true;
        r.cursor = feed.first + feed.events.size();
    }
    BeeperEvent buf[256];
    size_t n;
    while ((n = beeper_take_events(buf, 256, UINT64_MAX)) > 0) {
        feed.events.insert(feed.events.end(), buf, buf + n);
        feed_trim_locked();
    }
    out.clear();
    if (r.cursor < feed.first) {
        out.push_back(feed.skipped);
        r.cursor = feed.first;
    }
    while (r.cursor < feed.first + feed.events.size()) {
        const BeeperEvent& e = feed.events[r.cursor - feed.first];
        if (e.time_ns >= up_to_ns) break;
        out.push_back(e);
        r.cursor++;
    }
    feed_trim_locked();
}

bool audible(const BeeperState& s) {
    return s.gate && s.divisor > 0 &&
           static_cast<double>(pit_clock_hz) / s.divisor <= highest_tone_hz;
}

// A band-limited step of height at output-sample time t (undelayed).
void add_step(Renderer& r, double t, double height) {
    double centre = t + kernel_half;
    int64_t j0 = static_cast<int64_t>(std::floor(centre - kernel_half)) + 1;
    double prev = 0;
    for (int k = 0; k <= kernel_taps; k++) {
        int64_t j = j0 + k;
        double s = step_table.at(static_cast<double>(j) - centre);
        r.buffers->ring[static_cast<uint64_t>(j) % ring_size] += height * (s - prev);
        prev = s;
    }
}

// The square wave's edges before time t.
void run_square(Renderer& r, double t) {
    if (!r.running) return;
    if (r.stop_at <= t) {
        t = r.stop_at;
        r.running = false;
    }
    while (r.next_edge < t) {
        add_step(r, r.next_edge, -2 * r.sign);
        r.sign = -r.sign;
        r.next_edge += r.half_period;
    }
}

void queue_gate(Renderer& r, double t, double target) {
    uint64_t sample = static_cast<uint64_t>(std::llround(std::max(t + kernel_half, 0.0)));
    if (r.gate_count == gate_queue_size) { // far too many at once: apply the oldest now
        r.target = r.buffers->gates[r.gate_head].target;
        r.gate_head = (r.gate_head + 1) % gate_queue_size;
        r.gate_count--;
    }
    r.buffers->gates[(r.gate_head + r.gate_count) % gate_queue_size] = {sample, target};
    r.gate_count++;
}

void apply_event(Renderer& r, const BeeperEvent& e, double t) {
    BeeperState now{e.divisor, e.gate};
    bool was = audible(r.state);
    r.state = now;
    if (!audible(now)) {
        if (was) {
            queue_gate(r, t, 0);
            r.stop_at = t + gate_ramp_samples + 1;
        }
        return;
    }
    r.stop_at = HUGE_VAL;
    double half = static_cast<double>(now.divisor) * audio_rate / (2.0 * pit_clock_hz);
    if (r.running) { // the phase runs on into the new pitch
        r.next_edge = t + (r.next_edge - t) * half / r.half_period;
    } else {
        r.running = true;
        r.next_edge = t + half;
    }
    r.half_period = half;
    if (!was) queue_gate(r, t, 1);
}

void render_chunk(Renderer& r, int16_t* out, size_t frames) {
    uint64_t end = r.pos + frames;
    int64_t end_machine = static_cast<int64_t>(end) + r.offset;
    uint64_t up_to_ns =
        end_machine <= 0 ? 0 : ns_from_samples(static_cast<uint64_t>(end_machine), Round::up);
    static thread_local std::vector<BeeperEvent> events;
    feed_take(r, up_to_ns, events);
    double t_now = static_cast<double>(r.pos);
    for (size_t k = 0; k < events.size(); k++) {
        const BeeperEvent& e = events[k];
        // Changes of one instant (beeper_silence puts the resting pitch in place and
        // closes the gate) count as one: only the state they leave is heard.
        if (k + 1 < events.size() && events[k + 1].time_ns == e.time_ns) continue;
        double t = samples_from_ns(static_cast<double>(e.time_ns)) - static_cast<double>(r.offset);
        if (t < t_now) t = t_now; // heard late: at once
        run_square(r, t);
        apply_event(r, e, t);
        t_now = t;
    }
    run_square(r, static_cast<double>(end));
    const double step = 1.0 / gate_ramp_samples;
    for (size_t i = 0; i < frames; i++) {
        uint64_t j = r.pos + i;
        while (r.gate_count && r.buffers->gates[r.gate_head].sample <= j) {
            r.target = r.buffers->gates[r.gate_head].target;
            r.gate_head = (r.gate_head + 1) % gate_queue_size;
            r.gate_count--;
        }
        if (r.envelope < r.target)
            r.envelope = std::min(r.target, r.envelope + step);
        else if (r.envelope > r.target)
            r.envelope = std::max(r.target, r.envelope - step);
        double& d = r.buffers->ring[j % ring_size];
        r.integral += d;
        d = 0;
        double e = r.envelope;
        double gain = e * e * (3 - 2 * e);
        double v = r.integral * gain * level;
        out[i] = static_cast<int16_t>(std::lrint(std::clamp(v, -32767.0, 32767.0)));
    }
    r.pos = end;
}

void render(Renderer& r, int16_t* out, size_t frames, uint64_t t0_ns) {
    std::call_once(step_table_built, [] { step_table.build(); });
    r.rendered = true;
    uint64_t s0 = samples_from_ns(t0_ns, Round::up); // machine sample at t0
    r.offset = static_cast<int64_t>(s0) - static_cast<int64_t>(r.pos);
    while (frames > 0) {
        size_t n = frames < chunk_frames ? frames : chunk_frames;
        render_chunk(r, out, n);
        out += n;
        frames -= n;
    }
}

void renderer_reset(Renderer& r) {
    std::lock_guard<std::mutex> lock(feed.mutex);
    RendererBuffers* buffers = r.buffers;
    const bool rendered = r.rendered;
    r = Renderer{buffers};
    if (rendered) std::memset(buffers->ring, 0, sizeof buffers->ring);
    r.state = beeper_taken_state();
    feed_trim_locked();
}

FILE* wav_file = nullptr;
std::string wav_path;
uint64_t wav_frames = 0;
uint64_t wav_limit = wav_max_frames;
bool wav_full = false; // told once
int wav_error = 0;     // errno of the first write that failed

void put_le(FILE* f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++) std::fputc(static_cast<int>(v >> (8 * i) & 0xFF), f);
}

void write_wav_header(FILE* f, uint64_t frames) {
    uint32_t data = static_cast<uint32_t>(frames * 2);
    std::fwrite("RIFF", 1, 4, f);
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
    {
        std::lock_guard<std::mutex> lock(feed.mutex);
        feed.events.clear();
        feed.first = 0;
        feed.skipped = {0, beeper_resting_divisor, 0};
    }
    renderer_reset(speaker);
    renderer_reset(capture);
}

void audio_render(int16_t* out, size_t frames, uint64_t t0_ns) {
    render(speaker, out, frames, t0_ns);
    int volume = speaker_volume.load();
    if (volume == 100) return;
    for (size_t i = 0; i < frames; i++) out[i] = static_cast<int16_t>(out[i] * volume / 100);
}

void audio_set_volume(int percent) {
    speaker_volume = std::clamp(percent, 0, 100);
}

// The capture is full: it hears nothing more, so the change log need not wait for it.
void wav_capture_stop_listening() {
    std::lock_guard<std::mutex> lock(feed.mutex);
    capture.active = false;
    feed_trim_locked();
}

bool wav_capture_was_full() {
    return wav_full;
}

bool wav_capture_open(const std::string& path, std::string& reason, uint64_t frame_limit) {
    wav_file = std::fopen(path.c_str(), "wbe");
    if (!wav_file) {
        reason = std::strerror(errno);
        return false;
    }
    wav_path = path;
    wav_frames = 0;
    wav_limit = std::min(frame_limit, wav_max_frames);
    wav_full = false;
    wav_error = 0;
    renderer_reset(capture);
    {
        // The capture hears every change from its opening on, as it does headless,
        // where nobody else takes the beeper's changes before its first frame: the
        // speaker's thread may already have taken the first ones into the feed.
        std::lock_guard<std::mutex> lock(feed.mutex);
        capture.active = true;
        capture.cursor = feed.first + feed.events.size();
    }
    write_wav_header(wav_file, 0);
    return true;
}

void wav_capture_pump(uint64_t up_to_ns) {
    if (!wav_file) return;
    uint64_t target = samples_from_ns(up_to_ns);
    if (target > wav_limit) {
        target = wav_limit;
        if (!wav_full)
            std::fprintf(stderr,
                         "zelb: %s: the WAV file is full (%llu samples, the most its header can "
                         "count); the sound after this is not in it\n",
                         wav_path.c_str(), static_cast<unsigned long long>(wav_limit));
        wav_full = true;
    }
    if (target <= wav_frames) return;
    std::vector<int16_t> buf(static_cast<size_t>(target - wav_frames));
    render(capture, buf.data(), buf.size(), ns_from_samples(wav_frames));
    for (int16_t s : buf) put_le(wav_file, static_cast<uint16_t>(s), 2);
    if (!wav_error && std::ferror(wav_file)) wav_error = errno ? errno : EIO;
    wav_frames = target;
    if (wav_frames == wav_limit) wav_capture_stop_listening();
}

bool wav_capture_close(std::string& reason) {
    if (!wav_file) return true;
    // The last edges and the gate's fade lie up to a few milliseconds behind.
    uint64_t tail =
        ns_from_samples(wav_frames + kernel_taps + static_cast<uint64_t>(gate_ramp_samples)) + 1;
    wav_capture_pump(tail);
    if (std::fflush(wav_file) != 0 && !wav_error) wav_error = errno;
    std::fseek(wav_file, 0, SEEK_SET);
    write_wav_header(wav_file, wav_frames);
    if (std::ferror(wav_file) && !wav_error) wav_error = errno ? errno : EIO;
    if (std::fflush(wav_file) != 0 && !wav_error) wav_error = errno ? errno : EIO;
    bool named = wav_error || output_file_still_named(fileno(wav_file), wav_path, reason);
    if (std::fclose(wav_file) != 0 && !wav_error) wav_error = errno ? errno : EIO;
    wav_file = nullptr;
    bool ok = wav_error == 0 && named;
    if (wav_error) reason = std::strerror(wav_error);
    wav_capture_stop_listening();
    return ok;
}
