// Composing the monitor's picture from graphics memory and the text layer, writing it
// as a PNG, the 4:3 stretch and the screenshot's name.
#include "screenshot.h"

#include <cstdio>
#include <cstring>

#include "hardware/clock.h"
#include "hardware/graphics_memory.h"
#include "hardware/text_memory.h"
#include "hardware/text_render.h"
#include "host/files/player_dir.h"
#include "host/files/png_write.h"
#include "host/files/program_dir.h"

// Draws the shown graphics page and lays the text layer over it, then turns that 640x400 picture
// into PNG files. The graphics go first because the text layer sets only the dots of its glyphs
// and needs a finished picture beneath. Both PNG writers here compose into a buffer of their own
// through this function. The F12 path also picks a free name, stretches the rows if asked and
// reports the result on stderr.
void host_compose_frame(uint32_t* rgb) {
    gfx_render_shown_page(rgb);
    text_layer_compose(rgb, machine_clock.vsync_count);
}

bool host_write_screenshot(const std::string& path, std::string& reason) {
    std::vector<uint32_t> rgb(screen_width * screen_height);
    host_compose_frame(rgb.data());
    return write_png_rgb(path, rgb.data(), screen_width, screen_height, reason);
}

std::vector<uint32_t> stretch_to_4_3(const uint32_t* rgb) {
    // The division rounds down, so every six output rows take five source rows and the first of
    // the five is doubled: rows 0 and 1 both copy row 0, row 2 copies row 1. The last, 479, gives
    // 399, still inside the source.
    std::vector<uint32_t> tall(screen_width * 480);
    for (int y = 0; y < 480; y++)
        std::memcpy(&tall[y * screen_width], &rgb[(y * 400 / 480) * screen_width],
                    screen_width * 4);
    return tall;
}

std::string screenshot_name(const std::string& folder, time_t now) {
    char stamp[32];
    struct tm tm {};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    // The folder is joined as it stands, so it must already end with its separator.
    std::string base = folder + "zelb-" + stamp;
    std::string path = base + ".png";
    // Each pass tests the name made before it: i = 2 tries the plain name and, if that opens,
    // moves on to "-2".
    for (int i = 2; i < 100; i++) {
        std::FILE* existing = std::fopen(path.c_str(), "rbe");
        if (!existing) break;
        std::fclose(existing);
        path = base + "-" + std::to_string(i) + ".png";
    }
    return path;
}

bool take_screenshot(bool square_pixels, uint64_t frame) {
    const std::string folder = player_folder();
    if (folder.empty()) {
        std::fprintf(stderr, "zelb: no screenshot: %s\n", player_folder_missing);
        return false;
    }
    std::string path = screenshot_name(folder, time(nullptr));
    std::vector<uint32_t> rgb(screen_width * screen_height);
    host_compose_frame(rgb.data());
    bool ok;
    std::string reason;
    if (square_pixels) {
        ok = write_png_rgb(path, rgb.data(), screen_width, screen_height, reason);
    } else {
        std::vector<uint32_t> tall = stretch_to_4_3(rgb.data());
        ok = write_png_rgb(path, tall.data(), screen_width, 480, reason);
    }
    if (ok)
        std::fprintf(stderr, "zelb: screenshot %s (frame %llu)\n", path.c_str(),
                     static_cast<unsigned long long>(frame));
    else
        std::fprintf(stderr, "zelb: %s: cannot be written: %s\n", path.c_str(), reason.c_str());
    return ok;
}
