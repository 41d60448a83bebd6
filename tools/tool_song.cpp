// zelbtool song: plays one song of a zelb.bgm file once, through the game's own
// player, sound timer and beeper renderer on the headless machine, into a WAV file;
// lists the songs; or tells how much of each song the beeper gives to its tune.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "hardware/beeper.h"
#include "hardware/clock.h"
#include "machine/power_on.h"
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
        abandon_sound_wav(wav);
        return false;
    }
    return true;
}
// Where the music steps of one pass of a song go: the step ends with the beeper on a
// note of the tune (part 0), on a note of another part, or silent. A note belongs
// to the part that put it on the beeper, so the tune's last note, kept sounding
// through the turns of parts that rest, still counts for the tune; where two parts
// sound the same pitch, the tune has it.
struct StepShares {
    long steps = 0, tune = 0, others = 0, silent = 0;
};

uint32_t sounding_divisor(const MusicChannel& ch) {
    return ch.code == 'H' ? 0 : note_divisor(ch.code, ch.octave);
}

// One pass of song n through the player's own turns, one music step at a time, as
// the song sounds while it loops (played once, its last step would end silent).
StepShares song_shares(int16_t n) {
    StepShares s;
    long pass = 0;
    music_select(n);
    music_start();
    music_repeat_off();
    // Far more steps than any song of the file can have; a pass always ends.
    while (music.playing && pass < 1000000) {
        music_tick();
        pass++;
    }
    music_select(n);
    music_start();  // looping
    int owner = -1; // the part whose note is on the beeper, -1 none
    BeeperState before = beeper;
    while (s.steps < pass) {
        uint32_t held[3];
        for (int p = 0; p < 3; p++) held[p] = sounding_divisor(music.channels[p]);
        music_tick();
        s.steps++;
        const bool changed = beeper.divisor != before.divisor || beeper.gate != before.gate;
        before = beeper;
        if (beeper.gate != 1) {
            owner = -1;
            s.silent++;
            continue;
        }
        if (held[0] == beeper.divisor) {
            owner = 0;
        } else if (changed || owner < 0) {
            owner = held[1] == beeper.divisor ? 1 : held[2] == beeper.divisor ? 2 : -1;
        }
        if (owner == 0)
            s.tune++;
        else
            s.others++;
    }
    return s;
}

double percent(long part, long whole) {
    return whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}
} // namespace

namespace {
// Only the regular file this command began; nothing else is ever removed.
void remove_sound_wav(const char* wav) {
    std::error_code error;
    if (wav && std::filesystem::is_regular_file(wav, error)) std::remove(wav);
}
} // namespace

// Shared with the effect command: renders until the sound has ended, then a short tail.
int finish_sound_wav(const char* wav) {
    clock_advance(50000000);
    sound_shutdown();
    // A WAV file that could not be written whole has said so; it is no result, and what
    // is half made goes, as for a refused command.
    if (!run_end_finish()) {
        remove_sound_wav(wav);
        return 1;
    }
    std::printf("%s: %.2f s\n", wav, static_cast<double>(clock_now_ns()) / 1e9);
    return 0;
}

int abandon_sound_wav(const char* wav) {
    sound_shutdown();
    run_end_finish();
    remove_sound_wav(wav);
    return 1;
}

// Shared with the effect command: the headless machine with the sound subsystem up;
// the WAV file if given.
bool start_sound_tool(const char* wav, std::string& error) {
    host_program_name_set("zelbtool");
    if (wav && !output_may_be_written(wav, error)) {
        error = std::string(wav) + ": cannot be written: " + error;
        return false;
    }
    if (!start_tool_machine(headless_backend(), "zelbtool", error, wav)) return false;
    if (sound_init(6144) != sound_done) {
        error = "no memory for the sound buffers";
        abandon_sound_wav(wav);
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
    if (argc == 3 && std::string(argv[2]) == "--shares") {
        if (!load_song_file(argv[1], nullptr)) return 1;
        std::printf("song  steps   tune  others  silent\n");
        for (int16_t n = 1; n <= static_cast<int16_t>(music.song_count); n++) {
            const StepShares s = song_shares(n);
            std::printf("%4d %6ld %5.1f%% %6.1f%% %6.1f%%\n", n, s.steps, percent(s.tune, s.steps),
                        percent(s.others, s.steps), percent(s.silent, s.steps));
        }
        return 0;
    }
    if (argc != 4) {
        std::fputs("usage: zelbtool song FILE.bgm N OUT.wav | zelbtool song FILE.bgm --list | "
                   "zelbtool song FILE.bgm --shares\n",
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
        return abandon_sound_wav(argv[3]);
    }
    music_select(static_cast<int16_t>(n));
    music_start();
    music_repeat_off();
    music_wait_end();
    return finish_sound_wav(argv[3]);
}
