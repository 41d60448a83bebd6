// The game's messages: Shift-JIS texts printed character by character on the
// console (the text layer) and, as UTF-8, on the terminal the program was started
// from, with the console's colour codes turned into ANSI ones.
#pragma once
#include <cstdint>
#include <cstdio>

struct MessageState {
    FILE* terminal; // where the messages also go (standard output)
    bool colours;   // pass colours on as ANSI codes (the terminal is a tty)
    uint8_t lead;   // Shift-JIS lead byte waiting for its second byte, or 0
    bool in_escape;
    uint8_t esc_len;
    char esc[32];    // the bytes after ESC
    void* converter; // CP932 to UTF-8, opened on first use
};

extern MessageState messages;

// Standard output as the terminal, colours if it is a terminal, nothing pending.
void messages_reset();
// A converter of one or two CP932 bytes to UTF-8 in place of the C library's (which a
// web page's has not): the bytes written to out (up to 4), 0 for a byte with no
// character. Kept across messages_reset; nullptr goes back to the C library's.
using MessageConverter = size_t (*)(const uint8_t* in, size_t n, char* out);
void messages_set_converter(MessageConverter converter);
// One byte of a message, on the console and on the terminal.
void message_put_char(uint8_t c);
// A whole message, every byte up to the terminating zero, exactly as stored.
void message_print(const char* text);
