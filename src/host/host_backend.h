// A backend is what stands behind the machine on this host: the window, the browser,
// or nothing at all when the run is headless. Each program's main picks its table.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/input/input_events.h"
#include "host_options.h"

// Every hook may be left out (nullptr); the host then does without it, as headless does.
struct HostBackend {
    const char* name;
    // Opens the backend's display before the machine comes up; false with a message
    // when it cannot. Left out, the backend has no display to open and runs headless.
    bool (*open)(const HostOptions& options, std::string& error);
    // Real time sets the pace: machine time may not run ahead of the real clock, and
    // sleep_until_ns is called to wait for it. False: machine time is virtual only.
    bool real_time_paced;
    // Gather the host's input for the coming frame (window: events; may end the run).
    void (*poll_input)(std::vector<InputEvent>& out, uint64_t frame);
    // Show the current picture (called at every vertical sync).
    void (*present)();
    // Sleep until real time reaches earliest_ns (real_time_paced backends); due_ns is
    // the machine time of the event waited for, which lateness is measured against.
    void (*sleep_until_ns)(uint64_t earliest_ns, uint64_t due_ns);
    void (*shutdown)();
    // A game controller is connected (the sound board then answers).
    bool (*controller_connected)();
    // Makes the files written so far lasting where the file system's own sync is not
    // enough (the browser writes its storage out); left out, that sync is all.
    void (*flush_storage)();
};
