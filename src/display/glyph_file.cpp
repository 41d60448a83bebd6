// The glyph file reader shared by the font loader and the user-defined characters.
#include "glyph_file.h"

#include <cstdio>

GlyphFile read_glyph_file(const char* path) {
    GlyphFile file{false, {}};
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return file;
    file.opened = true;
    // Nothing past the last of 256 glyphs is ever read, so nothing past it is taken
    // (a file linked to /dev/zero gives just that much).
    file.bytes.resize(glyph_file_limit);
    file.bytes.resize(std::fread(file.bytes.data(), 1, glyph_file_limit, f));
    std::fclose(f);
    return file;
}
