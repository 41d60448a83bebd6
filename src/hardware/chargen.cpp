// The character generator's glyphs: written by the data tool at build time from the
// unifont package, taken from their bytes when the text layer is first drawn.
#include "chargen.h"

#include <cstring>

Chargen chargen;

namespace {
ChargenSource source = nullptr;
}

void chargen_reset() {
    std::memset(&chargen, 0, sizeof chargen);
}

bool chargen_take_bytes(const uint8_t* bytes, size_t size) {
    if (size != chargen_file_size || std::memcmp(bytes, chargen_magic, sizeof chargen_magic)) {
        std::memset(chargen.half, 0, sizeof chargen.half);
        std::memset(chargen.full, 0, sizeof chargen.full);
        chargen.loaded = false;
        return false;
    }
    const uint8_t* p = bytes + sizeof chargen_magic;
    std::memcpy(chargen.half, p, sizeof chargen.half);
    std::memcpy(chargen.full, p + sizeof chargen.half, sizeof chargen.full);
    chargen.loaded = true;
    return true;
}

void chargen_set_source(ChargenSource s) {
    source = s;
}

bool chargen_fetch_once(std::string& error) {
    if (chargen.tried) return true;
    chargen.tried = true;
    if (chargen.loaded || !source) return true;
    return source(error);
}

const uint8_t* chargen_full_glyph(int j1, int j2) {
    if (j1 < 0x21 || j1 > 0x7E || j2 < 0x21 || j2 > 0x7E) return nullptr;
    return chargen.full[(j1 - 0x21) * 94 + (j2 - 0x21)];
}
