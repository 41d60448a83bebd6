// zelbpic: the title-picture viewer. Started by the game it unpacks its picture into
// the graphics memory the game lends it; started by a person it shows the picture in a
// window of its own, or writes it as a PNG. It links nothing of the game.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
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

// bytes as the file at path: only where nothing is yet or over a regular file (a link
// is followed to it), written whole into a new file beside it and renamed over it, so
// a failure leaves what was there as it was. A folder, a device, a pipe or a socket is
// never written over or removed. False with the reason.
bool put_file_in_place(const char* path, const std::vector<uint8_t>& bytes, std::string& why) {
    std::string target = path;
    const mode_t mask = umask(0);
    umask(mask);
    mode_t mode = 0666 & ~mask;
    struct stat st {};
    if (stat(path, &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            why = S_ISDIR(st.st_mode) ? "a folder; only a regular file is written over"
                                      : "not a regular file; it is left as it is";
            return false;
        }
        mode = st.st_mode & 07777;
        if (char* real = realpath(path, nullptr)) {
            target = real;
            std::free(real);
        }
    } else if (errno != ENOENT) {
        why = std::strerror(errno);
        return false;
    }
    std::string temp = target + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = fchmod(fd, mode) == 0;
    for (size_t done = 0; ok && done < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && fsync(fd) == 0;
    int number = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        number = errno;
    }
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        number = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        why = std::strerror(number ? number : EIO);
    }
    return ok;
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
    // Made in memory, then put in place whole: libpng's own file writer removes a file
    // it could not finish, whatever was there before.
    png_alloc_size_t size = 0;
    std::vector<uint8_t> png;
    if (png_image_write_get_memory_size(image, size, 0, bytes.data(), 0, nullptr)) {
        png.resize(size);
        if (!png_image_write_to_memory(&image, png.data(), &size, 0, bytes.data(), 0, nullptr))
            png.clear();
    }
    if (png.empty()) {
        std::fprintf(stderr, "zelbpic: %s: cannot be written: %s\n", path, image.message);
        return 1;
    }
    std::string why;
    if (!put_file_in_place(path, png, why)) {
        std::fprintf(stderr, "zelbpic: %s: cannot be written: %s\n", path, why.c_str());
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
    // Past a file size limit the write fails with its reason instead of ending us.
    std::signal(SIGXFSZ, SIG_IGN);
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
