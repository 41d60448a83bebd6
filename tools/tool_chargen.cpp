// zelbtool chargen: builds the text layer's character generator (zelb.cg) from
// unifont .hex files; full-width codes are JIS X 0208 rows read through CP932.
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/files/chargen_file.h"
#include "zelbtool.h"

namespace {

struct HexGlyph {
    int width; // 8 or 16
    uint8_t rows[32];
};

using HexFont = std::unordered_map<uint32_t, HexGlyph>;

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Lines "CODE:BITS", BITS 32 hex digits (8 wide) or 64 (16 wide); the first file
// read wins for a code.
bool read_hex(const char* path, HexFont& font) {
    FILE* f = std::fopen(path, "r");
    if (!f) {
        std::fprintf(stderr, "zelbtool chargen: %s: cannot be read\n", path);
        return false;
    }
    char line[256];
    int number = 0;
    while (std::fgets(line, sizeof line, f)) {
        number++;
        char* colon = std::strchr(line, ':');
        size_t len = colon ? std::strcspn(colon + 1, "\r\n") : 0;
        if (!colon || (len != 32 && len != 64)) {
            std::fprintf(stderr, "zelbtool chargen: %s:%d: not a glyph line\n", path, number);
            std::fclose(f);
            return false;
        }
        uint32_t code = static_cast<uint32_t>(std::strtoul(line, nullptr, 16));
        HexGlyph g{static_cast<int>(len / 4), {}};
        for (size_t i = 0; i < len / 2; i++) {
            int hi = hex_digit(colon[1 + 2 * i]), lo = hex_digit(colon[2 + 2 * i]);
            if (hi < 0 || lo < 0) {
                std::fprintf(stderr, "zelbtool chargen: %s:%d: bad hex digit\n", path, number);
                std::fclose(f);
                return false;
            }
            g.rows[i] = static_cast<uint8_t>(hi << 4 | lo);
        }
        font.emplace(code, g);
    }
    std::fclose(f);
    return true;
}

// The code point of one CP932 character, or 0 if it has none.
uint32_t cp932_to_unicode(iconv_t cd, const uint8_t* bytes, size_t n) {
    char in[2] = {static_cast<char>(bytes[0]), static_cast<char>(n > 1 ? bytes[1] : 0)};
    char out[8];
    char* ip = in;
    char* op = out;
    size_t il = n, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || op - out != 4) return 0;
    return static_cast<uint8_t>(out[0]) | static_cast<uint8_t>(out[1]) << 8 |
           static_cast<uint8_t>(out[2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(out[3])) << 24;
}

// A narrow glyph in a full-width cell: box-drawing and block pieces are stretched
// so that they join their neighbours; everything else stands in the middle.
void widen(const HexGlyph& g, uint32_t code, uint8_t out[32]) {
    bool stretch = code >= 0x2500 && code <= 0x259F;
    for (int r = 0; r < 16; r++) {
        uint16_t bits = 0;
        if (stretch) {
            for (int b = 0; b < 8; b++)
                if (g.rows[r] & (0x80 >> b)) bits |= 0xC000 >> (2 * b);
        } else {
            bits = static_cast<uint16_t>(g.rows[r] << 4);
        }
        out[2 * r] = static_cast<uint8_t>(bits >> 8);
        out[2 * r + 1] = static_cast<uint8_t>(bits);
    }
}

// The Unicode character shown for a half-width code of the machine's own set;
// 0 leaves the code blank.
uint32_t half_width_unicode(int code) {
    if (code == 0x5C) return 0x00A5; // the yen sign, as on the machine
    if (code == 0x7E) return 0x203E; // overline
    if (code >= 0x20 && code < 0x7F) return static_cast<uint32_t>(code);
    if (code >= 0xA1 && code <= 0xDF) return 0xFF61 + static_cast<uint32_t>(code - 0xA1);
    return 0;
}

} // namespace

int tool_chargen(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: zelbtool chargen FONT.hex [MORE.hex...] OUT.cg\n");
        return 2;
    }
    HexFont font;
    for (int i = 1; i < argc - 1; i++)
        if (!read_hex(argv[i], font)) return 1;
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "zelbtool chargen: the CP932 conversion is not available\n");
        return 1;
    }
    auto glyphs = std::make_unique<Chargen>(); // zeroed: every glyph blank
    Chargen& out = *glyphs;
    for (int c = 0; c < chargen_half_count; c++) {
        auto it = font.find(half_width_unicode(c));
        if (half_width_unicode(c) && it != font.end() && it->second.width == 8)
            std::memcpy(out.half[c], it->second.rows, 16);
    }
    int missing = 0;
    for (int j1 = 0x21; j1 <= 0x7E; j1++) {
        for (int j2 = 0x21; j2 <= 0x7E; j2++) {
            // JIS to Shift-JIS.
            uint8_t sjis[2];
            sjis[0] = static_cast<uint8_t>((j1 + 1) / 2 + (j1 <= 0x5E ? 0x70 : 0xB0));
            sjis[1] = static_cast<uint8_t>(j1 & 1 ? j2 + (j2 <= 0x5F ? 0x1F : 0x20) : j2 + 0x7E);
            uint32_t u = cp932_to_unicode(cd, sjis, 2);
            if (!u) continue;
            auto it = font.find(u);
            uint8_t* glyph = out.full[(j1 - 0x21) * 94 + (j2 - 0x21)];
            if (it == font.end()) {
                missing++;
                continue;
            }
            if (it->second.width == 16)
                std::memcpy(glyph, it->second.rows, 32);
            else
                widen(it->second, u, glyph);
        }
    }
    iconv_close(cd);
    std::string error;
    if (!output_may_be_written(argv[argc - 1], error)) {
        std::fprintf(stderr, "zelbtool chargen: %s: cannot be written: %s\n", argv[argc - 1],
                     error.c_str());
        return 1;
    }
    if (!chargen_save(argv[argc - 1], out, error)) {
        std::fprintf(stderr, "zelbtool chargen: %s\n", error.c_str());
        return 1;
    }
    if (missing) std::fprintf(stderr, "zelbtool chargen: %d mapped codes have no glyph\n", missing);
    return 0;
}
