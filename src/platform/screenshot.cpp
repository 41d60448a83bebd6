// Composing the monitor's picture from graphics memory and the text layer, and
// writing it as a PNG.
#include "screenshot.h"

#include <vector>

#include "clock.h"
#include "graphics_memory.h"
#include "png_write.h"
#include "text_render.h"

void host_compose_frame(uint32_t* rgb) {
    gfx_render_shown_page(rgb);
    text_layer_compose(rgb, machine_clock.vsync_count);
}

bool host_write_screenshot(const std::string& path, std::string* reason) {
    std::vector<uint32_t> rgb(screen_width * screen_height);
    host_compose_frame(rgb.data());
    return write_png_rgb(path, rgb.data(), screen_width, screen_height, reason);
}
