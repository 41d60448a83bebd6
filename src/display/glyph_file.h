// Reads the glyph file for the two loaders, as far as they can use it; bytes a short
// file does not have read as 0xFF, so a loader never reads past the end of what is there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct GlyphFile {
    bool opened;
    std::vector<uint8_t> bytes;
    uint8_t at(size_t offset) const { return offset < bytes.size() ? bytes[offset] : 0xFF; }
};

// The 32-byte header and 256 glyphs of 32 bytes: all that either loader can use.
constexpr size_t glyph_file_limit = 32 + 256 * 32;

// At most glyph_file_limit bytes from the start of the file.
GlyphFile read_glyph_file(const char* path);
