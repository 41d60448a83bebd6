// zelbtool song: plays one song of a zelb.bgm file once, through the game's own
// player, sound timer and beeper renderer on the headless machine, into a WAV file.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "machine/power_on.h"
#include "platform/clock.h"
#include "play/game_reset.h"
#include "sound/dos_text.h"
#include "sound/music.h"
#include "sound/sound_system.h"
#include "tool_sound.h"
#include "zelbtool.h"

namespace {
// The quoted titles of each song, by the file's song structure.
std::vector<std::string> song_titles(const char* path, bool& ok) {
    std::vector<std::string> titles(1);
    DosText t;
    ok = dos_text_open(t, path);
    if (!ok) return {};
    for (int c = dos_text_get(t); c != dos_text_end; c = dos_text_get(t)) {
        if (c == '*') {
            titles.emplace_back();
        } else if (c == '#' || c == ';') {
            while (c != '\n' && c != dos_text_end) c = dos_text_get(t);
        } else if (c == '"') {
            std::string& title = titles.back();
            if (!title.empty()) title += " / ";
            for (c = dos_text_get(t); c != '"' && c != '\n' && c != dos_text_end;
                 c = dos_text_get(t))
                title += static_cast<char>(c);
            if (c == dos_text_end) break;
        }
    }
    return titles;
}

const char* load_error(int16_t r) {
    switch (r) {
    case 1: return "cannot be opened";
    case 2: return "its first song has nothing playable";
    case 3: return "a part buffer is full";
    case 4: return "more than 16 songs";
    default: return "cannot be read";
    }
}

// Powers the machine up with the sound subsystem and loads the song file; messages
// are printed. The WAV file if given.
bool load_song_file(const char* path, const char* wav) {
    std::string error;
    if (!start_sound_tool(wav, error)) {
        std::fprintf(stderr, "zelbtool song: %s\n", error.c_str());
        return false;
    }
    int16_t r = music_load(path, 120, 0);
    if (r != sound_done) {
        std::fprintf(stderr, "zelbtool song: %s: %s\n", path, load_error(r));
        return false;
    }
    return true;
}
} // namespace

// Shared with the effect command: renders until the sound has ended, then a short tail.
int finish_sound_wav(const char* wav) {
    clock_advance(50000000);
    sound_shutdown();
    host_finish();
    std::printf("%s: %.2f s\n", wav, static_cast<double>(clock_now_ns()) / 1e9);
    return 0;
}

// Shared with the effect command: the headless machine with the sound subsystem up;
// the WAV file if given.
bool start_sound_tool(const char* wav, std::string& error) {
    HostOptions options;
    options.headless = true;
    options.start_time = "2026-01-01T12:00:00";
    if (wav) options.wav_file = wav;
    if (!machine_power_on(options, headless_backend(), "zelbtool", error)) return false;
    game_reset();
    if (sound_init(6144) != sound_done) {
        error = "no memory for the sound buffers";
        return false;
    }
    return true;
}

int tool_song(int argc, char** argv) {
    if (argc == 3 && std::string(argv[2]) == "--list") {
        bool ok = false;
        std::vector<std::string> titles = song_titles(argv[1], ok);
        if (!ok) {
            std::fprintf(stderr, "zelbtool song: %s: cannot be opened\n", argv[1]);
            return 1;
        }
        if (!load_song_file(argv[1], nullptr)) return 1;
        for (int n = 1; n <= music.song_count; n++)
            std::printf("%2d  %s\n", n,
                        n <= static_cast<int>(titles.size()) ? titles[n - 1].c_str() : "");
        return 0;
    }
    if (argc != 4) {
        std::fputs("usage: zelbtool song FILE.bgm N OUT.wav | zelbtool song FILE.bgm --list\n",
                   stderr);
        return 2;
    }
    char* end = nullptr;
    long n = std::strtol(argv[2], &end, 10);
    if (*end || end == argv[2]) {
        std::fprintf(stderr, "zelbtool song: '%s' is not a song number\n", argv[2]);
        return 2;
    }
    if (!load_song_file(argv[1], argv[3])) return 1;
    if (n < 1 || n > music.song_count) {
        std::fprintf(stderr, "zelbtool song: %s holds songs 1 to %d, not %ld\n", argv[1],
                     music.song_count, n);
        return 1;
    }
    music_select(static_cast<int16_t>(n));
    music_start();
    music_repeat_off();
    music_wait_end();
    return finish_sound_wav(argv[3]);
}
