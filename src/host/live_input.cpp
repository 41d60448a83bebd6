// Turning the backend's events into the machine's keys and joystick lines through the
// player's map (input_map), and the host's pause: toggled by a pause key, a
// controller's pause input or the focus lost, and held here between two frames.
#include "live_input.h"

#include <chrono>

#include "frame_show.h"
#include "host/input/host_keys.h"
#include "host/input/key_map.h"
#include "host/output/screenshot.h"
#include "pause.h"
#include "run_session.h"

namespace {

constexpr uint16_t f12_key = 69; // the host's F12 (USB HID usage id)
constexpr uint16_t f1_key = 58;  // the host's F1: the keys help
constexpr int back_button = 4;   // the controller's Back (Select): the keys help too

struct LiveInput {
    uint8_t lines = 0;
    bool pad_pause_held = false; // a controller's pause input was held at the last look
    bool pad_help_held = false;  // a controller's Back was held at the last look
    // The text the host's layout types for a key the player moved elsewhere is not
    // the text of the game's key it now gives: that key's own character is used.
    bool drop_next_text = false;
};
LiveInput live;

uint64_t real_now_ns() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

ControllerReading reading_of(const ControllerState& c) {
    return {const_cast<ControllerState*>(&c),
            [](void* p, int n) {
                return n >= 0 && n < controller_button_count &&
                       static_cast<ControllerState*>(p)->button[n];
            },
            [](void* p, int n) {
                return n >= 0 && n < controller_axis_count
                           ? static_cast<int>(static_cast<ControllerState*>(p)->axis[n])
                           : 0;
            }};
}

// Only a backend that can wait for the player while the machine is held pauses.
void toggle_pause(const HostBackend& b, uint64_t frame, const char* why) {
    if (!b.wait_event) return;
    if (pause_state.paused)
        pause_end(frame, real_now_ns());
    else
        pause_begin(frame, real_now_ns(), why);
    frame_show_redraw();
}

// The keys help shown or closed; as the pause, only where the backend can wait.
void toggle_help(const HostBackend& b, uint64_t frame) {
    if (!b.wait_event) return;
    pause_help_toggle(frame, real_now_ns());
    frame_show_redraw();
}

// A controller's pause input pressed (not held on from before) toggles the pause, its
// Back (Select) the keys help.
void look_at_pad_pause(const HostBackend& b, const std::vector<ControllerState>& pads,
                       uint64_t frame) {
    bool held = false, back = false;
    for (const auto& c : pads) {
        held = held || controller_pause_held(input_map, reading_of(c));
        back = back || (back_button < controller_button_count && c.button[back_button]);
    }
    if (held && !live.pad_pause_held) toggle_pause(b, frame, "the controller's pause");
    live.pad_pause_held = held;
    if (back && !live.pad_help_held) toggle_help(b, frame);
    live.pad_help_held = back;
}

void read_pads(const HostBackend& b, std::vector<ControllerState>& pads) {
    pads.clear();
    if (b.read_controllers) b.read_controllers(pads);
}

void take_event(const HostBackend& b, const DeviceEvent& ev, std::vector<InputEvent>& out,
                uint64_t frame, TypedKeyPairing& pairing) {
    switch (ev.kind) {
    case DeviceEventKind::close: out.push_back({frame, InputKind::quit, 0, 0, 0}); break;
    case DeviceEventKind::key: {
        if (ev.key == f12_key) {
            if (ev.down) {
                if (b.take_screenshot)
                    b.take_screenshot(frame);
                else
                    take_screenshot(run_session.options.square_pixels, frame);
            }
            break;
        }
        if (ev.key == f1_key) {
            if (ev.down) toggle_help(b, frame);
            break;
        }
        if (ev.key >= host_scancode_count) break;
        if (input_map.pauses[ev.key]) {
            if (ev.down) toggle_pause(b, frame, "the pause key");
            break;
        }
        int scan = input_map.scan_of[ev.key];
        if (scan < 0) break;
        pair_key(pairing, out, frame, static_cast<uint8_t>(scan), ev.down, ev.shift);
        if (ev.down) {
            const HostKey* today = host_key_by_sdl_scancode(ev.key);
            live.drop_next_text = !today || today->scan != scan;
            if (live.drop_next_text) pairing.waiting = -1;
        }
        break;
    }
    case DeviceEventKind::text:
        if (live.drop_next_text) {
            live.drop_next_text = false;
            break;
        }
        pair_text(pairing, out, frame, ev.chr);
        break;
    case DeviceEventKind::focus_lost:
        if (input_map.pause_on_focus_loss && !pause_state.paused)
            toggle_pause(b, frame, "the window lost the focus");
        break;
    case DeviceEventKind::redraw: frame_show_redraw(); break;
    }
}

// The machine is held here, between two vertical syncs, until the pause ends: no
// machine time passes and the speaker is silent. Keys let go meanwhile still reach
// the game afterwards (none stays held), keys pressed meanwhile do not; closing the
// window ends the pause and the run.
void hold_while_paused(const HostBackend& b, std::vector<InputEvent>& out, uint64_t frame) {
    if (b.hold) b.hold(true);
    show_frame(b, frame);
    std::vector<DeviceEvent> events;
    std::vector<ControllerState> pads;
    while (pause_state.paused) {
        if (b.wait_event(100)) {
            events.clear();
            if (b.poll_events) b.poll_events(events);
            for (const auto& ev : events) {
                std::vector<InputEvent> meanwhile;
                TypedKeyPairing pairing;
                take_event(b, ev, meanwhile, frame, pairing);
                for (const auto& e : meanwhile)
                    if (e.kind == InputKind::key_up || e.kind == InputKind::quit) out.push_back(e);
                if (ev.kind == DeviceEventKind::close) pause_end(frame, real_now_ns());
            }
        }
        read_pads(b, pads);
        look_at_pad_pause(b, pads, frame);
        show_frame(b, frame);
    }
    if (b.hold) b.hold(false);
    frame_show_redraw(); // the label goes at this frame's picture
}

} // namespace

void live_input_reset() {
    live = LiveInput{};
}

void live_input_poll(const HostBackend& b, std::vector<InputEvent>& out, uint64_t frame) {
    std::vector<DeviceEvent> events;
    if (b.poll_events) b.poll_events(events);
    TypedKeyPairing pairing;
    for (const auto& ev : events) take_event(b, ev, out, frame, pairing);
    std::vector<ControllerState> pads;
    read_pads(b, pads);
    look_at_pad_pause(b, pads, frame);
    if (pause_state.paused) {
        hold_while_paused(b, out, frame);
        read_pads(b, pads);
    }
    uint8_t l = 0;
    for (const auto& c : pads) l |= controller_lines_held(input_map, reading_of(c));
    if (l != live.lines) {
        live.lines = l;
        out.push_back({frame, InputKind::joystick, 0, 0, l});
    }
}
