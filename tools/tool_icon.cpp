// zelbtool icon: the desktop icon, the opening's ringed ball drawn from its own tables
// on a dark tile with round corners: a PNG of any size, an SVG, and the window's icons.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/files/png_write.h"
#include "screens/emblems.h"
#include "zelbtool.h"

namespace {

constexpr double unit = 2048; // one grid step of the emblem's tables
constexpr int samples = 4;    // 4 x 4 samples a dot give the smooth edges

struct Rgb {
    int r, g, b;
};
// The ball in the blue the player's ball has, its shine, and the ring and the spark.
constexpr Rgb ball_blue = {0x22, 0x55, 0xee};
constexpr Rgb shine_white = {0xee, 0xf4, 0xff};
constexpr Rgb ring_gold = {0xff, 0xcc, 0x33};
// The tile: the dark of the monitor's glass, its corners rounded by a fifth of a side.
constexpr Rgb tile_dark = {0x10, 0x18, 0x30};

// One shape of the emblem in grid steps: its rows y1..y2, at row y1 the columns
// a1..a2, at row y2 the columns b1..b2 (a box has a = b).
struct Shape {
    double y1, y2, a1, a2, b1, b2;
    double left() const { return std::min(a1, b1); }
    double right() const { return std::max(a2, b2); }
    bool covers(double x, double y) const {
        if (y < y1 || y >= y2) return false;
        double f = (y - y1) / (y2 - y1);
        return x >= a1 + f * (b1 - a1) && x < a2 + f * (b2 - a2);
    }
};

struct Emblem {
    std::vector<Shape> shapes;
    std::vector<bool> ball; // which shapes are the ball
    double left = 0, right = 0, top = 0, bottom = 0;
};

// The shrinking emblem of the opening, whatever its tables hold: the shapes near the
// middle of its width are the ball, those further out its ring and spark.
Emblem emblem() {
    Emblem e;
    for (const auto& b : shrinking_boxes)
        e.shapes.push_back(
            {b.y1 / unit, b.y2 / unit, b.x1 / unit, b.x2 / unit, b.x1 / unit, b.x2 / unit});
    for (const auto& t : shrinking_trapezoids) {
        Shape s{t.ya / unit, t.yb / unit, t.xa1 / unit, t.xa2 / unit, t.xb1 / unit, t.xb2 / unit};
        if (s.y1 > s.y2) s = {s.y2, s.y1, s.b1, s.b2, s.a1, s.a2};
        if (s.a1 > s.a2) std::swap(s.a1, s.a2);
        if (s.b1 > s.b2) std::swap(s.b1, s.b2);
        e.shapes.push_back(s);
    }
    e.left = e.top = 1e9;
    e.right = e.bottom = -1e9;
    for (const auto& s : e.shapes) {
        e.left = std::min(e.left, s.left());
        e.right = std::max(e.right, s.right());
        e.top = std::min(e.top, s.y1);
        e.bottom = std::max(e.bottom, s.y2);
    }
    const double middle = (e.left + e.right) / 2, reach = (e.right - e.left) / 4;
    for (const auto& s : e.shapes)
        e.ball.push_back(std::abs((s.left() + s.right()) / 2 - middle) < reach);
    return e;
}

// The shape's colour at (x, y) in grid steps, or nullptr for the tile; a hole in the
// ball, with the ball a step to either side of it, is its shine.
const Rgb* colour_at(const Emblem& e, double x, double y) {
    auto ball_at = [&](double bx) {
        for (size_t i = 0; i < e.shapes.size(); i++)
            if (e.ball[i] && e.shapes[i].covers(bx, y)) return true;
        return false;
    };
    for (size_t i = 0; i < e.shapes.size(); i++)
        if (e.shapes[i].covers(x, y)) return e.ball[i] ? &ball_blue : &ring_gold;
    if (ball_at(x - 1) && ball_at(x + 1)) return &shine_white;
    return nullptr;
}

// Whether (x, y), from the tile's upper left corner in sides of the tile, is on it.
bool on_tile(double x, double y) {
    constexpr double corner = 0.2;
    double dx = std::max({corner - x, x - (1 - corner), 0.0});
    double dy = std::max({corner - y, y - (1 - corner), 0.0});
    return x >= 0 && y >= 0 && x < 1 && y < 1 && dx * dx + dy * dy <= corner * corner;
}

// The icon drawn at n x n dots, RGBA, row by row.
std::vector<uint8_t> icon_rgba(const Emblem& e, int n) {
    // The emblem's lines are doubled on the monitor, so its rows count twice; it fills
    // the tile's middle with a margin of a ninth of a side all round.
    const double width = e.right - e.left, height = 2 * (e.bottom - e.top);
    const double side = std::max(width, height) * 9 / 7;
    const double x0 = (e.left + e.right) / 2 - side / 2;
    const double y0 = (e.top + e.bottom) - side / 2; // in doubled rows
    std::vector<uint8_t> rgba(static_cast<size_t>(n) * n * 4);
    for (int py = 0; py < n; py++) {
        for (int px = 0; px < n; px++) {
            int r = 0, g = 0, b = 0, covered = 0;
            for (int sy = 0; sy < samples; sy++) {
                for (int sx = 0; sx < samples; sx++) {
                    double tx = (px * samples + sx + 0.5) / (n * samples);
                    double ty = (py * samples + sy + 0.5) / (n * samples);
                    if (!on_tile(tx, ty)) continue;
                    const Rgb* c = colour_at(e, x0 + tx * side, (y0 + ty * side) / 2);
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
    return rgba;
}

std::string hex_colour(const Rgb& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// The same icon as a scalable picture: the tile, each shape of the emblem as a
// polygon, and the shine as the gaps of a band of the ball narrower than two steps.
// Its units are the emblem's grid steps, its rows doubled as on the monitor.
std::string icon_svg(const Emblem& e) {
    const double width = e.right - e.left, height = 2 * (e.bottom - e.top);
    const double side = std::max(width, height) * 9 / 7;
    const double x0 = (e.left + e.right) / 2 - side / 2;
    const double y0 = (e.top + e.bottom) - side / 2;
    auto number = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.4g", v);
        return std::string(text);
    };
    auto point = [&](double x, double y) {
        return number(x - x0) + "," + number(2 * y - y0) + " ";
    };
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                      "viewBox=\"0 0 " +
                      number(side) + " " + number(side) + "\">\n";
    svg += "  <rect width=\"" + number(side) + "\" height=\"" + number(side) + "\" rx=\"" +
           number(side / 5) + "\" fill=\"" + hex_colour(tile_dark) + "\"/>\n";
    for (size_t i = 0; i < e.shapes.size(); i++) {
        const Shape& s = e.shapes[i];
        svg += "  <polygon points=\"" + point(s.a1, s.y1) + point(s.a2, s.y1) + point(s.b2, s.y2) +
               point(s.b1, s.y2);
        svg.back() = '"';
        svg += " fill=\"" + hex_colour(e.ball[i] ? ball_blue : ring_gold) + "\"/>\n";
    }
    // A gap between two shapes of the ball in the same rows, where the shape to its
    // left ends and the one to its right starts less than two steps apart.
    for (size_t i = 0; i < e.shapes.size(); i++) {
        for (size_t j = 0; j < e.shapes.size(); j++) {
            const Shape &l = e.shapes[i], &r = e.shapes[j];
            if (!e.ball[i] || !e.ball[j] || l.y1 != r.y1 || l.y2 != r.y2) continue;
            if (r.a1 <= l.a2 || r.b1 <= l.b2 || r.a1 - l.a2 > 2 || r.b1 - l.b2 > 2) continue;
            svg += "  <polygon points=\"" + point(l.a2, l.y1) + point(r.a1, l.y1) +
                   point(r.b1, l.y2) + point(l.b2, l.y2);
            svg.back() = '"';
            svg += " fill=\"" + hex_colour(shine_white) + "\"/>\n";
        }
    }
    return svg + "</svg>\n";
}

// The icons for the window as C++: each size as its width, its height and its dots
// in 32-bit ARGB, one after the other, as the window system's icon property holds them.
std::string icon_window_source(const Emblem& e, const std::vector<int>& sizes) {
    std::string words;
    size_t count = 0;
    char text[16];
    for (int n : sizes) {
        std::snprintf(text, sizeof text, "%d, %d,\n", n, n);
        words += text;
        count += 2;
        const std::vector<uint8_t> rgba = icon_rgba(e, n);
        for (size_t p = 0; p < rgba.size(); p += 4) {
            uint32_t argb = static_cast<uint32_t>(rgba[p + 3]) << 24 | rgba[p] << 16 |
                            rgba[p + 1] << 8 | rgba[p + 2];
            std::snprintf(text, sizeof text, "0x%08x,", argb);
            words += text;
            count++;
            if ((p / 4 + 1) % 8 == 0) words += "\n";
        }
    }
    return "// Made by the build (zelbtool icon --window) from the desktop icon; not edited by "
           "hand.\n#include \"window_icon.h\"\n\nconst uint32_t window_icon_words = " +
           std::to_string(count) + ";\nconst uint32_t window_icon[" + std::to_string(count) +
           "] = {\n" + words + "};\n";
}

bool write_text(const char* path, const std::string& text) {
    FILE* f = std::fopen(path, "wbe");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "zelbtool icon: %s: cannot be written\n", path);
    return ok;
}

bool icon_size(const char* text, int& size) {
    char* end = nullptr;
    long n = std::strtol(text, &end, 10);
    if (*end != '\0' || n < 16 || n > 1024) {
        std::fprintf(stderr, "zelbtool icon: the size is 16 to 1024 dots, not '%s'\n", text);
        return false;
    }
    size = static_cast<int>(n);
    return true;
}

} // namespace

int tool_icon(int argc, char** argv) {
    const Emblem e = emblem();
    if (argc == 3 && !std::strcmp(argv[1], "--svg"))
        return write_text(argv[2], icon_svg(e)) ? 0 : 1;
    if (argc >= 4 && !std::strcmp(argv[1], "--window")) {
        std::vector<int> sizes;
        for (int i = 3; i < argc; i++) {
            int n;
            if (!icon_size(argv[i], n)) return 2;
            sizes.push_back(n);
        }
        return write_text(argv[2], icon_window_source(e, sizes)) ? 0 : 1;
    }
    if (argc != 3) {
        std::fputs("usage: zelbtool icon SIZE OUT.png | icon --svg OUT.svg |"
                   " icon --window OUT.cpp SIZE...\n",
                   stderr);
        return 2;
    }
    int n;
    if (!icon_size(argv[1], n)) return 2;
    const std::vector<uint8_t> rgba = icon_rgba(e, n);
    // Made in memory and put in place whole: libpng's own file writer removes the file
    // it could not finish, whatever was there before.
    const std::string png = png_encoded(rgba.data(), n, n, true);
    std::string why = "libpng could not encode the picture";
    if (png.empty() || !write_output(argv[2], png, why)) {
        std::fprintf(stderr, "zelbtool icon: %s: cannot be written: %s\n", argv[2], why.c_str());
        return 1;
    }
    return 0;
}
