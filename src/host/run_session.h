// One run of the machine on the host: its options and backend, where its input
// comes from (live, a script or a replay), the recording, the trace, and the end
// of the run with its screenshot and audio files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/input/input_events.h"
#include "host_backend.h"
#include "host_options.h"

struct RunSession {
    HostOptions options;
    HostBackend backend;
    bool replaying;
    bool recording;
    ReplayHeader replay_header; // what a recording of this run writes at its head
    bool finished;
    bool ending;               // the run's end was called: the shutdown is under way
    bool screenshot_done;      // written (or failed) already
    uint64_t script_end_frame; // the cursor after the script's last line (0: no script)
};

extern RunSession run_session;

// Start writing a replay that holds these game options.
bool host_begin_recording(const std::vector<std::string>& game_args, std::string& error);
// The trace: opening its file (none for an empty path; false with a message), its
// counter column (the game's frame counter, 0 without one), a line
// of its own (for example the game options in use), and the state of a frame.
bool trace_open(const std::string& path, std::string& error);
void trace_close();
// Closes the trace at the end of a run: false with the system's reason when it could
// not be written whole (a full disk).
bool trace_finish(std::string& reason);
void trace_counter_set(uint16_t (*counter)());
void host_trace_note(const std::string& line);
void trace_frame(uint64_t frame);
// Everything traced so far onto the file (a pause shows its last frame there).
void trace_flush();
// End the run now (window closed, --max-frames, end of script): the screenshot is
// taken of the picture at this moment, then RunEnd is thrown with the code; the
// program catches it, shuts the machine down and finishes the files. Only the first
// call ends the run: the frames of the shutdown itself never end it again.
[[noreturn]] void host_exit(int code);
// The screenshot of --screenshot, once: at the end of the run or when it is ended.
void write_run_screenshot();
// Finish the run's files without exiting (the normal end calls this, then returns):
// false when any output asked for (replay, screenshot, WAV, trace) could not be
// written whole, each said on stderr with its reason.
bool host_finish();
// The name the messages about the run's files begin with ("zelb" unless told).
void host_program_name_set(const char* name);
// A new run: every output whole again (host_start calls it).
void host_outputs_reset();
// The exit status of a run whose outputs could not all be written whole, where the
// game itself ended as it should (status 0).
constexpr int status_outputs_not_written = 3;
