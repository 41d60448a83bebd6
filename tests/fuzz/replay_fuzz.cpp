// The replay: the input read as a --replay file, and its game options and start
// time taken as a replayed run takes them.
#include <vector>

#include "fuzz_machine.h"
#include "host/host_options.h"
#include "host/input/input_events.h"
#include "play/chapter_state.h"
#include "shell/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_file("run.replay", data, size);
    ReplayHeader header;
    std::vector<InputEvent> events;
    std::string error;
    if (!load_replay(path, header, events, error)) return 0;
    fuzz_machine_start();
    std::vector<std::string> args = {"zelb"};
    args.insert(args.end(), header.game_args.begin(), header.game_args.end());
    parse_game_options(args);
    for (const auto& a : header.game_args) chapter_from_option(a, chapter_count);
    int64_t seconds;
    parse_start_time(header.start_time, seconds);
    return 0;
}
