// Reads the glyph file whole for the two loaders; bytes a short file does not
// have read as 0xFF, so a loader never reads past the end of what is there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct GlyphFile {
    bool opened;
    std::vector<uint8_t> bytes;
    uint8_t at(size_t offset) const { return offset < bytes.size() ? bytes[offset] : 0xFF; }
};

GlyphFile read_glyph_file(const char* path);
