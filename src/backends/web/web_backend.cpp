// The browser backend: the page hands over its keys and controllers, the picture goes
// to its canvas when it changed, and real time paces machine time by sleeping through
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
#include "hardware/sound_board.h"
#include "host/files/png_write.h"
#include "host/input/host_keys.h"
#include "host/input/input_events.h"
#include "host/output/picture_changes.h"
#include "host/output/screenshot.h"
#include "web_audio.h"
#include "web_page.h"

namespace {

// A key as the page delivered it, waiting for the next vertical sync.
struct PageKey {
    const HostKey* key; // nullptr: F12
    bool down;
    bool shift;
    uint8_t chr; // the character the player's layout types with it (0: none)
};

struct Page {
    bool square_pixels = false;
    double start_ms = 0;
    uint64_t forgotten_lag_ns = 0;
    bool yielded = false; // the browser had its turn since the last vertical sync
    std::vector<PageKey> keys;
    char key_code[32] = {};
    std::vector<uint32_t> picture, shown; // the new picture and the one on the canvas
    std::vector<uint8_t> rgba;            // the canvas's pixels
    bool drawn = false;
    PictureWatch picture_watch;
    uint8_t lines = 0;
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

uint8_t controller_lines() {
    int pad = web_page_gamepad_lines();
    uint8_t l = 0;
    if (pad & web_pad_up) l |= joy_up;
    if (pad & web_pad_down) l |= joy_down;
    if (pad & web_pad_left) l |= joy_left;
    if (pad & web_pad_right) l |= joy_right;
    if (pad & web_pad_a) l |= joy_trigger_1;
    if (pad & web_pad_b) l |= joy_trigger_2;
    return l;
}

void poll_input(std::vector<InputEvent>& out, uint64_t frame) {
    TypedKeyPairing pairing;
    for (const auto& k : page.keys) {
        if (!k.key) {
            screenshot(frame);
            continue;
        }
        pair_key(pairing, out, frame, k.key->scan, k.down, k.shift);
        if (k.down && k.chr) pair_text(pairing, out, frame, k.chr);
    }
    page.keys.clear();
    uint8_t l = controller_lines();
    if (l != page.lines) {
        page.lines = l;
        out.push_back({frame, InputKind::joystick, 0, 0, l});
    }
}

// Only the rows that changed since the last picture go to the canvas: the bands whose
// sources changed are composed again, and of those only the rows that look different
// are converted and handed to the page (nothing at all when the picture stands still).
void present() {
    int first = 0, last = 0; // the changed rows, first .. last - 1
    PictureChanges changes;
    picture_changes(page.picture_watch, changes);
    if (changes.count > 0) {
        compose_changed_bands(page.picture.data(), changes);
        first = screen_height;
        for (int b = 0; b < picture_bands; b++) {
            if (!changes.band[b]) continue;
            for (int y = b * band_rows; y < (b + 1) * band_rows; y++) {
                const size_t row = static_cast<size_t>(y) * screen_width;
                const uint32_t* now = &page.picture[row];
                uint32_t* shown = &page.shown[row];
                if (page.drawn && std::equal(now, now + screen_width, shown)) continue;
                first = std::min(first, y);
                last = y + 1;
                std::copy(now, now + screen_width, shown);
                uint8_t* out = &page.rgba[4 * row];
                for (int x = 0; x < screen_width; x++) {
                    uint32_t p = now[x];
                    out[4 * x] = static_cast<uint8_t>(p >> 16);
                    out[4 * x + 1] = static_cast<uint8_t>(p >> 8);
                    out[4 * x + 2] = static_cast<uint8_t>(p);
                    out[4 * x + 3] = 255;
                }
            }
        }
        if (last == 0) first = 0;
        page.drawn = true;
    }
    web_page_present(page.rgba.data(), first, last,
                     static_cast<uint32_t>(machine_clock.vsync_count));
    // A game behind the real clock never sleeps; the page still gets its turn.
    if (!page.yielded) emscripten_sleep(0);
    page.yielded = false;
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

extern "C" EMSCRIPTEN_KEEPALIVE void web_key(int down, int chr, int shift) {
    page.key_code[sizeof page.key_code - 1] = 0;
    std::string_view code(page.key_code);
    if (code == "F12") {
        if (down) page.keys.push_back({nullptr, true, false, 0});
        return;
    }
    const HostKey* key = host_key_by_dom_code(code);
    if (!key) return;
    uint8_t typed = chr >= 0x20 && chr < 0x7F ? static_cast<uint8_t>(chr) : 0;
    page.keys.push_back({key, down != 0, shift != 0, typed});
}

namespace {
bool open_page(const HostOptions& o, std::string&) {
    page = Page{};
    page.square_pixels = o.square_pixels;
    page.picture.assign(screen_width * screen_height, 0);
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
    b.poll_input = poll_input;
    b.present = present;
    b.sleep_until_ns = sleep_until_ns;
    b.controller_connected = controller_connected;
    b.flush_storage = flush_storage;
    return b;
}
