// The browser backend: the page hands over its keys (by their place, KeyboardEvent.code),
// typed characters, controllers and the focus lost, the host's picture goes to its
// canvas where it changed, and real time paces machine time by sleeping through
// emscripten_sleep, which gives the browser its turn at least once a vertical sync.
#include "web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "hardware/clock.h"
#include "hardware/graphics_memory.h"
#include "host/files/png_write.h"
#include "host/input/host_keys.h"
#include "host/output/screenshot.h"
#include "web_audio.h"
#include "web_page.h"

namespace {

constexpr uint16_t f12_key = 69; // F12 by its USB HID usage id, as SDL numbers it
constexpr uint16_t f1_key = 58;  // F1, the keys help

struct Page {
    bool square_pixels = false;
    double start_ms = 0;
    uint64_t forgotten_lag_ns = 0;
    bool yielded = false;            // the browser had its turn since the last vertical sync
    std::vector<DeviceEvent> events; // as the page delivered them, for the next look
    char key_code[32] = {};
    std::vector<uint32_t> shown; // the picture on the canvas
    std::vector<uint8_t> rgba;   // the canvas's pixels
    bool drawn = false;
    bool held = false; // the machine is paused: its clock stands, the sound is silent
    uint64_t held_since = 0;
};
Page page;

// A game that falls further behind the real clock than this (a busy page, a tab in
// the background) is not raced to catch up: the real clock's start moves on instead.
constexpr uint64_t max_lag_ns = 20000000;

uint64_t real_now_ns() {
    double ms = emscripten_get_now() - page.start_ms;
    return static_cast<uint64_t>(ms * 1e6) - page.forgotten_lag_ns;
}

// The page wakes once a vertical sync: a sound-timer tick due before the next sync is
// delivered with it (its beeper changes keep their machine time, and the sound plays a
// frame and more behind), which spares the browser a wake-up for every tick.
void sleep_until_ns(uint64_t earliest, uint64_t /*due*/) {
    uint64_t t = std::max(earliest, machine_clock.next_vsync_ns);
    for (;;) {
        uint64_t now = real_now_ns();
        if (now >= t) {
            if (now - t > max_lag_ns) page.forgotten_lag_ns += now - t;
            return;
        }
        emscripten_sleep(static_cast<unsigned>((t - now + 999999) / 1000000));
        page.yielded = true;
    }
}

// F12: the picture at the page's shape, offered as a download named for its frame.
void screenshot(uint64_t frame) {
    std::vector<uint32_t> rgb(screen_width * screen_height);
    host_compose_frame(rgb.data());
    const std::string path = screenshot_name("/tmp/", time(nullptr));
    std::string reason;
    bool ok =
        page.square_pixels
            ? write_png_rgb(path, rgb.data(), screen_width, screen_height, reason)
            : write_png_rgb(path, stretch_to_4_3(rgb.data()).data(), screen_width, 480, reason);
    if (!ok) {
        std::fprintf(stderr, "zelb: the screenshot cannot be written: %s\n", reason.c_str());
        return;
    }
    const std::string name = path.substr(5);
    web_page_download(path.c_str(), name.c_str(), "image/png");
    std::remove(path.c_str());
    std::fprintf(stderr, "zelb: screenshot %s (frame %llu)\n", name.c_str(),
                 static_cast<unsigned long long>(frame));
}

void poll_events(std::vector<DeviceEvent>& out) {
    out.insert(out.end(), page.events.begin(), page.events.end());
    page.events.clear();
}

// The page's events come while it has its turn: looked for every 20 ms.
bool wait_event(int timeout_ms) {
    const double until = emscripten_get_now() + timeout_ms;
    while (page.events.empty()) {
        if (emscripten_get_now() >= until) return false;
        emscripten_sleep(20);
        page.yielded = true;
    }
    return true;
}

// The page's controllers in the standard mapping, read into SDL's numbering of the
// buttons and axes, so that they go through the same map as the window's.
void read_controllers(std::vector<ControllerState>& out) {
    constexpr int most = 4;
    int values[most * web_pad_values];
    int n = web_page_gamepad_states(values, most);
    for (int i = 0; i < n; i++) {
        const int* v = values + i * web_pad_values;
        ControllerState c{};
        for (int b = 0; b < controller_button_count; b++) c.button[b] = v[b] != 0;
        for (int a = 0; a < controller_axis_count; a++)
            c.axis[a] =
                static_cast<int16_t>(std::clamp(v[controller_button_count + a], -32768, 32767));
        out.push_back(c);
    }
}

// Only the rows that changed since the last picture go to the canvas: of the bands the
// host composed again, only the rows that look different are converted and handed to
// the page (nothing at all when the picture stands still).
bool show(const ShownPicture& p) {
    int first = 0, last = 0; // the changed rows, first .. last - 1
    if (p.changes.count > 0) {
        first = screen_height;
        for (int b = 0; b < picture_bands; b++) {
            if (!p.changes.band[b]) continue;
            for (int y = b * band_rows; y < (b + 1) * band_rows; y++) {
                const size_t row = static_cast<size_t>(y) * screen_width;
                const uint32_t* now = &p.rgb[row];
                uint32_t* shown = &page.shown[row];
                if (page.drawn && std::equal(now, now + screen_width, shown)) continue;
                first = std::min(first, y);
                last = y + 1;
                std::copy(now, now + screen_width, shown);
                uint8_t* out = &page.rgba[4 * row];
                for (int x = 0; x < screen_width; x++) {
                    uint32_t px = now[x];
                    out[4 * x] = static_cast<uint8_t>(px >> 16);
                    out[4 * x + 1] = static_cast<uint8_t>(px >> 8);
                    out[4 * x + 2] = static_cast<uint8_t>(px);
                    out[4 * x + 3] = 255;
                }
            }
        }
        if (last == 0) first = 0;
        page.drawn = true;
    }
    web_page_present(page.rgba.data(), first, last, static_cast<uint32_t>(p.frame));
    // A game behind the real clock never sleeps; the page still gets its turn.
    if (!page.yielded) emscripten_sleep(0);
    page.yielded = false;
    return true;
}

// Held, the sound is silent and the real time that goes by is forgotten.
void hold(bool held) {
    if (held == page.held) return;
    page.held = held;
    web_audio_hold(held);
    if (held)
        page.held_since = real_now_ns();
    else
        page.forgotten_lag_ns += real_now_ns() - page.held_since;
}

bool controller_connected() {
    return web_page_gamepad_connected() != 0;
}

// A saved file is in the page's memory only until the storage is written out.
void flush_storage() {
    web_page_sync_storage();
}

} // namespace

// The page's key events: the code's text goes into the buffer first.
extern "C" EMSCRIPTEN_KEEPALIVE char* web_key_code_buffer() {
    return page.key_code;
}

// A key the machine's keyboard has no place for is left out, with its text, except
// F12, the host's picture key, and F1, its keys help.
extern "C" EMSCRIPTEN_KEEPALIVE void web_key(int down, int chr, int shift) {
    page.key_code[sizeof page.key_code - 1] = 0;
    std::string_view code(page.key_code);
    uint16_t id;
    if (code == "F12") {
        id = f12_key;
    } else if (code == "F1") {
        id = f1_key;
    } else {
        const HostKey* key = host_key_by_dom_code(code);
        if (!key || key->sdl_scancode < 0) return;
        id = static_cast<uint16_t>(key->sdl_scancode);
    }
    page.events.push_back({DeviceEventKind::key, id, down != 0, shift != 0, 0});
    if (down && chr >= 0x20 && chr < 0x7F)
        page.events.push_back({DeviceEventKind::text, 0, false, false, static_cast<uint8_t>(chr)});
}

// The page lost the focus or was hidden (its held keys have been let go before this).
extern "C" EMSCRIPTEN_KEEPALIVE void web_focus_lost() {
    page.events.push_back({DeviceEventKind::focus_lost, 0, false, false, 0});
}

namespace {
bool open_page(const HostOptions& o, std::string&) {
    page = Page{};
    page.square_pixels = o.square_pixels;
    page.shown.assign(screen_width * screen_height, 0);
    page.rgba.assign(screen_width * screen_height * 4, 0);
    page.start_ms = emscripten_get_now();
    web_page_open(o.square_pixels ? 1 : 0);
    web_audio_start(real_now_ns);
    return true;
}
} // namespace

HostBackend web_backend() {
    HostBackend b{};
    b.name = "web";
    b.open = open_page;
    b.real_time_paced = true;
    b.poll_events = poll_events;
    b.read_controllers = read_controllers;
    b.wait_event = wait_event;
    b.show = show;
    b.hold = hold;
    b.take_screenshot = screenshot;
    b.sleep_until_ns = sleep_until_ns;
    b.controller_connected = controller_connected;
    b.flush_storage = flush_storage;
    return b;
}
