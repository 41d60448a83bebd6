// The music player: the beeper as the songs use it, and three-part songs in the note
// language of zelb.bgm, stepped by the sound timer (sound_system.h). The result
// codes here are those of every sound operation.
#pragma once
#include <cstdint>

#include "hardware/clock.h"

// Result codes of the sound operations (music and effects).
constexpr int16_t sound_done = 0;
constexpr int16_t sound_cannot_open = 1;
constexpr int16_t sound_nothing_read = 2;
constexpr int16_t sound_no_memory = 3; // sound_init; from music_load: a part buffer is full
constexpr int16_t sound_too_many = 4;
constexpr int16_t sound_out_of_range = 5;
constexpr int16_t sound_not_playing = 6;

constexpr int song_slots = 16;

// One part of the current song, read straight from its text while it plays.
struct MusicChannel {
    uint16_t pos = 0;        // offset of the next character in text
    char* text = nullptr;    // the part's buffer (start of the buffer, not of the song)
    uint8_t code = 'H';      // last character read; the note code, or 'H' for a rest
    int16_t octave = 4;      // 1..8
    int16_t note_length = 4; // length number 1..32 of the current note or rest
    int16_t default_length = 4;
    int16_t ticks = 8;   // turns left; goes on below zero once the text has ended
    uint16_t legato = 0; // 1 after N1
};

struct SongEntry {
    uint16_t offset = 0;  // start of the song in the three part buffers
    uint16_t tempo = 120; // start tempo
};

struct MusicState {
    bool installed = false;   // the sound timer runs
    uint16_t buffer_size = 0; // bytes in each part buffer
    char* parts[3] = {nullptr, nullptr, nullptr};
    SongEntry songs[song_slots];
    uint16_t song_count = 0;
    uint16_t fill_offset = 0;
    uint16_t current_song = 0;
    MusicChannel channels[3];

    uint16_t playing = 0;
    uint16_t repeat = 1;
    uint16_t music_enabled = 1;
    uint16_t turn = 0;
    uint16_t ended = 0; // bit i: part i has run out of text in this pass
    uint16_t tempo = 120;
    uint16_t timer_divisor = timer_families[0].sound_timer_base;
    uint16_t timer_count = 0;
    // 0: the 2.4576 MHz family (our host); 1: the 1.9968 MHz family.
    uint16_t clock_family = 0;
};

extern MusicState music;

// Songs.
int16_t music_load(const char* path, uint16_t tempo, uint16_t echo);
int16_t music_select(int16_t song);
int16_t music_start();
int16_t music_stop();
int16_t music_wait_end();
void music_repeat_on();
void music_repeat_off();

// The steps inside the player, open for the tools and tests.
int16_t channel_parse_next(MusicChannel& ch);
void channel_rewind(MusicChannel& ch);
void channel_sound(const MusicChannel& ch);
void music_tick();

// The beeper as the player and the effects drive it.
void beeper_silence();
void beeper_tone(uint16_t frequency);
// Divisor of a note code in an octave, for the current clock family; 0 when the
// code is outside the note table.
uint32_t note_divisor(uint8_t code, int16_t octave);
// The timer family of the current clock_family (any value but 1 is family 0).
const TimerFamily& music_timer_family();
// Turns a length number lasts (dotted: times 3, halved).
int16_t length_ticks(int16_t length, bool dotted);
