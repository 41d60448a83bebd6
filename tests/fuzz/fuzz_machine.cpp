// The shared start of the fuzz harnesses: a private folder, a fresh headless machine,
// and the display and sound set up for play as the play tests set them up.
#include "fuzz_machine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "display/display_state.h"
#include "display/graphic_text.h"
#include "display/graphics.h"
#include "display/patterns.h"
#include "machine/data_files.h"
#include "machine/frame_counter.h"
#include "machine/game_state.h"
#include "machine/power_on.h"
#include "play/game_reset.h"
#include "play/random.h"
#include "sound/effects.h"
#include "sound/music.h"
#include "sound/sound_system.h"

namespace {
void remove_folder();

std::string make_folder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zelb-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("zelb fuzz: no temporary folder");
        std::abort();
    }
    std::atexit(remove_folder);
    return pattern + "/";
}
// Never destroyed, so that it is still there when the folder is removed at exit.
const std::string& folder = *new std::string(make_folder());

void remove_folder() {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}
} // namespace

const std::string& fuzz_folder() {
    return folder;
}

std::string fuzz_file(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = folder + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::abort();
    }
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

std::string fuzz_file(const std::string& name, const std::string& text) {
    return fuzz_file(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void fuzz_machine_start(const std::string& input_script) {
    // Sound first: its timer must be gone before the clock starts again.
    sound_shutdown();
    HostOptions options;
    options.headless = true;
    options.start_time = "2026-01-01T12:00:00";
    options.input_file = input_script;
    std::string error;
    if (!machine_power_on(options, headless_backend(), folder + "zelb", error)) {
        std::fprintf(stderr, "zelb fuzz: the machine does not start: %s\n", error.c_str());
        std::abort();
    }
    game_reset();
    find_program_directory(folder + "zelb");
}

void fuzz_play_machine_start() {
    fuzz_machine_start();
    graphics_on();
    clear_pages();
    register_builtin_patterns();
    alloc_font(1);
    for (int c = 0; c < 256; c++)
        for (int i = 0; i < 32; i++)
            display.font_slots[0].wide[c * 32 + i] = static_cast<uint8_t>(c * 37 + i * 11 + 1);
    sound_init(6144);
    std::string efs;
    for (int n = 1; n <= 9; n++) efs += std::to_string(400 + 100 * n) + " 300 0\n";
    effects_load(fuzz_file("play.efs", efs).c_str());
    music_load(fuzz_file("play.bgm", "C16*C16*C16*C16*C16*C16*C16\n").c_str(), 120, 0);
    sound_enable(3);
    random_seed(4321);
    game.balls_left = 3;
    frame_hooks_install();
}
