// One run of the machine on the host: its options and backend, where its input
// comes from (live, a script or a replay), the recording, and the end of the run with
// its screenshot and audio files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/input/input_events.h"
#include "host_backend.h"
#include "host_options.h"

// Every field at its value before a run starts; run_session_reset puts them back.
struct RunSession {
    HostOptions options;
    HostBackend backend{};
    bool replaying = false;
    bool recording = false;
    ReplayHeader replay_header; // what a recording of this run writes at its head
    bool finished = false;
    bool ending = false;           // the run's end was called: the shutdown is under way
    bool screenshot_done = false;  // written (or failed) already
    uint64_t script_end_frame = 0; // the cursor after the script's last line (0: no script)
    // Headless, a title picture program still running after this much real time is
    // stopped (nothing else could end it); a test may shorten it.
    uint32_t headless_viewer_limit_ms = 10000;
};

extern RunSession run_session;

// A new run on these options and this backend: every other field at its start value.
void run_session_reset(const HostOptions& options, const HostBackend& backend);

// Start writing a replay that holds these game options.
bool host_begin_recording(const std::vector<std::string>& game_args, std::string& error);
// End the run now (window closed, --max-frames, end of script): the screenshot is
// taken of the picture at this moment, then RunEnd is thrown with the code; the
// program catches it, shuts the machine down and finishes the files. Only the first
// call ends the run: the frames of the shutdown itself never end it again.
[[noreturn]] void run_end_now(int code);
// The screenshot of --screenshot, once: at the end of the run or when it is ended.
void write_run_screenshot();
// Finish the run's files without exiting (the normal end calls this, then returns):
// false when any output asked for (replay, screenshot, WAV, trace) could not be
// written whole, each said on stderr with its reason.
bool run_end_finish();
// The name the messages about the run's files begin with ("zelb" unless told).
void host_program_name_set(const char* name);
// The exit status of a run whose outputs could not all be written whole, where the
// game itself ended as it should (status 0).
constexpr int status_outputs_not_written = 3;
