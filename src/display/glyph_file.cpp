// The glyph file reader shared by the font loader and the user-defined characters.
#include "glyph_file.h"
#include "host/files/host_files.h"

#include <cstdio>

GlyphFile read_glyph_file(const char* path) {
    GlyphFile file{false, {}};
    std::FILE* f = open_data_file(path);
    if (!f) return file;
    file.opened = true;
    // Nothing past the last of 256 glyphs is ever read, so nothing past it is taken,
    // however large the file.
    file.bytes.resize(glyph_file_limit);
    file.bytes.resize(std::fread(file.bytes.data(), 1, glyph_file_limit, f));
    std::fclose(f);
    return file;
}
