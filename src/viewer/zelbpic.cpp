// zelbpic: the title-picture viewer. Started by the game it unpacks its picture into
// the graphics memory the game lends it; started by a person it shows the picture in a
// window of its own, or writes it as a PNG. It links nothing of the game.
#include <SDL.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <png.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "backends/sdl/event_wait.h"
#include "backends/sdl/present_path.h"
#include "backends/sdl/window_size.h"
#include "loan_drawing.h"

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

// The picture scaled to the nearest pixel into the window surface at 4:3, black
// around it.
void draw_surface(SDL_Window* window, const std::vector<uint32_t>& rgb) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!surface_takes_rgb(s)) return;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    SDL_Rect dst = picture_place(s->w, s->h, 4.0 / 3.0);
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int y = 0; y < dst.h; y++) {
        const uint32_t* from = &rgb[(y * picture_height / dst.h) * picture_width];
        auto* to =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + (dst.y + y) * s->pitch) +
            dst.x;
        for (int x = 0; x < dst.w; x++) to[x] = from[x * picture_width / dst.w];
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_UpdateWindowSurface(window);
}

// A window of the monitor's 4:3 shape, at the game's own window size (as large as fits),
// until a key is pressed or the window is closed. As the game's window: GL where a
// GPU runs it, else the window's own surface (one window, mapped once).
int show_window() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "zelbpic: no window: %s\n", SDL_GetError());
        return 1;
    }
    // Without a display SDL falls back to a window nobody can see, which would wait
    // for a key nobody can press. Only a driver the person chose by name is taken.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) &&
        !(chosen && *chosen)) {
        SDL_Quit();
        const char* display = std::getenv("DISPLAY");
        if (display && *display)
            std::fprintf(stderr, "zelbpic: no window: the display %s does not answer", display);
        else
            std::fputs("zelbpic: no window: DISPLAY is not set", stderr);
        std::fputs(" (zelbpic --png OUT.png writes the picture)\n", stderr);
        return 1;
    }
    // The size the game's window takes by default: the largest scale that fits.
    int scale = 1;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0)
        scale = fitting_window_scale(480, desktop.w, desktop.h);
    const int w = 640 * scale, h = 480 * scale;
    bool gpu = machine_has_gpu();
    SDL_Window* window =
        SDL_CreateWindow("ZELBORAT title picture", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         w, h, SDL_WINDOW_RESIZABLE | (gpu ? SDL_WINDOW_OPENGL : 0));
    SDL_Renderer* renderer = nullptr;
    if (window && gpu) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (renderer && renderer_is_software_gl(renderer)) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
    }
    bool surface = false;
    if (window && !renderer) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        surface = surface_takes_rgb(SDL_GetWindowSurface(window));
        if (!surface) renderer = SDL_CreateRenderer(window, -1, 0);
    }
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     picture_width, picture_height)
                 : nullptr;
    if (!texture && !surface) {
        std::fprintf(stderr, "zelbpic: no window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    std::vector<uint32_t> rgb = picture_rgb();
    for (auto& p : rgb) p |= 0xFF000000u;
    if (texture) {
        SDL_UpdateTexture(texture, nullptr, rgb.data(), picture_width * 4);
        SDL_RenderSetLogicalSize(renderer, 640, 480);
    }
    bool done = false, draw = true;
    while (!done) {
        if (draw && texture) {
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
        } else if (draw) {
            draw_surface(window, rgb);
        }
        draw = false;
        SDL_Event e;
        if (!wait_event_polling(e, -1)) break;
        do {
            if (e.type == SDL_QUIT || e.type == SDL_KEYDOWN) done = true;
            if (e.type == SDL_WINDOWEVENT) draw = true; // shown, uncovered or resized
        } while (SDL_PollEvent(&e));
    }
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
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
