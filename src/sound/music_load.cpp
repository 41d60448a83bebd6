// Reading zelb.bgm: songs ended by '*', each character sent to one of the three
// part buffers by commas, colons and line ends, with comments and quoted titles
// (echoed on the console when asked).
#include <cstring>

#include "dos_text.h"
#include "machine/console.h"
#include "music.h"

namespace {
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

void append(uint16_t* lengths, int part, char c) {
    if (lengths[part] + music.fill_offset >= music.buffer_size) return; // does not fit
    char* buf = music.parts[part];
    uint32_t at = music.fill_offset + lengths[part];
    buf[at] = c;
    lengths[part]++;
    if (at + 1 < music.buffer_size) buf[at + 1] = 0;
}

// Reads one song into the part buffers. True when it was ended by '*'.
bool read_song(DosText& t, uint16_t* lengths, uint16_t echo) {
    int part = 0;
    for (;;) {
        int c = dos_text_get(t);
        switch (c) {
        case dos_text_end: return false;
        case '*': return true;
        case ' ':
        case '\t': break;
        case '\n': part = 0; break;
        case ',':
        case ':':
            if (part < 2) part++;
            break;
        case '#':
        case ';': // a comment, with the line end that closes it
            while (c != '\n' && c != dos_text_end) c = dos_text_get(t);
            break;
        case '"': // a title, up to the next quote or the line end
            for (c = dos_text_get(t); c != '"' && c != '\n' && c != dos_text_end;
                 c = dos_text_get(t))
                if (echo == 1) console_put_char(static_cast<uint8_t>(c));
            if (echo == 1) {
                console_put_char('\r');
                console_put_char('\n');
            }
            break;
        default: append(lengths, part, static_cast<char>(c)); break;
        }
    }
}
} // namespace

int16_t music_load(const char* path, uint16_t tempo, uint16_t echo) {
    if (!music.parts[0]) return sound_no_memory;
    DosText t;
    if (!dos_text_open(t, path)) return sound_cannot_open;
    for (;;) {
        uint16_t lengths[3] = {0, 0, 0};
        bool more = read_song(t, lengths, echo);
        uint16_t longest = 0;
        for (int p = 0; p < 3; p++) {
            char* text = music.parts[p] + music.fill_offset;
            for (uint16_t i = 0; i < lengths[p]; i++) text[i] = upper(text[i]);
            if (lengths[p] > longest) longest = lengths[p];
        }
        music.song_count++;
        if (music.song_count > song_slots) return sound_too_many;
        if (longest + music.fill_offset == music.buffer_size) return sound_no_memory;
        SongEntry& song = music.songs[music.song_count - 1];
        song.offset = music.fill_offset;
        music.fill_offset = static_cast<uint16_t>(music.fill_offset + longest + 1);
        for (auto& c : music.channels) channel_rewind(c);
        if (!channel_parse_next(music.channels[0])) return sound_nothing_read;
        channel_parse_next(music.channels[1]);
        channel_parse_next(music.channels[2]);
        if (tempo >= 30 && tempo <= 240) {
            music.tempo = tempo;
            song.tempo = tempo;
        }
        if (!more) return sound_done;
    }
}
