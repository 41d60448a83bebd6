// The browser backend: the page hands over its keys and controllers, the picture goes
// to its canvas when it changed, and real time paces machine time by sleeping through
// emscripten_sleep, which gives the browser its turn at least once a vertical sync.
#include "web_backend.h"

#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/graphics_memory.h"
#include "platform/input_events.h"
#include "platform/png_write.h"
#include "platform/program_dir.h"
#include "platform/screenshot.h"
#include "platform/sound_board.h"
#include "platform/text_memory.h"
#include "platform/text_render.h"
#include "web_audio.h"
#include "web_keys.h"
#include "web_page.h"

namespace {

// A key as the page delivered it, waiting for the next vertical sync.
struct PageKey {
    int scan; // -1: not a machine key (F12)
    bool down;
    uint8_t chr;
    bool screenshot;
};

struct Page {
    bool square_pixels = false;
    double start_ms = 0;
    uint64_t forgotten_lag_ns = 0;
    bool yielded = false; // the browser had its turn since the last vertical sync
    std::vector<PageKey> keys;
    char key_code[32] = {};
    std::vector<uint32_t> picture;
    std::vector<uint8_t> rgba;
    // What the last picture was made from; an unchanged machine is not drawn again.
    std::vector<uint8_t> source, last_source;
    bool drawn = false;
    uint8_t lines = 0;
    // The lasting storage's files as last seen; a change is synced out.
    std::string stored;
    uint64_t stored_check_frame = 0;
};
Page page;

// A game that falls further behind the real clock than this (a busy page, a tab in
// the background) is not raced to catch up: the real clock's start moves on instead.
constexpr uint64_t max_lag_ns = 20000000;

uint64_t real_now_ns() {
    double ms = emscripten_get_now() - page.start_ms;
    return static_cast<uint64_t>(ms * 1e6) - page.forgotten_lag_ns;
}

void sleep_until_ns(uint64_t t) {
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

std::string screenshot_name() {
    char stamp[32];
    time_t now = time(nullptr);
    struct tm tm {};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    return std::string("zelb-") + stamp + ".png";
}

// F12: the picture at the page's shape, offered as a download named for its frame.
void screenshot(uint64_t frame) {
    std::vector<uint32_t> rgb(screen_width * screen_height);
    host_compose_frame(rgb.data());
    const std::string path = "/tmp/zelb-screenshot.png";
    std::string reason;
    bool ok;
    if (page.square_pixels) {
        ok = write_png_rgb(path, rgb.data(), screen_width, screen_height, &reason);
    } else {
        std::vector<uint32_t> tall(screen_width * 480);
        for (int y = 0; y < 480; y++)
            std::memcpy(&tall[y * screen_width], &rgb[(y * 400 / 480) * screen_width],
                        screen_width * 4);
        ok = write_png_rgb(path, tall.data(), screen_width, 480, &reason);
    }
    if (!ok) {
        std::fprintf(stderr, "zelb: the screenshot cannot be written: %s\n", reason.c_str());
        return;
    }
    const std::string name = screenshot_name();
    web_page_download(path.c_str(), name.c_str(), "image/png");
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
    for (const auto& k : page.keys) {
        if (k.screenshot) {
            screenshot(frame);
        } else if (k.down) {
            out.push_back({frame, InputKind::key_down, static_cast<uint8_t>(k.scan), k.chr, 0});
        } else {
            out.push_back({frame, InputKind::key_up, static_cast<uint8_t>(k.scan), 0, 0});
        }
    }
    page.keys.clear();
    uint8_t l = controller_lines();
    if (l != page.lines) {
        page.lines = l;
        out.push_back({frame, InputKind::joystick, 0, 0, l});
    }
}

// Everything the picture depends on, in one byte string.
void snapshot_sources() {
    const auto& g = graphics_memory;
    page.source.clear();
    auto add = [](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        page.source.insert(page.source.end(), b, b + n);
    };
    add(g.planes[g.shown_page], sizeof g.planes[0]);
    uint8_t flags[4] = {g.display_on, g.analog_mode, g.line_doubled, g.shown_page};
    add(flags, 4);
    add(g.analog_palette, sizeof g.analog_palette);
    add(g.digital_palette, sizeof g.digital_palette);
    add(&text_memory, sizeof text_memory);
    uint8_t blink = text_layer_blink_phase(machine_clock.vsync_count);
    add(&blink, 1);
}

// The files of the lasting storage (the program's folder) by name, size and time: a
// saved score changes them, and is then synced out to the browser's storage.
void sync_storage_when_changed() {
    std::string seen;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(program_dir(), ec)) {
        std::error_code fec;
        unsigned long long size = e.file_size(fec);
        long long time = e.last_write_time(fec).time_since_epoch().count();
        seen += e.path().filename().string() + ":" + std::to_string(size) + ":" +
                std::to_string(time) + "\n";
    }
    if (seen == page.stored) return;
    page.stored = seen;
    web_page_sync_storage();
}

void present() {
    uint64_t frame = machine_clock.vsync_count;
    snapshot_sources();
    bool changed = !page.drawn || page.source != page.last_source;
    if (changed) {
        page.last_source.swap(page.source);
        page.drawn = true;
        host_compose_frame(page.picture.data());
        for (size_t i = 0; i < page.picture.size(); i++) {
            uint32_t p = page.picture[i];
            page.rgba[4 * i] = static_cast<uint8_t>(p >> 16);
            page.rgba[4 * i + 1] = static_cast<uint8_t>(p >> 8);
            page.rgba[4 * i + 2] = static_cast<uint8_t>(p);
            page.rgba[4 * i + 3] = 255;
        }
    }
    web_page_present(page.rgba.data(), changed ? 1 : 0, static_cast<uint32_t>(frame));
    // About twice a second is soon enough for a score to reach the lasting storage.
    if (frame >= page.stored_check_frame + 28) {
        page.stored_check_frame = frame;
        sync_storage_when_changed();
    }
    // A game behind the real clock never sleeps; the page still gets its turn.
    if (!page.yielded) emscripten_sleep(0);
    page.yielded = false;
}

bool controller_connected() {
    return web_page_gamepad_connected() != 0;
}

void shutdown() {
    sync_storage_when_changed();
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
        if (down) page.keys.push_back({-1, true, 0, true});
        return;
    }
    int scan = web_scan_for(code);
    if (scan < 0) return;
    uint8_t c = 0;
    if (down) {
        // The player's layout decides a typing key's character; the others type what
        // the reference keyboard's key types.
        uint8_t plain = key_default_char(static_cast<uint8_t>(scan), false);
        bool typed = chr >= 0x20 && chr < 0x7F && plain >= 0x20 && plain < 0x7F;
        c = typed ? static_cast<uint8_t>(chr)
                  : key_default_char(static_cast<uint8_t>(scan), shift != 0);
    }
    page.keys.push_back({scan, down != 0, c, false});
}

bool web_open(const HostOptions& o, std::string&) {
    page = Page{};
    page.square_pixels = o.square_pixels;
    page.picture.assign(screen_width * screen_height, 0);
    page.rgba.assign(screen_width * screen_height * 4, 0);
    page.start_ms = emscripten_get_now();
    web_page_open(o.square_pixels ? 1 : 0);
    web_audio_start(real_now_ns);
    return true;
}

HostBackend web_backend() {
    HostBackend b{};
    b.name = "web";
    b.poll_input = poll_input;
    b.present = present;
    b.real_now_ns = real_now_ns;
    b.sleep_until_ns = sleep_until_ns;
    b.shutdown = shutdown;
    b.controller_connected = controller_connected;
    return b;
}
