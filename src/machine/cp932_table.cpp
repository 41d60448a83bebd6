// CP932 to UTF-8 from the table of every two-byte code: the half-width kana by rule,
// the two-byte codes from the table; every other code is left to the C library.
#include "cp932_table.h"

extern const uint16_t cp932_pairs[60][188];

namespace {

int lead_index(uint8_t c) {
    if (c >= 0x81 && c <= 0x9F) return c - 0x81;
    if (c >= 0xE0 && c <= 0xFC) return c - 0xE0 + 31;
    return -1;
}

int trail_index(uint8_t c) {
    if (c >= 0x40 && c <= 0x7E) return c - 0x40;
    if (c >= 0x80 && c <= 0xFC) return c - 0x80 + 63;
    return -1;
}

size_t utf8(uint32_t u, char* out) {
    if (u < 0x80) {
        out[0] = static_cast<char>(u);
        return 1;
    }
    if (u < 0x800) {
        out[0] = static_cast<char>(0xC0 | (u >> 6));
        out[1] = static_cast<char>(0x80 | (u & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (u >> 12));
    out[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (u & 0x3F));
    return 3;
}

} // namespace

size_t cp932_table_to_utf8(const uint8_t* in, size_t n, char* out) {
    if (n == 1) {
        const uint8_t c = in[0];
        if (c >= 0xA1 && c <= 0xDF) return utf8(0xFF61 + (c - 0xA1), out); // half-width kana
        return 0;
    }
    if (n != 2) return 0;
    const int lead = lead_index(in[0]), trail = trail_index(in[1]);
    if (lead < 0 || trail < 0) return 0;
    const uint16_t u = cp932_pairs[lead][trail];
    return u ? utf8(u, out) : 0;
}
