// The panic text: the input as the open zelb.pnc, shown on the text screen and
// edited with the cursor keys, line insert and delete and block marks until ESC.
#include <cstdio>

#include "fuzz_machine.h"
#include "hardware/clock.h"
#include "hardware/scan_codes.h"
#include "host/frame_pump.h"
#include "machine/console.h"
#include "machine/panic_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_machine_start();
    FILE* f = std::fopen(fuzz_file("zelb.pnc", data, size).c_str(), "rb");
    if (!f) return 0;
    console_write("\x1b[>1h\x1b[>5h\x1b[2J");
    const uint8_t keys[] = {key::down, key::down, key::right, key::ins,       key::roll_up,
                            key::del,  key::up,   key::left,  key::roll_down, key::home,
                            key::f1,   key::down, key::f2,    key::esc};
    uint64_t frame = machine_clock.vsync_count + 1;
    for (uint8_t k : keys) pump_add_input({frame++, InputKind::chr, k, 0, 0});
    panic_screen(f);
    return 0;
}
