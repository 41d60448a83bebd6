// Composing the monitor's picture from graphics memory and the text layer, writing it
// as a PNG, and the watch that tells a backend when there is anything new to show.
#include "screenshot.h"

#include <cstdio>
#include <cstring>

#include "clock.h"
#include "graphics_memory.h"
#include "png_write.h"
#include "program_dir.h"
#include "text_memory.h"
#include "text_render.h"

// Builds the monitor's picture and delivers it as PNG files. Graphics are drawn first and the text
// layer over them, with the vertical sync count setting the blink, so both kinds of screenshot get
// the same picture for the same machine state. picture_changed judges from the source memory
// instead, without composing anything.
void host_compose_frame(uint32_t* rgb) {
    gfx_render_shown_page(rgb);
    text_layer_compose(rgb, machine_clock.vsync_count);
}

bool host_write_screenshot(const std::string& path, std::string& reason) {
    std::vector<uint32_t> rgb(screen_width * screen_height);
    host_compose_frame(rgb.data());
    return write_png_rgb(path, rgb.data(), screen_width, screen_height, reason);
}

// Compares the bytes the picture is made from with those of the last change reported. A set dirty
// flag forces true even when they are equal, and is cleared by it.
bool picture_changed(PictureWatch& w) {
    // Everything the picture depends on, in one byte string.
    const auto& g = graphics_memory;
    w.source.clear();
    auto add = [&w](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        w.source.insert(w.source.end(), b, b + n);
    };
    add(g.planes[g.shown_page], sizeof g.planes[0]);
    uint8_t flags[4] = {g.display_on, g.analog_mode, g.line_doubled, g.shown_page};
    add(flags, 4);
    add(g.analog_palette, sizeof g.analog_palette);
    add(g.digital_palette, sizeof g.digital_palette);
    add(&text_memory, sizeof text_memory);
    // The cursor and blinking characters change the picture by themselves.
    uint8_t blink = text_layer_blink_phase(machine_clock.vsync_count);
    // Only the phase goes in, not the sync count, which would make every frame look new.
    add(&blink, 1);
    if (!w.dirty && w.source == w.last_source) return false;
    // The swap saves a copy; the old bytes left in source are cleared at the next call.
    w.last_source.swap(w.source);
    w.dirty = false;
    return true;
}

// Rows are repeated, not blended: 5 rows become 6, as y 0 and 1 both take row 0, y 2 takes row 1,
// and y 6 and 7 both take row 5.
std::vector<uint32_t> stretch_to_4_3(const uint32_t* rgb) {
    std::vector<uint32_t> tall(screen_width * 480);
    for (int y = 0; y < 480; y++)
        std::memcpy(&tall[y * screen_width], &rgb[(y * 400 / 480) * screen_width],
                    screen_width * 4);
    return tall;
}

// The folder must be empty or end in its separator, as the name is joined straight on.
std::string screenshot_name(const std::string& folder, time_t now) {
    char stamp[32];
    struct tm tm {};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = folder + "zelb-" + stamp;
    std::string path = base + ".png";
    // The stamp counts whole seconds, so a second picture within the same one gets -2 before .png,
    // the next -3.
    for (int i = 2; i < 100; i++) {
        std::FILE* existing = std::fopen(path.c_str(), "rbe");
        if (!existing) break;
        std::fclose(existing);
        path = base + "-" + std::to_string(i) + ".png";
    }
    return path;
}

// With square_pixels the file has the composed 400 rows, otherwise 480. The outcome goes to stderr
// as well as to the caller.
bool take_screenshot(bool square_pixels, uint64_t frame) {
    std::string path = screenshot_name(player_folder(), time(nullptr));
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
