// The music player: songs selected, started, stopped and waited for, and its turns:
// three parts take the single beeper in turn, one part every 20 ticks.
#include "music.h"

#include "hardware/beeper.h"
#include "hardware/clock.h"

// Plays one song as a chain of short turns. While playing is 1, music_tick gives one part its
// turn: it may set the beeper, counts down that part's note and parses the next at zero. Selecting
// a song rewinds the parts and reads their first notes, so the turns find them ready.
MusicState music;

namespace {
bool in_gap(const MusicChannel& ch) {
    // A note gives up its claim on its last turn, except after N1; length 32 lasts a single turn
    // and would otherwise have none.
    return ch.ticks == 1 && ch.legato != 1 && ch.note_length != 32;
}

bool sounding(const MusicChannel& ch) {
    return ch.code != 'H';
}

// One part's turn. True when the turn completed the pass of all three parts.
bool music_turn() {
    MusicChannel* ch = music.channels;
    switch (music.turn) {
    case 0:
        if (sounding(ch[0]) && !in_gap(ch[0]))
            channel_sound(ch[0]);
        else if (sounding(ch[1]) && ch[1].ticks > 1)
            channel_sound(ch[1]);
        else if (sounding(ch[2]) && ch[2].ticks > 1)
            channel_sound(ch[2]);
        else
            channel_sound(ch[0]);
        break;
    case 1:
        // When neither branch applies, the beeper keeps what an earlier step set.
        if (sounding(ch[1]) && !in_gap(ch[1]))
            channel_sound(ch[1]);
        else if (!sounding(ch[0]) && sounding(ch[2]) && ch[2].ticks > 1)
            channel_sound(ch[2]);
        break;
    default:
        if (sounding(ch[2]) && !in_gap(ch[2])) channel_sound(ch[2]);
        break;
    }
    MusicChannel& own = ch[music.turn];
    own.ticks--;
    // An ended part counts on below zero, so its bit stays set while longer parts play on.
    if (own.ticks == 0 && !channel_parse_next(own)) music.ended |= 1u << music.turn;
    if (++music.turn < 3) return false;
    music.turn = 0;
    if (music.ended != 7) return false;
    music.ended = 0;
    for (auto& c : music.channels) {
        channel_rewind(c);
        channel_parse_next(c);
    }
    return true;
}
} // namespace

int16_t music_select(int16_t song) {
    // music_load counts a song before refusing it for lack of a slot, so song_count can exceed 16.
    if (song < 1 || song > music.song_count || song > song_slots || !music.parts[0])
        return sound_out_of_range;
    music.playing = 0;
    beeper_silence();
    music.current_song = static_cast<uint16_t>(song);
    // This must come before the parsing below, where a T ahead of the first note replaces the
    // tempo.
    music.tempo = music.songs[song - 1].tempo;
    music.ended = 0;
    for (auto& c : music.channels) {
        channel_rewind(c);
        channel_parse_next(c);
    }
    return sound_done;
}

int16_t music_start() {
    int16_t r = music_select(static_cast<int16_t>(music.current_song));
    if (r == sound_done && music.music_enabled == 1) {
        music.repeat = 1;
        music.playing = 1;
    }
    return r;
}

int16_t music_stop() {
    if (!music.playing) return sound_not_playing;
    music.playing = 0;
    beeper_silence();
    return sound_done;
}

int16_t music_wait_end() {
    if (!music.playing) return sound_not_playing;
    uint16_t saved = music.repeat;
    // With repeat on, the song would start over instead of clearing playing, and the wait would go
    // on.
    music.repeat = 0;
    static constexpr PollRead reads[] = {{Poll::sound_flags}};
    clock_spin(reads, 1, [](int) { return !music.playing; });
    music.repeat = saved;
    return sound_done;
}

void music_repeat_on() {
    music.repeat = 1;
}
void music_repeat_off() {
    music.repeat = 0;
}

void music_tick() {
    if (music.playing != 1) return;
    // The turn stands first in the test so that it runs whatever repeat says.
    if (music_turn() && music.repeat == 0) {
        music.playing = 0;
        beeper_silence();
    }
}

const TimerFamily& music_timer_family() {
    return timer_families[music.clock_family == 1 ? 1 : 0];
}
