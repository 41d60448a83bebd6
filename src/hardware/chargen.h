// The character generator of the text layer: 256 half-width glyphs of 8x16 dots
// and the 94x94 full-width JIS glyphs of 16x16 dots, read from zelb.cg.
#pragma once
#include <cstdint>
#include <string>

constexpr int chargen_half_count = 256;
constexpr int chargen_full_count = 94 * 94;
constexpr const char* chargen_file_name = "zelb.cg";
constexpr const char chargen_magic[8] = {'Z', 'E', 'L', 'B', 'C', 'G', '1', 0x1A};
// The file: the magic, the half-width glyphs (16 rows of one byte), then the
// full-width glyphs in JIS order (16 rows of a left and a right byte).
constexpr size_t chargen_file_size =
    sizeof chargen_magic + chargen_half_count * 16 + chargen_full_count * 32;

struct Chargen {
    bool loaded; // glyphs are present
    bool tried;  // the platform has looked for the file
    uint8_t half[chargen_half_count][16];
    uint8_t full[chargen_full_count][32];
};

extern Chargen chargen;

// Nothing loaded, nothing tried.
void chargen_reset();
// Read the glyphs from a file; false with a message naming the file.
bool chargen_load(const std::string& path, std::string& error);
bool chargen_save(const std::string& path, const Chargen& glyphs, std::string& error);
// The full-width glyph of JIS code (j1, j2), both 0x21..0x7E; nullptr outside.
const uint8_t* chargen_full_glyph(int j1, int j2);
