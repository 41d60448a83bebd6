// The character generator of the text layer: 256 half-width glyphs of 8x16 dots
// and the 94x94 full-width JIS glyphs of 16x16 dots, as zelb.cg holds them; the host
// hands it the way to its bytes at power-on (host/files/chargen_file.h reads the file).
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
    bool tried;  // the glyphs' source has been asked
    uint8_t half[chargen_half_count][16];
    uint8_t full[chargen_full_count][32];
};

extern Chargen chargen;

// Nothing loaded, nothing tried.
void chargen_reset();
// Takes the glyphs from the bytes of a glyph file; false, and nothing loaded, when they
// are not one of this version.
bool chargen_take_bytes(const uint8_t* bytes, size_t size);
// Where the glyphs come from the first time the text layer is drawn (the host's, set at
// power-on): it takes them with chargen_take_bytes, or is false with a message.
using ChargenSource = bool (*)(std::string& error);
void chargen_set_source(ChargenSource source);
// Asks the source once, unless glyphs are loaded already; false with its message.
bool chargen_fetch_once(std::string& error);
// The full-width glyph of JIS code (j1, j2), both 0x21..0x7E; nullptr outside.
const uint8_t* chargen_full_glyph(int j1, int j2);
