// One power-on: the host's machine first, then the state the game keeps above it.
// A new machine-level subsystem adds its reset here and nowhere else.
#include "power_on.h"

#include "console.h"
#include "frame_counter.h"
#include "game_state.h"
#include "keys.h"
#include "messages.h"
#include "text_screen.h"

bool machine_power_on(const HostOptions& options, const HostBackend& backend,
                      const std::string& program_path, std::string& error) {
    bool ok = host_start(options, backend, program_path, error);
    game_state_reset();
    input_reset();
    frame_counter_reset();
    trace_counter_set(frame_ticks_peek); // the trace's ticks column
    console_reset();
    messages_reset();
    saved_screens_reset();
    return ok;
}
