// A backend is the I/O device behind the machine on this host: the window, the browser,
// or nothing at all when the run is headless. It hands up raw events and shows what the
// host composed; the host maps the keys, pairs them with their text, pauses and
// composes. Each program's main picks its table.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/output/picture_changes.h"
#include "host_options.h"

// What the devices tell the host, in the order it happened.
enum class DeviceEventKind : uint8_t {
    key,        // key (the host key's USB HID usage id, SDL's scancode) went down or up
    text,       // chr: one ASCII character the player's layout typed
    focus_lost, // the window or page lost the focus
    close,      // the player asked to close the window
    redraw,     // the display lost its picture (resized, uncovered): show it whole again
};

struct DeviceEvent {
    DeviceEventKind kind;
    uint16_t key;
    bool down;
    bool shift;
    uint8_t chr;
};

// One game controller as it is held now, in SDL's numbering of buttons and axes
// (SDL_GameControllerButton, SDL_GameControllerAxis; axes -32768..32767).
constexpr int controller_button_count = 15;
constexpr int controller_axis_count = 6;
struct ControllerState {
    bool button[controller_button_count];
    int16_t axis[controller_axis_count];
};

// The picture of a vertical sync as the host composed it, for a backend to show.
struct ShownPicture {
    const uint32_t* rgb;    // 640x400 0xRRGGBB, the whole picture
    PictureChanges changes; // the bands that changed since the last picture shown
    bool whole;             // the display is to be drawn whole again, borders too
    uint64_t frame;         // the vertical sync it belongs to
    uint64_t next_vsync_ns; // the machine time of the next vertical sync
};

// Every hook may be left out (nullptr); the host then does without it, as headless does.
struct HostBackend {
    const char* name;
    // Opens the backend's display before the machine comes up; false with a message
    // when it cannot. Left out, the backend has no display to open and runs headless.
    bool (*open)(const HostOptions& options, std::string& error);
    // Real time sets the pace: machine time may not run ahead of the real clock, and
    // sleep_until_ns is called to wait for it. False: machine time is virtual only.
    bool real_time_paced;
    // The devices' events since the last look, oldest first.
    void (*poll_events)(std::vector<DeviceEvent>& out);
    // Every connected game controller as it is held now.
    void (*read_controllers)(std::vector<ControllerState>& out);
    // Waits up to timeout_ms for an event (the machine is paused); true when one came.
    bool (*wait_event)(int timeout_ms);
    // Shows the picture (called at every vertical sync); false when the backend let it
    // go (behind the real clock), and its changed bands come again with the next.
    bool (*show)(const ShownPicture& picture);
    // The machine is held (paused) or goes on again: the sound falls silent meanwhile,
    // and the real time that went by while held is forgotten.
    void (*hold)(bool held);
    // Sleep until real time reaches earliest_ns (real_time_paced backends); due_ns is
    // the machine time of the event waited for, which lateness is measured against.
    void (*sleep_until_ns)(uint64_t earliest_ns, uint64_t due_ns);
    void (*shutdown)();
    // A game controller is connected (the sound board then answers).
    bool (*controller_connected)();
    // Makes the files written so far lasting where the file system's own sync is not
    // enough (the browser writes its storage out); left out, that sync is all.
    void (*flush_storage)();
    // F12 where the picture goes elsewhere than the player's folder (the browser offers
    // it as a download); left out, the host writes it into the player's folder.
    void (*take_screenshot)(uint64_t frame);
};
