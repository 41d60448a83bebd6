// The character generator's glyph file: written by the data tool at build time
// from the unifont package, read by the platform when the text layer is drawn.
#include "chargen.h"
#include "host/files/host_files.h"

#include <cstdio>
#include <cstring>

Chargen chargen;

void chargen_reset() {
    std::memset(&chargen, 0, sizeof chargen);
}

bool chargen_load(const std::string& path, std::string& error) {
    FILE* f = open_data_file(path.c_str());
    if (!f) {
        error = path + ": not found (the build makes it from the unifont package)";
        return false;
    }
    char magic[sizeof chargen_magic];
    bool ok = std::fread(magic, 1, sizeof magic, f) == sizeof magic &&
              !std::memcmp(magic, chargen_magic, sizeof magic) &&
              std::fread(chargen.half, 1, sizeof chargen.half, f) == sizeof chargen.half &&
              std::fread(chargen.full, 1, sizeof chargen.full, f) == sizeof chargen.full &&
              std::fgetc(f) == EOF;
    std::fclose(f);
    if (!ok) {
        std::memset(chargen.half, 0, sizeof chargen.half);
        std::memset(chargen.full, 0, sizeof chargen.full);
        chargen.loaded = false;
        error = path + ": not a character generator file of this version";
        return false;
    }
    chargen.loaded = true;
    return true;
}

bool chargen_save(const std::string& path, const Chargen& glyphs, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "wbe");
    if (!f) {
        error = path + ": cannot be written";
        return false;
    }
    bool ok = std::fwrite(chargen_magic, 1, sizeof chargen_magic, f) == sizeof chargen_magic &&
              std::fwrite(glyphs.half, 1, sizeof glyphs.half, f) == sizeof glyphs.half &&
              std::fwrite(glyphs.full, 1, sizeof glyphs.full, f) == sizeof glyphs.full;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) error = path + ": cannot be written";
    return ok;
}

const uint8_t* chargen_full_glyph(int j1, int j2) {
    if (j1 < 0x21 || j1 > 0x7E || j2 < 0x21 || j2 > 0x7E) return nullptr;
    return chargen.full[(j1 - 0x21) * 94 + (j2 - 0x21)];
}
