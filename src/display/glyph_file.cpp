// The glyph file reader shared by the font loader and the user-defined characters.
#include "glyph_file.h"
#include "platform/host_files.h"

#include <cstdio>

GlyphFile read_glyph_file(const char* path) {
    GlyphFile file{false, {}};
    std::FILE* f = open_data_file(path);
    if (!f) return file;
    file.opened = true;
    uint8_t chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        file.bytes.insert(file.bytes.end(), chunk, chunk + got);
    std::fclose(f);
    return file;
}
