// zelbtool picture SRC OUT.png: draws the title picture from its shape list (a text
// file under data/picture/) in the eight title colours. Same source, same picture.
//
// One command a line, later ones drawn over earlier ones, '#' starts a comment. INK is a
// colour 0..7, "a/b" a checkerboard of a and b, or "a%b" colour a with every fourth dot b.
//   fill INK                      box X1 Y1 X2 Y2 INK          line X1 Y1 X2 Y2 INK
//   disc CX CY R INK              ellipse CX CY RX RY INK      ring CX CY RX RY WIDTH INK
//   poly INK X1 Y1 X2 Y2 X3 Y3 ...           (a filled polygon of three or more corners)
//   ramp Y1 Y2 FROM TO            rows Y1..Y2 shading from colour FROM to colour TO
//   sphere CX CY R DARK BRIGHT    a ball lit from the upper left, round on the monitor
//   floor HORIZON CX FOCAL EYE TILE INK_A INK_B   tiles seen from EYE/100 above the floor
//   path X Y VX VY G STEPS EVERY RADIUS INK        a body thrown under gravity, speeds /100
//   stars COUNT SEED X1 Y1 X2 Y2 INK               scattered dots from a fixed seed
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/graphics.h"
#include "platform/png_write.h"
#include "viewer/packed_picture.h"
#include "zelbtool.h"

namespace {
constexpr int W = picture_width, H = picture_height;

// A colour as written in the source: "n" plain, "a/b" a checkerboard of a and b, "a%b"
// colour a with every fourth dot b. Levels of a ramp are drawn with an ordered dither.
struct Ink {
    int a = 0, b = 0;
    char mix = 0;
};

// The 4x4 ordered-dither thresholds 0..15.
constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

struct Canvas {
    std::vector<uint8_t> dots = std::vector<uint8_t>(W * H, 0);
    void put(int x, int y, int c) {
        if (x >= 0 && x < W && y >= 0 && y < H) dots[y * W + x] = uint8_t(c);
    }
    void put(int x, int y, const Ink& ink) {
        int c = ink.a;
        if (ink.mix == '/' && (x + y) % 2) c = ink.b;
        if (ink.mix == '%' && x % 2 == 0 && y % 2 == 0) c = ink.b;
        put(x, y, c);
    }
    // A level between colours lo and hi, 0..1 across them, dithered.
    void put_level(int x, int y, int lo, int hi, double t) {
        t = std::clamp(t, 0.0, 1.0) * (hi - lo);
        int base = int(t);
        int frac16 = int((t - base) * 16);
        int c = lo + base + (frac16 > bayer[y & 3][x & 3] ? 1 : 0);
        put(x, y, std::min(c, hi));
    }
};

struct Parser {
    std::istringstream words;
    std::string where;
    std::string error;

    bool number(int& v) {
        if (words >> v) return true;
        if (error.empty()) error = where + ": a number is missing or malformed";
        return false;
    }
    bool colour(int& c) {
        if (!number(c)) return false;
        if (c < 0 || c > 7) error = where + ": colour " + std::to_string(c) + " is not 0..7";
        return error.empty();
    }
    bool ink(Ink& ink) {
        std::string w;
        if (!(words >> w)) return fail("a colour is missing");
        size_t sep = w.find_first_of("/%");
        try {
            size_t used = 0;
            ink.a = std::stoi(w, &used);
            if (sep == std::string::npos) {
                if (used != w.size()) return fail("colour '" + w + "' is malformed");
            } else {
                if (used != sep) return fail("colour '" + w + "' is malformed");
                ink.mix = w[sep];
                ink.b = std::stoi(w.substr(sep + 1), &used);
                if (used != w.size() - sep - 1) return fail("colour '" + w + "' is malformed");
            }
        } catch (...) {
            return fail("colour '" + w + "' is malformed");
        }
        if (ink.a < 0 || ink.a > 7 || ink.b < 0 || ink.b > 7)
            return fail("colour '" + w + "' is not within 0..7");
        return true;
    }
    bool fail(const std::string& what) {
        if (error.empty()) error = where + ": " + what;
        return false;
    }
    bool end() {
        std::string rest;
        if (words >> rest) return fail("'" + rest + "' after the last argument");
        return true;
    }
};

void fill_polygon(Canvas& cv, const std::vector<double>& xs, const std::vector<double>& ys,
                  const Ink& ink) {
    size_t n = xs.size();
    for (int y = 0; y < H; y++) {
        double yc = y + 0.5;
        std::vector<double> cross;
        for (size_t i = 0; i < n; i++) {
            size_t j = (i + 1) % n;
            double y1 = ys[i], y2 = ys[j];
            if ((y1 <= yc) == (y2 <= yc)) continue;
            cross.push_back(xs[i] + (yc - y1) * (xs[j] - xs[i]) / (y2 - y1));
        }
        std::sort(cross.begin(), cross.end());
        for (size_t k = 0; k + 1 < cross.size(); k += 2)
            for (int x = int(std::ceil(cross[k] - 0.5)); x < int(std::ceil(cross[k + 1] - 0.5));
                 x++)
                cv.put(x, y, ink);
    }
}

void fill_ellipse(Canvas& cv, int cx, int cy, int rx, int ry, const Ink& ink) {
    for (int y = cy - ry; y <= cy + ry; y++)
        for (int x = cx - rx; x <= cx + rx; x++) {
            double u = (x - cx) / (rx + 0.5), v = (y - cy) / (ry + 0.5);
            if (u * u + v * v <= 1.0) cv.put(x, y, ink);
        }
}

void draw_line(Canvas& cv, int x1, int y1, int x2, int y2, const Ink& ink) {
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1, e = dx + dy;
    for (;;) {
        cv.put(x1, y1, ink);
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * e;
        if (e2 >= dy) e += dy, x1 += sx;
        if (e2 <= dx) e += dx, y1 += sy;
    }
}

// A ball lit from the upper left: colours lo (the shadowed side) to hi (the highlight).
// The monitor shows the 400 rows at the height of 480 square dots, so the ball is r dots
// wide and 5/6 r high, and looks round there.
void draw_sphere(Canvas& cv, int cx, int cy, int r, int lo, int hi) {
    const double lx = -0.45, ly = -0.6, lz = 0.66; // the light, about unit length
    const int ry = (5 * r + 3) / 6;
    for (int y = cy - ry; y <= cy + ry; y++)
        for (int x = cx - r; x <= cx + r; x++) {
            double u = (x - cx) / (r + 0.5), v = (y - cy) / (ry + 0.5), d = u * u + v * v;
            if (d > 1.0) continue;
            double w = std::sqrt(1.0 - d);
            double diffuse = std::max(0.0, u * lx + v * ly + w * lz);
            double shine = std::pow(std::max(0.0, 2 * diffuse * w - lz), 12);
            cv.put_level(x, y, lo, hi, 0.06 + 0.62 * diffuse + 0.55 * shine);
        }
}

// A body thrown under gravity: a dot of radius rad every `every` steps of the path.
void draw_path(Canvas& cv, double x, double y, double vx, double vy, double g, int steps, int every,
               int rad, const Ink& ink) {
    for (int s = 0; s < steps; s++) {
        if (s % every == 0)
            fill_ellipse(cv, int(std::lround(x)), int(std::lround(y)), rad, rad, ink);
        x += vx;
        y += vy;
        vy += g;
    }
}

// A floor of square tiles seen from above its plane, its horizon at row hy: eye height
// and tile side in hundredths of a unit, the focal length in dots. Tiles too small to see
// near the horizon take ink_a.
void draw_floor(Canvas& cv, int hy, int cx, int focal, int eye, int tile, const Ink& ink_a,
                const Ink& ink_b) {
    for (int y = hy + 1; y < H; y++) {
        double z = focal * (eye / 100.0) / (y - hy); // distance of the row
        double side = tile / 100.0;
        bool tiny = side * focal / z < 3.0;
        for (int x = 0; x < W; x++) {
            double u = (x - cx) * z / focal;
            long i = long(std::floor(u / side)), j = long(std::floor(z / side));
            cv.put(x, y, tiny || (i + j) % 2 == 0 ? ink_a : ink_b);
        }
    }
}

// Scattered single dots in a box, from a fixed seed (the same every build).
void draw_stars(Canvas& cv, int count, uint32_t seed, int x1, int y1, int x2, int y2,
                const Ink& ink) {
    for (int i = 0; i < count; i++) {
        seed = seed * 1103515245u + 12345u;
        int x = x1 + int((seed >> 8) % uint32_t(x2 - x1 + 1));
        seed = seed * 1103515245u + 12345u;
        int y = y1 + int((seed >> 8) % uint32_t(y2 - y1 + 1));
        cv.put(x, y, ink);
    }
}

bool run_line(Canvas& cv, Parser& p, const std::string& cmd) {
    Ink ink;
    int a, b, c, d, e, f;
    if (cmd == "fill") {
        if (!p.ink(ink) || !p.end()) return false;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) cv.put(x, y, ink);
    } else if (cmd == "box") { // box X1 Y1 X2 Y2 INK
        if (!p.number(a) || !p.number(b) || !p.number(c) || !p.number(d) || !p.ink(ink) || !p.end())
            return false;
        for (int y = std::min(b, d); y <= std::max(b, d); y++)
            for (int x = std::min(a, c); x <= std::max(a, c); x++) cv.put(x, y, ink);
    } else if (cmd == "ellipse") { // ellipse CX CY RX RY INK
        if (!p.number(a) || !p.number(b) || !p.number(c) || !p.number(d) || !p.ink(ink) || !p.end())
            return false;
        fill_ellipse(cv, a, b, c, d, ink);
    } else if (cmd == "ring") { // ring CX CY RX RY WIDTH INK: the edge of an ellipse
        int width;
        if (!p.number(a) || !p.number(b) || !p.number(c) || !p.number(d) || !p.number(width) ||
            !p.ink(ink) || !p.end())
            return false;
        for (int y = b - d; y <= b + d; y++)
            for (int x = a - c; x <= a + c; x++) {
                double u = (x - a) / (c + 0.5), v = (y - b) / (d + 0.5);
                double iu = (x - a) / (c - width + 0.5), iv = (y - b) / (d - width + 0.5);
                if (u * u + v * v <= 1.0 && (c <= width || d <= width || iu * iu + iv * iv > 1.0))
                    cv.put(x, y, ink);
            }
    } else if (cmd == "disc") { // disc CX CY R INK
        if (!p.number(a) || !p.number(b) || !p.number(c) || !p.ink(ink) || !p.end()) return false;
        fill_ellipse(cv, a, b, c, c, ink);
    } else if (cmd == "line") { // line X1 Y1 X2 Y2 INK
        if (!p.number(a) || !p.number(b) || !p.number(c) || !p.number(d) || !p.ink(ink) || !p.end())
            return false;
        draw_line(cv, a, b, c, d, ink);
    } else if (cmd == "poly") { // poly INK X1 Y1 X2 Y2 X3 Y3 ...
        if (!p.ink(ink)) return false;
        std::vector<double> xs, ys;
        while (p.words >> a) {
            if (!(p.words >> b)) return p.fail("a polygon corner lacks its y");
            xs.push_back(a);
            ys.push_back(b);
        }
        if (!p.words.eof()) return p.fail("a polygon corner is malformed");
        if (xs.size() < 3) return p.fail("a polygon needs three corners");
        fill_polygon(cv, xs, ys, ink);
    } else if (cmd == "sphere") { // sphere CX CY R LO HI
        if (!p.number(a) || !p.number(b) || !p.number(c) || !p.colour(d) || !p.colour(e) ||
            !p.end())
            return false;
        if (d > e) return p.fail("a sphere's dark colour comes first");
        draw_sphere(cv, a, b, c, d, e);
    } else if (cmd == "ramp") { // ramp Y1 Y2 FROM TO: rows Y1..Y2 from one colour to the other
        if (!p.number(a) || !p.number(b) || !p.colour(c) || !p.colour(d) || !p.end()) return false;
        if (b <= a) return p.fail("a ramp's rows run downwards");
        for (int y = a; y <= b; y++)
            for (int x = 0; x < W; x++) {
                double t = double(y - a) / (b - a);
                if (c <= d)
                    cv.put_level(x, y, c, d, t);
                else
                    cv.put_level(x, y, d, c, 1.0 - t);
            }
    } else if (cmd == "path") { // path X Y VX VY G STEPS EVERY RADIUS INK (speeds in 1/100)
        int g, steps, every;
        if (!p.number(a) || !p.number(b) || !p.number(c) || !p.number(d) || !p.number(g) ||
            !p.number(steps) || !p.number(every) || !p.number(f) || !p.ink(ink) || !p.end())
            return false;
        if (every < 1) return p.fail("a path's dot spacing is at least 1");
        draw_path(cv, a, b, c / 100.0, d / 100.0, g / 100.0, steps, every, f, ink);
    } else if (cmd == "floor") { // floor HORIZON CX FOCAL EYE TILE INK_A INK_B
        Ink ink_b;
        if (!p.number(a) || !p.number(b) || !p.number(c) || !p.number(d) || !p.number(e) ||
            !p.ink(ink) || !p.ink(ink_b) || !p.end())
            return false;
        if (c < 1 || d < 1 || e < 1)
            return p.fail("a floor's focal length, eye and tile are positive");
        draw_floor(cv, a, b, c, d, e, ink, ink_b);
    } else if (cmd == "stars") { // stars COUNT SEED X1 Y1 X2 Y2 INK
        int count, seed;
        if (!p.number(count) || !p.number(seed) || !p.number(a) || !p.number(b) || !p.number(c) ||
            !p.number(d) || !p.ink(ink) || !p.end())
            return false;
        if (c < a || d < b) return p.fail("a star box runs right and down");
        draw_stars(cv, count, uint32_t(seed), a, b, c, d, ink);
    } else {
        return p.fail("unknown command '" + cmd + "'");
    }
    return true;
}
} // namespace

// Draws the shape list at path into colours (640 x 400 colour numbers 0..7); false with
// a message naming the file and line.
static bool draw_picture_source(const std::string& path, std::vector<uint8_t>& colours,
                                std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    Canvas cv;
    std::string text;
    for (int line = 1; std::getline(in, text); line++) {
        size_t hash = text.find('#');
        if (hash != std::string::npos) text.resize(hash);
        Parser p;
        p.words.str(text);
        p.where = path + ":" + std::to_string(line);
        std::string cmd;
        if (!(p.words >> cmd)) continue;
        if (!run_line(cv, p, cmd)) {
            error = p.error;
            return false;
        }
    }
    colours = cv.dots;
    return true;
}

int tool_picture(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: zelbtool picture SRC OUT.png\n", stderr);
        return 2;
    }
    std::vector<uint8_t> colours;
    std::string error;
    if (!draw_picture_source(argv[1], colours, error)) {
        std::fprintf(stderr, "zelbtool picture: %s\n", error.c_str());
        return 1;
    }
    std::vector<uint32_t> rgb(colours.size());
    for (size_t i = 0; i < rgb.size(); i++) {
        const uint8_t* e = title_palette + 3 * colours[i];
        rgb[i] = (e[0] * 17u) << 16 | (e[1] * 17u) << 8 | e[2] * 17u;
    }
    if (!write_png_rgb(argv[2], rgb.data(), W, H)) {
        std::fprintf(stderr, "zelbtool picture: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
