// Reading a part's text while it plays: the note language's commands, the note
// table with its octave factor, and the lengths in turns.
#include <cstddef>

#include "hardware/beeper.h"
#include "music.h"

namespace {
// Timer divisors of the notes in octave 2 at 2.4576 MHz, codes 'A' to 'W'.
// A note code is its letter, + 8 for a sharp, + 16 for a flat; 'H' is the rest.
// The value 100 lies far above hearing: rests and the notes that do not exist.
constexpr uint16_t note_table[23] = {
    22344, 19904, 37592, 33496, 29832, 28168, 25080, // A B C D E F G
    100,                                             // H rest
    21096, 100,   35488, 31608, 100,   26568, 23656, // A# B# C# D# E# F# G#
    100,                                             // P
    23656, 21096, 100,   35488, 31608, 100,   26568, // Ab Bb Cb Db Eb Fb Gb
};
constexpr uint16_t inaudible = 100;

uint16_t table_value(uint8_t code) {
    if (code < 'A' || code > 'W') return 0;
    return note_table[code - 'A'];
}

char peek(const MusicChannel& ch) {
    if (!ch.text || ch.pos >= music.buffer_size) return 0;
    return ch.text[ch.pos];
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A run of decimal digits, 16-bit; no digits reads as 0.
uint16_t read_number(MusicChannel& ch) {
    uint16_t n = 0;
    while (is_digit(peek(ch))) {
        n = static_cast<uint16_t>(n * 10 + (peek(ch) - '0'));
        ch.pos++;
    }
    return n;
}

// Length and dot after a note or a rest; the note or rest is then set up.
void read_length(MusicChannel& ch) {
    uint16_t n = read_number(ch);
    int16_t length = (n >= 1 && n <= 32) ? static_cast<int16_t>(n) : ch.default_length;
    bool dotted = peek(ch) == '.';
    if (dotted) ch.pos++;
    ch.note_length = length;
    ch.ticks = length_ticks(length, dotted);
}
} // namespace

int16_t length_ticks(int16_t length, bool dotted) {
    int16_t t = 32;
    for (int16_t l = length; l > 1; l >>= 1) t >>= 1;
    return dotted ? static_cast<int16_t>(t * 3 / 2) : t;
}

uint32_t note_divisor(uint8_t code, int16_t octave) {
    uint32_t value = table_value(code);
    if (value == 0) return 0;
    uint32_t divisor = octave == 1 ? value * 2 : static_cast<uint16_t>(value >> (octave - 2));
    if (music.clock_family == 1)
        divisor = divisor * timer_families[1].beeper_resting / timer_families[0].beeper_resting;
    return divisor;
}

void beeper_silence() {
    beeper_set_divisor(music_timer_family().beeper_resting);
    beeper_set_gate(false);
}

void beeper_tone(uint16_t frequency) {
    if (frequency == 0) return;
    uint32_t divisor = music_timer_family().tone_base / frequency;
    // Below about 38 Hz the reference timer cannot count far enough: silence.
    if (divisor > 65535) {
        beeper_silence();
        return;
    }
    beeper_set_divisor(divisor);
    beeper_set_gate(true);
}

void channel_sound(const MusicChannel& ch) {
    uint16_t value = table_value(ch.code);
    // Rests, the notes that do not exist and codes beyond the table are silence
    // (the reference sounds them far above hearing, in octave 1 at 12.3 kHz).
    if (value == 0 || value == inaudible || ch.octave < 1 || ch.octave > 8) {
        beeper_silence();
        return;
    }
    beeper_set_divisor(note_divisor(ch.code, ch.octave));
    beeper_set_gate(true);
}

void channel_rewind(MusicChannel& ch) {
    uint16_t song = music.current_song;
    ch.pos = song >= 1 && song <= song_slots ? music.songs[song - 1].offset : 0;
    ch.octave = 4;
    ch.code = 'H';
    ch.default_length = 4;
    ch.note_length = 4;
    ch.ticks = 8;
    ch.legato = 0;
}

int16_t channel_parse_next(MusicChannel& ch) {
    for (;;) {
        char c = peek(ch);
        if (c == 0) return 0;
        ch.pos++;
        ch.code = static_cast<uint8_t>(c);
        switch (c) {
        case 'A':
        case 'B':
        case 'C':
        case 'D':
        case 'E':
        case 'F':
        case 'G':
            if (peek(ch) == '+' || peek(ch) == '#') {
                ch.code += 8;
                ch.pos++;
            }
            if (peek(ch) == '-') {
                ch.code += 16;
                ch.pos++;
            }
            read_length(ch);
            return 1;
        case 'R':
            ch.code = 'H';
            read_length(ch);
            return 1;
        case 'L': {
            uint16_t n = read_number(ch);
            if (n >= 1 && n <= 32) ch.default_length = static_cast<int16_t>(n);
            break;
        }
        case 'O': {
            char d = peek(ch);
            if (d >= '1' && d <= '8') {
                ch.octave = d - '0';
                ch.pos++;
            }
            break;
        }
        case '<':
            if (ch.octave > 1) ch.octave--;
            break;
        case '>':
            if (ch.octave < 8) ch.octave++;
            break;
        case 'T': {
            uint16_t n = read_number(ch);
            if (n >= 30 && n <= 240) music.tempo = n;
            break;
        }
        case 'N': ch.legato = peek(ch) == '1' ? 1 : 0; break;
        default: break;
        }
    }
}
