// The text layer's glyphs: the input as zelb.cg, loaded (or refused) and a few
// half-width and full-width glyphs looked up from it.
#include "fuzz_machine.h"
#include "host/files/chargen_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_machine_start();
    std::string error;
    if (chargen_load(fuzz_file("zelb.cg", data, size), error)) {
        volatile uint8_t sum = 0;
        for (int j1 : {0x21, 0x24, 0x30, 0x7e})
            for (int j2 : {0x21, 0x50, 0x7e}) {
                const uint8_t* g = chargen_full_glyph(j1, j2);
                if (g) sum = static_cast<uint8_t>(sum + g[0] + g[31]);
            }
    }
    chargen_reset();
    return 0;
}
