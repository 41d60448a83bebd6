// The input script: the input read as a --input file, and a run of the headless
// machine driven by it for some frames when it is read.
#include "fuzz_machine.h"
#include "host/input/input_events.h"
#include "host/run_end.h"
#include "machine/waits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_file("script.txt", data, size);
    InputScript script;
    std::string error;
    if (!load_input_script(path, script, error)) return 0;
    try {
        fuzz_machine_start(path);
        wait_frames(60);
    } catch (const RunEnd&) {
        // The script's end or its quit.
    }
    return 0;
}
