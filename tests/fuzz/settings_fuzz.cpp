// The player's settings file: the input as zelb.ini, read, put into the host options,
// and the key and controller map made from what it says, which must stay sound: a
// host key gives a key of the machine's keyboard or pauses, never both.
#include <cstdlib>

#include "fuzz_machine.h"
#include "host/input/input_events.h"
#include "host/input/key_map.h"
#include "host/input/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz_file("zelb.ini", data, size);
    Settings settings;
    std::vector<std::string> messages;
    read_settings(path, settings, messages);
    HostOptions options;
    apply_settings(settings, options);
    if (options.volume < 0 || options.volume > 100 || options.window_scale < 0 ||
        options.window_scale > 8)
        std::abort();
    InputMap map = build_input_map(settings, messages);
    for (int sc = 0; sc < host_scancode_count; sc++) {
        int scan = map.scan_of[sc];
        if (scan >= 0 && (map.pauses[sc] || !scan_code_name(static_cast<uint8_t>(scan))))
            std::abort();
    }
    return 0;
}
