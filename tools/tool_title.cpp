// zelbtool title OUT.png [DIR]: the real title screen and chapter select on the
// headless machine with the files of DIR: the title page, the ranking, the select.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "display/graphic_text.h"
#include "display/graphics.h"
#include "frame_capture.h"
#include "hardware/clock.h"
#include "hardware/graphics_memory.h"
#include "host/files/png_write.h"
#include "host/host.h"
#include "machine/console.h"
#include "machine/data_files.h"
#include "machine/frame_counter.h"
#include "machine/keys.h"
#include "machine/power_on.h"
#include "machine/text_screen.h"
#include "play/game_reset.h"
#include "screens/high_scores.h"
#include "screens/title_screen.h"
#include "sound/effects.h"
#include "sound/music.h"
#include "sound/sound_system.h"
#include "zelbtool.h"

namespace {
// Frames after the title screen's start: the title page after its fade, the ranking
// page, then the chapter select after SPACE, chapter 12 chosen.
constexpr Shot shots[] = {
    {100, "the title page over the title picture"},
    {340, "the ranking page over the title picture"},
    {560, "the chapter select"},
};
constexpr int shot_count = sizeof shots / sizeof shots[0];
constexpr uint64_t space_frame = 480, start_frame = 600;

// A key that goes down at frame f and comes up `held` frames later.
void tap(uint8_t scan, uint64_t f, uint64_t held) {
    pump_add_input({f, InputKind::key_down, scan, 0, 0});
    pump_add_input({f + held, InputKind::key_up, scan, 0, 0});
}

bool fail(const std::string& what) {
    std::fprintf(stderr, "zelbtool title: %s\n", what.c_str());
    return false;
}

bool start_machine(const std::string& zelb_path) {
    HostBackend backend = headless_backend();
    backend.show = capture_show;
    std::string error;
    if (!start_tool_machine(backend, zelbtool_path(), error)) return fail(error);
    high_scores_reset();
    find_program_directory(zelb_path);
    if (alloc_font(1) != 0 || sound_init(6144) != sound_done) return fail("no memory");
    if (load_font(data_file_path(file_font)) < 0)
        return fail(std::string(data_file_path(file_font)) + ": cannot be read");
    if (music_load(data_file_path(file_music), 120, 0) != sound_done)
        return fail(std::string(data_file_path(file_music)) + ": cannot be read");
    if (effects_load(data_file_path(file_effects)) != sound_done)
        return fail(std::string(data_file_path(file_effects)) + ": cannot be read");
    // The ranking of DIR's zelb.scr; without one the table stays empty, and the
    // folder is left as it is.
    if (FILE* f = std::fopen(data_file_path(file_scores), "rb")) {
        std::fclose(f);
        load_scores();
    }
    console_write("\x1b[>1h\x1b[>5h\x1b[2J"); // as start-up leaves the text screen
    frame_hooks_install();
    graphics_on();
    back_page_save();
    return true;
}
} // namespace

int tool_title(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: zelbtool title OUT.png [DIR]\n");
        return 2;
    }
    if (!start_machine(argc == 3 ? std::string(argv[2]) + "/zelb" : beside_zelbtool("zelb")))
        return 1;
    capture_from_now(shots, shot_count);
    tap(key::space, capture.start + space_frame, 4);
    tap(key::right, capture.start + space_frame + 20, 6); // chapter 11
    tap(key::up, capture.start + space_frame + 40, 6);    // chapter 12
    tap(key::space, capture.start + start_frame, 6);
    int16_t leave = title_screen();
    int16_t chapter = leave ? 0 : select_chapter();
    sound_shutdown();
    if (capture.next < shot_count || chapter != 12) {
        std::fprintf(stderr, "zelbtool title: the screens did not run as scripted\n");
        return 1;
    }

    constexpr int gap = 8;
    const int width = screen_width + 2 * gap, height = shot_count * (screen_height + gap) + gap;
    std::vector<uint32_t> sheet(width * height, 0x202020);
    for (int k = 0; k < shot_count; k++)
        for (int y = 0; y < screen_height; y++)
            for (int x = 0; x < screen_width; x++)
                sheet[(gap + k * (screen_height + gap) + y) * width + gap + x] =
                    capture.frames[k][y * screen_width + x];
    std::string png_error;
    if (!write_output_png(argv[1], sheet.data(), width, height, png_error)) {
        std::fprintf(stderr, "zelbtool title: %s: cannot be written: %s\n", argv[1],
                     png_error.c_str());
        return 1;
    }
    std::printf("%s, top to bottom:\n", argv[1]);
    for (const auto& s : shots)
        std::printf("  frame %3llu  %s\n", static_cast<unsigned long long>(s.frame), s.what);
    return 0;
}
