// The per-frame pump: at every vertical sync the frame's input reaches the keyboard
// and the joystick lines, the recording and the trace take it, the backend shows
// the picture and the sound file catches up; a quit, a replay's end,
// --max-frames or a signal ends the run here.
#include "frame_pump.h"

#include <cstdio>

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
} // namespace

void pump_set_input(std::vector<InputEvent> events) {
    scripted = std::move(events);
    scripted_next = 0;
    queued.clear();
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
    for (InputEvent e : live) {
        // A replay brings all of its input; the window still answers, and closing it
        // ends the run.
        if (s.replaying && e.kind != InputKind::quit) continue;
        e.frame = frame;
        frame_events.push_back(e);
    }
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
