// zelbtool icon SIZE OUT.png: the desktop icon, the opening's ringed ball drawn from its
// own tables at any size, smooth edged, on a dark tile with round corners.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "screens/emblems.h"
#include "zelbtool.h"

namespace {

constexpr double unit = 2048; // one grid step of the emblem's tables
// The emblem's extent in grid steps: x -12..8, y -6..0 on the doubled lines, so twice
// that in square dots, centred on a square of 22 steps with a margin all round.
constexpr double left = -12, right = 8, top = -12, bottom = 0;
constexpr double square = 22;
constexpr int samples = 4; // 4 x 4 samples a dot give the smooth edges

struct Rgb {
    int r, g, b;
};
// The ball in the blue the player's ball has, its shine, the ring and the spark.
constexpr Rgb ball_blue = {0x22, 0x55, 0xee};
constexpr Rgb shine_white = {0xee, 0xf4, 0xff};
constexpr Rgb ring_gold = {0xff, 0xcc, 0x33};
constexpr Rgb spark_white = {0xff, 0xff, 0xdd};
// The tile: the dark of the monitor's glass, its corners rounded by a fifth of a side.
constexpr Rgb tile_dark = {0x10, 0x18, 0x30};
constexpr double corner = square / 5;

// Whether (x, y) in square grid steps from the tile's upper left corner is on the tile.
bool on_tile(double x, double y) {
    double dx = std::max({corner - x, x - (square - corner), 0.0});
    double dy = std::max({corner - y, y - (square - corner), 0.0});
    return x >= 0 && y >= 0 && x < square && y < square && dx * dx + dy * dy <= corner * corner;
}

// The ball's own box in grid steps; a shape inside it belongs to the ball.
bool in_ball(double x1, double x2, double y1, double y2) {
    return x1 >= -4 && x2 <= 4 && y1 >= -4 && y2 <= 0;
}

// The colour of the emblem at (x, y) in grid steps on the monitor's lines (y as the
// tables have it), or nullptr for the ground. The shine is the gap the tables leave
// in the ball's upper band.
const Rgb* colour_at(double x, double y) {
    if (x >= 1 && x < 2 && y >= -3 && y < -2) return &shine_white;
    for (const auto& b : shrinking_boxes) {
        double x1 = b.x1 / unit, x2 = b.x2 / unit, y1 = b.y1 / unit, y2 = b.y2 / unit;
        if (x >= x1 && x < x2 && y >= y1 && y < y2)
            return in_ball(x1, x2, y1, y2) ? &ball_blue : &ring_gold;
    }
    for (const auto& t : shrinking_trapezoids) {
        double ya = t.ya / unit, yb = t.yb / unit;
        if (y < ya || y >= yb) continue;
        double f = (y - ya) / (yb - ya);
        double x1 = t.xa1 / unit + f * (t.xb1 - t.xa1) / unit;
        double x2 = t.xa2 / unit + f * (t.xb2 - t.xa2) / unit;
        if (x < std::min(x1, x2) || x >= std::max(x1, x2)) continue;
        double lo = std::min({t.xa1, t.xa2, t.xb1, t.xb2}) / unit;
        double hi = std::max({t.xa1, t.xa2, t.xb1, t.xb2}) / unit;
        if (in_ball(lo, hi, ya, yb)) return &ball_blue;
        return yb <= -4 ? &spark_white : &ring_gold;
    }
    return nullptr;
}

} // namespace

int tool_icon(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: zelbtool icon SIZE OUT.png\n", stderr);
        return 2;
    }
    char* end = nullptr;
    long size = std::strtol(argv[1], &end, 10);
    if (*end != '\0' || size < 16 || size > 1024) {
        std::fprintf(stderr, "zelbtool icon: the size is 16 to 1024 dots, not '%s'\n", argv[1]);
        return 2;
    }
    const int n = static_cast<int>(size);
    std::vector<uint8_t> rgba(static_cast<size_t>(n) * n * 4);
    const double step = square / n / samples;
    const double x0 = (left + right) / 2 - square / 2;
    const double y0 = (top + bottom) / 2 - square / 2;
    for (int py = 0; py < n; py++) {
        for (int px = 0; px < n; px++) {
            int r = 0, g = 0, b = 0, covered = 0;
            for (int sy = 0; sy < samples; sy++) {
                for (int sx = 0; sx < samples; sx++) {
                    double tx = ((px * samples + sx) + 0.5) * step;
                    double ty = ((py * samples + sy) + 0.5) * step;
                    if (!on_tile(tx, ty)) continue;
                    // The tables' lines are doubled on the monitor, so y counts half.
                    const Rgb* c = colour_at(x0 + tx, (y0 + ty) / 2);
                    if (!c) c = &tile_dark;
                    r += c->r;
                    g += c->g;
                    b += c->b;
                    covered++;
                }
            }
            uint8_t* out = &rgba[(static_cast<size_t>(py) * n + px) * 4];
            if (covered > 0) {
                out[0] = static_cast<uint8_t>(r / covered);
                out[1] = static_cast<uint8_t>(g / covered);
                out[2] = static_cast<uint8_t>(b / covered);
                out[3] = static_cast<uint8_t>(covered * 255 / (samples * samples));
            }
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(n);
    image.height = static_cast<png_uint_32>(n);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, argv[2], 0, rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "zelbtool icon: %s: cannot be written: %s\n", argv[2], image.message);
        return 1;
    }
    return 0;
}
