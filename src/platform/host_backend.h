// A backend is what stands behind the machine on this host: the window, or nothing
// at all when the run is headless.
#pragma once
#include <cstdint>
#include <vector>

#include "input_events.h"

struct HostBackend {
    const char* name;
    // Gather the host's input for the coming frame (window: events; may end the run).
    void (*poll_input)(std::vector<InputEvent>& out, uint64_t frame);
    // Show the current picture (called at every vertical sync).
    void (*present)();
    // Window: real time since start, and sleep until real time reaches machine time.
    uint64_t (*real_now_ns)();
    void (*sleep_until_ns)(uint64_t earliest_ns, uint64_t due_ns);
    void (*shutdown)();
    // A game controller is connected (the sound board then answers).
    bool (*controller_connected)();
};
