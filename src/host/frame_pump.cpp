// The per-frame pump: at every vertical sync the frame's input reaches the keyboard
// and the joystick lines, the recording and the trace take it, the backend shows
// the picture and the sound file catches up; a quit, a replay's end,
// --max-frames or a signal ends the run here.
#include "frame_pump.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "frame_show.h"
#include "hardware/clock.h"
#include "hardware/keyboard.h"
#include "hardware/sound_board.h"
#include "host/output/audio_out.h"
#include "host_signals.h"
#include "live_input.h"
#include "run_session.h"
#include "trace.h"

namespace {
std::vector<InputEvent> scripted; // script or replay events, in frame order
size_t scripted_next = 0;
std::vector<InputEvent> frame_events;
std::vector<InputEvent> queued; // live input delivered between frames, for the next

// A live key let go before the game has read it since it went down (a tap quicker
// than a frame, or than the game's step) stays down for the game until it has, but no
// longer than this many frames from its press: the longest game step (/D8), well
// short of the key's first repeat. A key the game did not read for that long was not
// being waited for (a pause, a wait that reads the key buffer), and goes up at once.
constexpr uint64_t tap_hold_frames = 8;
struct HeldRelease {
    uint8_t scan;
    uint64_t until; // the frame it goes at the latest
};
std::vector<HeldRelease> held_releases;
uint64_t pressed_at[128]; // the frame each key last went down live

bool key_down_now(uint8_t scan) {
    return keyboard.key_table[scan >> 3] >> (scan & 7) & 1;
}

// The frame's live events with each quick release held back, and the releases held
// before that may go now (the game has looked, or their time is up), in frame_events.
void take_live_events(const std::vector<InputEvent>& live, uint64_t frame) {
    for (auto it = held_releases.begin(); it != held_releases.end();) {
        if (keyboard_key_looked_at(it->scan) || frame >= it->until) {
            frame_events.push_back({frame, InputKind::key_up, it->scan, 0, 0});
            it = held_releases.erase(it);
        } else {
            ++it;
        }
    }
    bool pressed_now[128] = {};
    for (InputEvent e : live) {
        e.frame = frame;
        const bool key =
            (e.kind == InputKind::key_down || e.kind == InputKind::key_up) && e.scan < 128;
        auto pending = std::find_if(held_releases.begin(), held_releases.end(),
                                    [&](const HeldRelease& h) { return key && h.scan == e.scan; });
        if (key && e.kind == InputKind::key_down) {
            // Pressed again before its release reached the game: it was never let go.
            if (pending != held_releases.end()) held_releases.erase(pending);
            pressed_at[e.scan] = frame;
            pressed_now[e.scan] = true;
        } else if (key) {
            if (pending != held_releases.end()) continue; // its release is on its way
            const bool unseen =
                pressed_now[e.scan] || (key_down_now(e.scan) && !keyboard_key_looked_at(e.scan));
            const uint64_t until = std::max(frame + 1, pressed_at[e.scan] + tap_hold_frames);
            if (unseen && frame < pressed_at[e.scan] + tap_hold_frames) {
                held_releases.push_back({e.scan, until});
                continue;
            }
        }
        frame_events.push_back(e);
    }
}
} // namespace

void pump_set_input(std::vector<InputEvent> events) {
    scripted = std::move(events);
    scripted_next = 0;
    queued.clear();
    held_releases.clear();
    std::fill(std::begin(pressed_at), std::end(pressed_at), 0);
}

void pump_add_input(const InputEvent& event) {
    scripted.push_back(event);
}

void pump_queue_input(const std::vector<InputEvent>& events) {
    queued.insert(queued.end(), events.begin(), events.end());
}

void host_vsync() {
    const RunSession& s = run_session;
    uint64_t frame = machine_clock.vsync_count;
    // A replay ends where its recording stopped; a run that ended by itself before
    // then ends the same way here, so this only stops a game still going.
    if (!s.ending && s.replaying && s.replay_header.end_frame && frame > s.replay_header.end_frame)
        run_end_now(0);
    frame_events.clear();
    while (scripted_next < scripted.size() && scripted[scripted_next].frame <= frame) {
        InputEvent e = scripted[scripted_next++];
        e.frame = frame;
        frame_events.push_back(e);
    }
    std::vector<InputEvent> live;
    live.swap(queued);
    live_input_poll(s.backend, live, frame);
    // A replay brings all of its input, releases where the game saw them; the window
    // still answers, and closing it ends the run.
    if (s.replaying)
        live.erase(std::remove_if(live.begin(), live.end(),
                                  [](const InputEvent& e) { return e.kind != InputKind::quit; }),
                   live.end());
    take_live_events(live, frame);
    if (s.recording) replay_record_frame(frame_events);
    keyboard_frame();
    bool quit = false;
    for (const auto& e : frame_events) {
        switch (e.kind) {
        case InputKind::key_down: keyboard_key_down(e.scan, e.chr); break;
        case InputKind::key_up: keyboard_key_up(e.scan); break;
        case InputKind::chr: keyboard_push(e.scan, e.chr); break;
        case InputKind::joystick: sound_board.lines = e.lines & joy_all_lines; break;
        case InputKind::quit: quit = true; break;
        }
    }
    trace_frame(frame);
    show_frame(s.backend, frame);
    if (!s.options.wav_file.empty()) wav_capture_pump(machine_clock.now_ns);
    // Once the run is ending, the frames of the shutdown go by without ending it again.
    if (s.ending) return;
    if (quit) run_end_now(0);
    if (s.options.max_frames && frame >= s.options.max_frames) {
        // The replay ends here too, as if the window had been closed.
        if (s.recording) replay_record_frame({{frame, InputKind::quit, 0, 0, 0}});
        std::fprintf(stderr, "zelb: stopped after %llu frames\n",
                     static_cast<unsigned long long>(frame));
        run_end_now(0);
    }
    // SIGINT, SIGTERM or SIGHUP: the shutdown as for a closed window, and the status
    // says which signal it was. The replay ends here as well.
    if (int signal = host_signal_taken()) {
        if (s.recording) replay_record_frame({{frame, InputKind::quit, 0, 0, 0}});
        run_end_now(128 + signal);
    }
}
