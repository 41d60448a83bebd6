// Bringing the hardware and host up for a run: the input source (live, script or replay),
// the start time, the trace and sound files, the clock's hooks and every chip and
// host part at its power-on state.
#include "host_start.h"

#include "frame_pump.h"
#include "frame_show.h"
#include "hardware/beeper.h"
#include "hardware/chargen.h"
#include "hardware/clock.h"
#include "hardware/graphics_memory.h"
#include "hardware/keyboard.h"
#include "hardware/sound_board.h"
#include "hardware/text_memory.h"
#include "host/files/chargen_file.h"
#include "host/files/host_files.h"
#include "host/files/output_file.h"
#include "host/files/program_dir.h"
#include "host/output/audio_out.h"
#include "live_input.h"
#include "memory_pages.h"
#include "pause.h"
#include "run_session.h"
#include "trace.h"

// Settles where the input, start time and controller come from, then resets the chips and host
// parts with them. A false return can come after some of this is done, so the machine is ready to
// run only on true.
bool host_start(const HostOptions& options, const HostBackend& backend,
                const std::string& program_path, std::string& error) {
    // Comes first, since the replay header, the replaying mark and the script's end frame are
    // written into the session below.
    run_session_reset(options, backend);
    RunSession& s = run_session;
    trace_close(); // nothing of an earlier run is traced
    program_dir_set(program_path_found(program_path));
    chargen_set_source(chargen_load_from_data_folder);
    storage_flush_set(backend.flush_storage);

    bool controller = backend.controller_connected && backend.controller_connected();
    std::string start = options.start_time;
    std::vector<InputEvent> scripted;
    if (!options.replay_file.empty()) {
        if (!load_replay(options.replay_file, s.replay_header, scripted, error)) return false;
        s.replaying = true;
        // A replay overrides both the connected controller and --start-time, so the run starts as
        // its header says.
        controller = s.replay_header.controller;
        start = s.replay_header.start_time;
    } else if (!options.input_file.empty()) {
        InputScript script;
        if (!load_input_script(options.input_file, script, error)) return false;
        scripted = std::move(script.events);
        s.script_end_frame = script.end_frame;
        // A script can add a controller, but cannot take away one that is connected.
        controller = controller || script.controller;
    }
    // Empty for a live run.
    pump_set_input(std::move(scripted));
    int64_t start_seconds;
    if (start.empty()) {
        // Fills the text as well as the seconds, because the text goes into the replay header
        // below.
        local_time_now(start_seconds, start);
    } else if (!parse_start_time(start, start_seconds)) {
        error =
            (s.replaying ? options.replay_file + ": bad start time " : "bad start time ") + start;
        return false;
    }
    std::string reason;
    // Tested now although the picture is written when the run ends, so a bad path is refused
    // before anything is played.
    if (!options.screenshot_file.empty() &&
        !output_file_writable(options.screenshot_file, reason)) {
        error = options.screenshot_file + ": cannot be written: " + reason;
        return false;
    }
    if (!trace_open(options.trace_file, error)) return false;
    ClockHooks hooks;
    hooks.on_vsync = host_vsync;
    // Left unset for a backend in virtual time, even if it has the hook.
    if (backend.real_time_paced) hooks.sleep_until_ns = backend.sleep_until_ns;
    clock_reset(start_seconds, hooks);
    graphics_memory_set_page_query(process_pages_untouched);
    graphics_memory_reset();
    text_memory_reset();
    keyboard_reset();
    beeper_reset();
    audio_reset();
    // Only a negative volume means "not given"; 0 is a real setting, silence.
    audio_set_volume(options.volume < 0 ? 100 : options.volume);
    pause_reset();
    live_input_reset();
    frame_show_reset();
    sound_board_reset(controller);
    // The values this run really uses, whichever source they came from.
    s.replay_header.start_time = start;
    s.replay_header.controller = controller;
    if (!options.wav_file.empty() && !wav_capture_open(options.wav_file, reason)) {
        error = options.wav_file + ": cannot be written: " + reason;
        return false;
    }
    return true;
}
