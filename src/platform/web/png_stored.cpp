// PNG files without a compression library (the browser build has none): the rows go
// into stored deflate blocks, which every PNG reader takes; larger, but the same picture.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/png_write.h"

namespace {
// Holds the CRC remainder of each byte value; make_crc_table must run before crc32 reads it.
uint32_t crc_table[256];

// Works low bit first with the reflected CRC-32 polynomial: entry 128 shifts down to 1 in seven
// steps, and the eighth makes it 0xEDB88320.
void make_crc_table() {
    for (uint32_t n = 0; n < 256; n++) {
        uint32_t c = n;
        for (int k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crc_table[n] = c;
    }
}

uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; i++) c = crc_table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Most significant byte first, as PNG lengths and checksums and the zlib trailer need.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    // The length counts the data alone, but the CRC also covers the type, so start is taken after
    // the length is written.
    put32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}
} // namespace

// rgb must hold width * height pixels as 0xRRGGBB, row after row; the top byte is dropped.
bool write_png_rgb(const std::string& path, const uint32_t* rgb, int width, int height,
                   std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "empty picture";
        return false;
    }
    make_crc_table();
    // The raw rows, each behind its filter byte 0.
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
    for (int y = 0; y < height; y++) {
        raw.push_back(0);
        for (int x = 0; x < width; x++) {
            uint32_t p = rgb[static_cast<size_t>(y) * width + x];
            raw.push_back(static_cast<uint8_t>(p >> 16));
            raw.push_back(static_cast<uint8_t>(p >> 8));
            raw.push_back(static_cast<uint8_t>(p));
        }
    }
    // The zlib header: 0x7801 is a multiple of 31, which readers check.
    std::vector<uint8_t> z = {0x78, 0x01};
    // Adler-32 runs over the raw rows, not over the block headers added below.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block's length has 16 bits, so 640x400, 768400 raw bytes, takes eleven full blocks
    // and one of 47515.
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        bool last = at + n >= raw.size();
        // Bit 0 marks the final block; the zero type bits mean stored, and the length follows on a
        // byte boundary.
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        // The length's complement, which a reader checks against the length.
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(at),
                 raw.begin() + static_cast<long>(at + n));
        if (last) break;
    }
    put32(z, b << 16 | a);

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, no interlace
    chunk(file, "IHDR", header);
    chunk(file, "IDAT", z);
    chunk(file, "IEND", {});

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // fclose comes first in the test so that the file is closed even after a short write; it also
    // reports buffered bytes that failed to go out.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) error = std::strerror(errno);
    return ok;
}
