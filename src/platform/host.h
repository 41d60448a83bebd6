// The host side of the machine: the options read before the game's own, the chosen
// backend (window or headless) and the work done at every vertical sync.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "input_events.h"

struct HostOptions {
    bool headless = false;
    std::string input_file;  // --input
    std::string record_file; // --record
    std::string replay_file; // --replay
    std::string screenshot_file;
    std::string wav_file;
    std::string trace_file;  // --trace: machine input state at every frame
    std::string start_time;  // --start-time
    uint64_t max_frames = 0; // 0 = no limit
    int window_scale = 0;    // 0 = fit the desktop
    bool fullscreen = false;
    bool square_pixels = false;
    bool help = false;
    bool version = false;
};

// Split the command line: host options (long options with --) are taken out, the
// rest is left for the game in order, the program path first. Returns false with
// a message for a bad host option or value.
bool parse_host_options(int argc, char** argv, HostOptions& options,
                        std::vector<std::string>& game_args, std::string& error);
const char* host_usage();

// A backend is what stands behind the machine on this host.
struct HostBackend {
    const char* name;
    // Gather the host's input for the coming frame (window: events; may end the run).
    void (*poll_input)(std::vector<InputEvent>& out, uint64_t frame);
    // Show the current picture (called at every vertical sync).
    void (*present)();
    // Window: real time since start, and sleep until real time reaches machine time.
    uint64_t (*real_now_ns)();
    void (*sleep_until_ns)(uint64_t machine_ns);
    void (*shutdown)();
    // A game controller is connected (the sound board then answers).
    bool (*controller_connected)();
};

struct HostState {
    HostOptions options;
    HostBackend backend;
    bool live; // real time paces machine time (the window)
    bool replaying;
    std::vector<InputEvent> scripted; // script or replay events
    size_t scripted_next;
    bool recording;
    bool controller_at_start;
    FILE* trace;
    ReplayHeader replay_header;
    std::string program_dir;     // where screenshots from the window go
    uint16_t (*trace_counter)(); // the frame counter, for the trace
    bool finished;
};

extern HostState host;

// Bring the machine up for a run: power-on state of every component, the chosen
// backend, the input source and the recording. Returns false with a message.
bool host_start(const HostOptions& options, const HostBackend& backend,
                const std::string& program_path, std::string& error);
// Parse YYYY-MM-DDTHH:MM:SS into seconds since 1970 (read as local time).
bool parse_start_time(const std::string& text, int64_t& seconds);
// Start writing a replay that holds these game options.
bool host_begin_recording(const std::vector<std::string>& game_args, std::string& error);
// The backend the program runs without a window.
HostBackend headless_backend();
// A line of its own in the trace (for example the game options in use).
void host_trace_note(const std::string& line);
// Every vertical sync: input for this frame, recording, tracing, the picture.
void host_vsync();
// End the run now (window closed, --max-frames, end of script): throws RunEnd with
// the code; zelb_main catches it, shuts the machine down and finishes the files.
[[noreturn]] void host_exit(int code);
// Finish the run's files without exiting (the normal end calls this, then returns).
void host_finish();
// The picture as the monitor shows it: graphics with the text layer over it.
void host_compose_frame(uint32_t* rgb);
// PNG of the composed picture; false on failure, with the system's reason.
bool host_write_screenshot(const std::string& path, std::string* reason = nullptr);
