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
#include <sstream>
#include <string>
#include <vector>

#include "display/graphics.h"
#include "host/files/png_write.h"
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

// Rows and columns of a box clipped to the picture (an empty range when it is off it).
struct Span {
    int first, last;
};
Span clip(long from, long to, int size) {
    return {int(std::max(from, 0L)), int(std::min(to, long(size) - 1))};
}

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
        for (size_t k = 0; k + 1 < cross.size(); k += 2) {
            const Span s =
                clip(long(std::ceil(cross[k] - 0.5)), long(std::ceil(cross[k + 1] - 0.5)) - 1, W);
            for (int x = s.first; x <= s.last; x++) cv.put(x, y, ink);
        }
    }
}

void fill_ellipse(Canvas& cv, int cx, int cy, int rx, int ry, const Ink& ink) {
    const Span rows = clip(long(cy) - ry, long(cy) + ry, H);
    const Span cols = clip(long(cx) - rx, long(cx) + rx, W);
    for (int y = rows.first; y <= rows.last; y++)
        for (int x = cols.first; x <= cols.last; x++) {
            double u = (x - cx) / (rx + 0.5), v = (y - cy) / (ry + 0.5);
            if (u * u + v * v <= 1.0) cv.put(x, y, ink);
        }
}

// The edge of an ellipse, width dots deep (all of it when it is no wider than that).
void draw_ring(Canvas& cv, int cx, int cy, int rx, int ry, int width, const Ink& ink) {
    const Span rows = clip(long(cy) - ry, long(cy) + ry, H);
    const Span cols = clip(long(cx) - rx, long(cx) + rx, W);
    for (int y = rows.first; y <= rows.last; y++)
        for (int x = cols.first; x <= cols.last; x++) {
            double u = (x - cx) / (rx + 0.5), v = (y - cy) / (ry + 0.5);
            double iu = (x - cx) / (rx - width + 0.5), iv = (y - cy) / (ry - width + 0.5);
            if (u * u + v * v <= 1.0 && (rx <= width || ry <= width || iu * iu + iv * iv > 1.0))
                cv.put(x, y, ink);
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
    const Span rows = clip(long(cy) - ry, long(cy) + ry, H);
    const Span cols = clip(long(cx) - r, long(cx) + r, W);
    for (int y = rows.first; y <= rows.last; y++)
        for (int x = cols.first; x <= cols.last; x++) {
            double u = (x - cx) / (r + 0.5), v = (y - cy) / (ry + 0.5), d = u * u + v * v;
            if (d > 1.0) continue;
            double w = std::sqrt(1.0 - d);
            double diffuse = std::max(0.0, u * lx + v * ly + w * lz);
            double shine = std::pow(std::max(0.0, 2 * diffuse * w - lz), 12);
            cv.put_level(x, y, lo, hi, 0.06 + 0.62 * diffuse + 0.55 * shine);
        }
}

// Rows y1..y2 shading from colour from to colour to, clipped to the picture.
void draw_ramp(Canvas& cv, int y1, int y2, int from, int to) {
    const Span rows = clip(y1, y2, H);
    for (int y = rows.first; y <= rows.last; y++)
        for (int x = 0; x < W; x++) {
            double t = double(y - y1) / (y2 - y1);
            if (from <= to)
                cv.put_level(x, y, from, to, t);
            else
                cv.put_level(x, y, to, from, 1.0 - t);
        }
}

// A body thrown under gravity: a dot of radius rad every `every` steps of the path.
void draw_path(Canvas& cv, double x, double y, double vx, double vy, double g, int steps, int every,
               int rad, const Ink& ink) {
    for (int s = 0; s < steps; s++) {
        // Far off the picture a position no longer fits an int; nothing is drawn there.
        if (s % every == 0 && std::abs(x) < 1e6 && std::abs(y) < 1e6)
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
    for (int y = std::max(hy + 1, 0); y < H; y++) {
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

// ---- The shapes ----------------------------------------------------------------

// Every number of a shape is a coordinate, size or speed of 16 bits, so that no
// extent can overflow; a star seed may be any number. The loops are clipped to the
// picture, so a shape far off it costs nothing.
constexpr int least_number = -32768, greatest_number = 32767;
// A path stops at these, which keep a picture's drawing short.
constexpr int most_path_steps = 10000, most_path_radius = 100;

// A shape's arguments in the order its pattern reads them.
struct Args {
    int n[10];
    Ink ink[2];
    std::vector<double> xs, ys; // the corners of a polygon
};

// Argument patterns: 'n' a number, 's' a seed (any number), 'c' a colour 0..7,
// 'i' an ink, 'p' the corners of a polygon to the end of the line.
struct Shape {
    const char* name;
    const char* pattern;
    // Draws the shape; "" when drawn, else why the shape is refused.
    std::string (*draw)(Canvas& cv, const Args& a);
};

const Shape shapes[] = {
    {"fill", "i",
     [](Canvas& cv, const Args& a) {
         for (int y = 0; y < H; y++)
             for (int x = 0; x < W; x++) cv.put(x, y, a.ink[0]);
         return std::string();
     }},
    {"box", "nnnni", // box X1 Y1 X2 Y2 INK
     [](Canvas& cv, const Args& a) {
         const Span rows = clip(std::min(a.n[1], a.n[3]), std::max(a.n[1], a.n[3]), H);
         const Span cols = clip(std::min(a.n[0], a.n[2]), std::max(a.n[0], a.n[2]), W);
         for (int y = rows.first; y <= rows.last; y++)
             for (int x = cols.first; x <= cols.last; x++) cv.put(x, y, a.ink[0]);
         return std::string();
     }},
    {"ellipse", "nnnni", // ellipse CX CY RX RY INK
     [](Canvas& cv, const Args& a) {
         fill_ellipse(cv, a.n[0], a.n[1], a.n[2], a.n[3], a.ink[0]);
         return std::string();
     }},
    {"ring", "nnnnni", // ring CX CY RX RY WIDTH INK: the edge of an ellipse
     [](Canvas& cv, const Args& a) {
         draw_ring(cv, a.n[0], a.n[1], a.n[2], a.n[3], a.n[4], a.ink[0]);
         return std::string();
     }},
    {"disc", "nnni", // disc CX CY R INK
     [](Canvas& cv, const Args& a) {
         fill_ellipse(cv, a.n[0], a.n[1], a.n[2], a.n[2], a.ink[0]);
         return std::string();
     }},
    {"line", "nnnni", // line X1 Y1 X2 Y2 INK
     [](Canvas& cv, const Args& a) {
         draw_line(cv, a.n[0], a.n[1], a.n[2], a.n[3], a.ink[0]);
         return std::string();
     }},
    {"poly", "ip", // poly INK X1 Y1 X2 Y2 X3 Y3 ...
     [](Canvas& cv, const Args& a) {
         if (a.xs.size() < 3) return std::string("a polygon needs three corners");
         fill_polygon(cv, a.xs, a.ys, a.ink[0]);
         return std::string();
     }},
    {"sphere", "nnncc", // sphere CX CY R LO HI
     [](Canvas& cv, const Args& a) {
         if (a.n[3] > a.n[4]) return std::string("a sphere's dark colour comes first");
         draw_sphere(cv, a.n[0], a.n[1], a.n[2], a.n[3], a.n[4]);
         return std::string();
     }},
    {"ramp", "nncc", // ramp Y1 Y2 FROM TO: rows Y1..Y2 from one colour to the other
     [](Canvas& cv, const Args& a) {
         if (a.n[1] <= a.n[0]) return std::string("a ramp's rows run downwards");
         draw_ramp(cv, a.n[0], a.n[1], a.n[2], a.n[3]);
         return std::string();
     }},
    {"path", "nnnnnnnni", // path X Y VX VY G STEPS EVERY RADIUS INK (speeds in 1/100)
     [](Canvas& cv, const Args& a) {
         if (a.n[6] < 1) return std::string("a path's dot spacing is at least 1");
         if (a.n[5] > most_path_steps)
             return "a path takes at most " + std::to_string(most_path_steps) + " steps";
         if (a.n[7] > most_path_radius)
             return "a path's dots have a radius of at most " + std::to_string(most_path_radius);
         draw_path(cv, a.n[0], a.n[1], a.n[2] / 100.0, a.n[3] / 100.0, a.n[4] / 100.0, a.n[5],
                   a.n[6], a.n[7], a.ink[0]);
         return std::string();
     }},
    {"floor", "nnnnnii", // floor HORIZON CX FOCAL EYE TILE INK_A INK_B
     [](Canvas& cv, const Args& a) {
         if (a.n[2] < 1 || a.n[3] < 1 || a.n[4] < 1)
             return std::string("a floor's focal length, eye and tile are positive");
         draw_floor(cv, a.n[0], a.n[1], a.n[2], a.n[3], a.n[4], a.ink[0], a.ink[1]);
         return std::string();
     }},
    {"stars", "nsnnnni", // stars COUNT SEED X1 Y1 X2 Y2 INK
     [](Canvas& cv, const Args& a) {
         if (a.n[4] < a.n[2] || a.n[5] < a.n[3])
             return std::string("a star box runs right and down");
         draw_stars(cv, a.n[0], uint32_t(a.n[1]), a.n[2], a.n[3], a.n[4], a.n[5], a.ink[0]);
         return std::string();
     }},
};

// Reads a shape's arguments by its pattern, then draws it; false with p.error set.
bool run_line(Canvas& cv, Parser& p, const std::string& cmd) {
    const Shape* shape = nullptr;
    for (const Shape& s : shapes)
        if (cmd == s.name) shape = &s;
    if (!shape) return p.fail("unknown command '" + cmd + "'");
    Args a{};
    int numbers = 0, inks = 0;
    for (const char* k = shape->pattern; *k; k++) {
        if (*k == 'i') {
            if (!p.ink(a.ink[inks++])) return false;
        } else if (*k == 'c') {
            if (!p.colour(a.n[numbers++])) return false;
        } else if (*k == 'n' || *k == 's') {
            int& v = a.n[numbers++];
            if (!p.number(v)) return false;
            if (*k == 'n' && (v < least_number || v > greatest_number))
                return p.fail("the number " + std::to_string(v) + " is not within " +
                              std::to_string(least_number) + ".." +
                              std::to_string(greatest_number));
        } else { // 'p': corners to the end of the line
            int x, y;
            while (p.words >> x) {
                if (!(p.words >> y)) return p.fail("a polygon corner lacks its y");
                if (x < least_number || x > greatest_number || y < least_number ||
                    y > greatest_number)
                    return p.fail("a polygon corner is not within " + std::to_string(least_number) +
                                  ".." + std::to_string(greatest_number));
                a.xs.push_back(x);
                a.ys.push_back(y);
            }
            if (!p.words.eof()) return p.fail("a polygon corner is malformed");
        }
    }
    if (!p.end()) return false;
    const std::string why = shape->draw(cv, a);
    return why.empty() || p.fail(why);
}
} // namespace

// Draws the shape list at path into colours (640 x 400 colour numbers 0..7); false with
// a message naming the file and line.
static bool draw_picture_source(const std::string& path, std::vector<uint8_t>& colours,
                                std::string& error) {
    std::string source, why;
    if (!read_source(path.c_str(), source, why)) {
        error = why == "cannot be read" ? "cannot open " + path : path + ": " + why;
        return false;
    }
    std::istringstream in(source);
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
    std::string png_error;
    if (!write_output_png(argv[2], rgb.data(), W, H, png_error)) {
        std::fprintf(stderr, "zelbtool picture: %s: cannot be written: %s\n", argv[2],
                     png_error.c_str());
        return 1;
    }
    return 0;
}
