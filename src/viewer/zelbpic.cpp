// zelbpic: the title-picture viewer. Started by the game it unpacks its picture into
// the graphics memory the game lends it; started by a person it shows the picture in a
// window of its own, or writes it as a PNG. It links nothing of the game.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <png.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "loan_drawing.h"
#include "viewer_window.h"

namespace {
// The colours the title screen gives colours 0 to 7 (red, green, blue, 0..15), so that
// a person sees the picture as the game shows it.
constexpr uint8_t shown_colours[8][3] = {
    {0, 3, 0},  {0, 4, 0},   {0, 5, 9},    {5, 6, 13},
    {7, 8, 15}, {8, 11, 15}, {11, 13, 14}, {15, 15, 15},
};

int fail(const char* what) {
    std::fprintf(stderr, "zelbpic: %s\n", what);
    return 1;
}

// The descriptor's number exactly as the game writes it: decimal digits only.
bool read_descriptor(const char* text, int& fd) {
    if (!*text) return false;
    long v = 0;
    for (const char* p = text; *p; p++) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
        if (v > INT_MAX) return false;
    }
    fd = int(v);
    return true;
}

// Into the lent page: the three colour planes from the picture, the fourth left alone;
// the display as the BIOS calls leave it (8 colours, 400 lines, page 0 shown, on).
int draw_into_loan(const char* variable) {
    int fd = -1;
    if (!read_descriptor(variable, fd))
        return fail("the game's graphics descriptor is not a number; nothing drawn");
    struct stat st;
    if (fstat(fd, &st) != 0)
        return fail("the game's graphics descriptor is not open; nothing drawn");
    if (!S_ISREG(st.st_mode) || st.st_size != off_t(sizeof(GraphicsLoan)))
        return fail("the game's graphics memory has the wrong size; nothing drawn");
    void* map = mmap(nullptr, sizeof(GraphicsLoan), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED)
        return fail("the game's graphics memory cannot be mapped; nothing drawn");
    auto* loan = static_cast<GraphicsLoan*>(map);
    if (std::memcmp(loan->magic, graphics_loan_magic, sizeof loan->magic) != 0 ||
        loan->size != sizeof(GraphicsLoan)) {
        munmap(map, sizeof(GraphicsLoan));
        return fail("the game's graphics memory is not marked as such; nothing drawn");
    }
    draw_title_into_loan(*loan);
    munmap(map, sizeof(GraphicsLoan));
    return 0;
}

// The picture as 0xRRGGBB pixels through the title colours.
std::vector<uint32_t> picture_rgb() {
    std::vector<uint8_t> planes(3 * picture_plane_bytes);
    uint8_t* blue = planes.data();
    uint8_t* red = blue + picture_plane_bytes;
    uint8_t* green = red + picture_plane_bytes;
    unpack_picture(title_picture_packed, blue, red, green);
    std::vector<uint32_t> rgb(picture_width * picture_height);
    for (int y = 0; y < picture_height; y++)
        for (int x = 0; x < picture_width; x++) {
            const uint8_t* c = shown_colours[plane_colour(blue, red, green, x, y)];
            rgb[y * picture_width + x] = (c[0] * 17u) << 16 | (c[1] * 17u) << 8 | c[2] * 17u;
        }
    return rgb;
}

int write_png(const char* path) {
    std::vector<uint32_t> rgb = picture_rgb();
    std::vector<uint8_t> bytes(rgb.size() * 3);
    for (size_t i = 0; i < rgb.size(); i++) {
        bytes[3 * i] = uint8_t(rgb[i] >> 16);
        bytes[3 * i + 1] = uint8_t(rgb[i] >> 8);
        bytes[3 * i + 2] = uint8_t(rgb[i]);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = picture_width;
    image.height = picture_height;
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path, 0, bytes.data(), 0, nullptr)) {
        std::fprintf(stderr, "zelbpic: cannot write %s: %s\n", path, image.message);
        std::remove(path);
        return 1;
    }
    return 0;
}

// The window is a module of its own beside the program (zelbpic_window.so), loaded only
// for a person: the game's start of the viewer draws into its loan, and loads no SDL.
int show_window() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path = "zelbpic_window.so";
    if (n > 0) {
        self[n] = 0;
        std::string dir = self;
        path = dir.substr(0, dir.rfind('/') + 1) + path;
    }
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "zelbpic: no window: %s\n", dlerror());
        return 1;
    }
    auto show = reinterpret_cast<ViewerWindowShow>(dlsym(module, viewer_window_entry));
    if (!show) {
        std::fprintf(stderr, "zelbpic: no window: %s has no %s\n", path.c_str(),
                     viewer_window_entry);
        return 1;
    }
    std::vector<uint32_t> rgb = picture_rgb();
    return show(rgb.data());
}
} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && !std::strcmp(argv[1], "--png")) return write_png(argv[2]);
    if (argc != 1) {
        std::fputs("usage: zelbpic            the title picture in a window\n"
                   "       zelbpic --png OUT.png  the title picture as a PNG\n",
                   argc == 2 && !std::strcmp(argv[1], "--help") ? stdout : stderr);
        return argc == 2 && !std::strcmp(argv[1], "--help") ? 0 : 2;
    }
    if (const char* variable = std::getenv(graphics_loan_variable)) return draw_into_loan(variable);
    return show_window();
}
