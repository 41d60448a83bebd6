// PNG files without a compression library (the browser build has none): the rows go
// into stored deflate blocks, which every PNG reader takes; larger, but the same picture.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/files/png_write.h"

namespace {
// Slicing by four: a table for each byte of a 32-bit word, so that the checksum takes a
// word a step (it runs once a screenshot, over a megabyte, usually before the browser
// has optimised this code).
uint32_t crc_table[4][256];

void make_crc_table() {
    if (crc_table[0][1]) return;
    for (uint32_t n = 0; n < 256; n++) {
        uint32_t c = n;
        for (int k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crc_table[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; n++)
        for (int t = 1; t < 4; t++)
            crc_table[t][n] = crc_table[0][crc_table[t - 1][n] & 0xFF] ^ (crc_table[t - 1][n] >> 8);
}

uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        c ^= static_cast<uint32_t>(p[i]) | static_cast<uint32_t>(p[i + 1]) << 8 |
             static_cast<uint32_t>(p[i + 2]) << 16 | static_cast<uint32_t>(p[i + 3]) << 24;
        c = crc_table[3][c & 0xFF] ^ crc_table[2][(c >> 8) & 0xFF] ^
            crc_table[1][(c >> 16) & 0xFF] ^ crc_table[0][c >> 24];
    }
    for (; i < n; i++) c = crc_table[0][(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Adler-32 with the remainders taken once every 5552 bytes, the most that cannot
// overflow 32 bits.
uint32_t adler32(const uint8_t* p, size_t n) {
    uint32_t a = 1, b = 0;
    while (n > 0) {
        size_t block = std::min<size_t>(n, 5552);
        n -= block;
        for (size_t i = 0; i < block; i++) {
            a += p[i];
            b += a;
        }
        p += block;
        a %= 65521;
        b %= 65521;
    }
    return b << 16 | a;
}

uint8_t* put32(uint8_t* out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) *out++ = static_cast<uint8_t>(v >> s);
    return out;
}

// Closes a chunk whose type (its length before it) and `size` data bytes are written.
uint8_t* end_chunk(uint8_t* type, size_t size) {
    return put32(type + 4 + size, crc32(type, 4 + size));
}
} // namespace

bool write_png_rgb(const std::string& path, const uint32_t* rgb, int width, int height,
                   std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "empty picture";
        return false;
    }
    make_crc_table();
    // The whole file in one buffer: signature, IHDR, one IDAT of stored deflate blocks
    // holding the raw rows (each behind its filter byte 0), IEND.
    const size_t stride = 1 + 3 * static_cast<size_t>(width);
    const size_t raw_size = static_cast<size_t>(height) * stride;
    const size_t blocks = (raw_size + 65534) / 65535;
    const size_t z_size = 2 + blocks * 5 + raw_size + 4;
    std::vector<uint8_t> raw(raw_size);
    for (int y = 0; y < height; y++) {
        uint8_t* out = &raw[static_cast<size_t>(y) * stride];
        *out++ = 0;
        const uint32_t* in = rgb + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; x++) {
            uint32_t p = in[x];
            out[0] = static_cast<uint8_t>(p >> 16);
            out[1] = static_cast<uint8_t>(p >> 8);
            out[2] = static_cast<uint8_t>(p);
            out += 3;
        }
    }

    std::vector<uint8_t> file(8 + (12 + 13) + (12 + z_size) + 12);
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t* o = std::copy(signature, signature + 8, file.data());
    o = put32(o, 13);
    uint8_t* type = o;
    o = std::copy_n("IHDR", 4, o);
    o = put32(o, static_cast<uint32_t>(width));
    o = put32(o, static_cast<uint32_t>(height));
    const uint8_t format[5] = {8, 2, 0, 0, 0}; // 8-bit RGB, no interlace
    o = std::copy(format, format + 5, o);
    o = end_chunk(type, 13);

    o = put32(o, static_cast<uint32_t>(z_size));
    type = o;
    o = std::copy_n("IDAT", 4, o);
    *o++ = 0x78;
    *o++ = 0x01;
    for (size_t at = 0; at < raw_size; at += 65535) {
        size_t n = std::min<size_t>(65535, raw_size - at);
        *o++ = at + n >= raw_size ? 1 : 0;
        *o++ = static_cast<uint8_t>(n);
        *o++ = static_cast<uint8_t>(n >> 8);
        *o++ = static_cast<uint8_t>(~n);
        *o++ = static_cast<uint8_t>(~n >> 8);
        o = std::copy_n(raw.data() + at, n, o);
    }
    o = put32(o, adler32(raw.data(), raw_size));
    o = end_chunk(type, z_size);

    o = put32(o, 0);
    type = o;
    o = std::copy_n("IEND", 4, o);
    o = end_chunk(type, 0);

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) error = std::strerror(errno);
    return ok;
}
