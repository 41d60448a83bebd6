// zelbtool opening OUT.png [DIR]: plays the real opening on the headless machine,
// with the songs and glyphs of DIR, and lays chosen frames out on one sheet.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "display/graphics.h"
#include "display/user_chars.h"
#include "frame_capture.h"
#include "hardware/clock.h"
#include "hardware/graphics_memory.h"
#include "host/files/png_write.h"
#include "host/host.h"
#include "machine/console.h"
#include "machine/frame_counter.h"
#include "machine/power_on.h"
#include "play/game_reset.h"
#include "screens/opening.h"
#include "sound/music.h"
#include "sound/sound_system.h"
#include "zelbtool.h"

namespace {
// Frames after the opening's start, with what they show. The white fade takes 32
// frames, each zoom step 2 (shown one pass after it is drawn), the green fade 61.
constexpr Shot shots[] = {
    {16, "the background halfway to white"},
    {37, "zoom 6"},
    {39, "zoom 7"},
    {43, "zoom 9"},
    {49, "zoom 12"},
    {57, "zoom 16"},
    {69, "zoom 22"},
    {89, "zoom 32"},
    {121, "zoom 48"},
    {153, "zoom 64, the last"},
    {183, "the final emblem turning green"},
    {240, "the end: - PRESENTS -"},
};
constexpr int shot_count = sizeof shots / sizeof shots[0];
constexpr int columns = 4;
constexpr int thumb_w = screen_width / 2, thumb_h = screen_height / 2;
constexpr int gap = 8;
constexpr int sheet_width = columns * thumb_w + (columns + 1) * gap;
constexpr int thumbs_height = (shot_count + columns - 1) / columns * (thumb_h + gap) + gap;
constexpr int last_w = 2 * screen_width, last_h = 2 * screen_height;
constexpr int sheet_height = thumbs_height + last_h + gap;

// The pixel at (x, y) of a frame, four pixels averaged into one.
uint32_t halved(const std::vector<uint32_t>& f, int x, int y) {
    uint32_t r = 0, g = 0, b = 0;
    for (int dy = 0; dy < 2; dy++)
        for (int dx = 0; dx < 2; dx++) {
            uint32_t p = f[(2 * y + dy) * screen_width + 2 * x + dx];
            r += p >> 16 & 0xFF;
            g += p >> 8 & 0xFF;
            b += p & 0xFF;
        }
    return (r / 4) << 16 | (g / 4) << 8 | b / 4;
}
} // namespace

int tool_opening(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: zelbtool opening OUT.png [DIR]\n");
        return 2;
    }
    std::string dir = argc == 3 ? std::string(argv[2]) + "/" : game_data_file("");
    std::string songs = dir + "zelb.bgm", glyphs = dir + "zelb.fnt";

    HostBackend backend = headless_backend();
    backend.show = capture_show;
    std::string error;
    // The text layer's characters come from the folder the machine starts in.
    if (!start_tool_machine(backend, beside_zelbtool("zelbtool"), error)) {
        std::fprintf(stderr, "zelbtool opening: %s\n", error.c_str());
        return 1;
    }
    if (sound_init(6144) != sound_done) {
        std::fprintf(stderr, "zelbtool opening: no memory for the sound buffers\n");
        return 1;
    }
    if (music_load(songs.c_str(), 120, 0) != sound_done) {
        std::fprintf(stderr, "zelbtool opening: %s: cannot be read\n", songs.c_str());
        return 1;
    }
    if (load_user_chars(glyphs.c_str()) != 0) {
        std::fprintf(stderr, "zelbtool opening: %s: cannot be read\n", glyphs.c_str());
        return 1;
    }
    console_write("\x1b[>1h\x1b[>5h\x1b[2J"); // as start-up leaves the text screen
    frame_hooks_install();
    graphics_on();
    capture_from_now(shots, shot_count);
    play_opening();
    uint64_t length = machine_clock.vsync_count - capture.start;
    sound_shutdown();
    if (capture.next < shot_count) {
        std::fprintf(stderr, "zelbtool opening: ended after %llu frames, before frame %llu\n",
                     static_cast<unsigned long long>(length),
                     static_cast<unsigned long long>(shots[capture.next].frame));
        return 1;
    }

    std::vector<uint32_t> sheet(sheet_width * sheet_height, 0x202020);
    for (int k = 0; k < shot_count; k++) {
        int left = gap + k % columns * (thumb_w + gap), top = gap + k / columns * (thumb_h + gap);
        for (int y = 0; y < thumb_h; y++)
            for (int x = 0; x < thumb_w; x++)
                sheet[(top + y) * sheet_width + left + x] = halved(capture.frames[k], x, y);
    }
    // The last frame twice its size, to judge the emblem by.
    const auto& last = capture.frames[shot_count - 1];
    int left = (sheet_width - last_w) / 2;
    for (int y = 0; y < last_h; y++)
        for (int x = 0; x < last_w; x++)
            sheet[(thumbs_height + y) * sheet_width + left + x] =
                last[(y / 2) * screen_width + x / 2];
    std::string png_error;
    if (!write_output_png(argv[1], sheet.data(), sheet_width, sheet_height, png_error)) {
        std::fprintf(stderr, "zelbtool opening: %s: cannot be written: %s\n", argv[1],
                     png_error.c_str());
        return 1;
    }
    std::printf("%s: the opening lasts %llu frames; left to right, top to bottom:\n", argv[1],
                static_cast<unsigned long long>(length));
    for (const auto& s : shots)
        std::printf("  frame %3llu  %s\n", static_cast<unsigned long long>(s.frame), s.what);
    std::printf("  below, frame %llu at twice its size\n",
                static_cast<unsigned long long>(shots[shot_count - 1].frame));
    return 0;
}
