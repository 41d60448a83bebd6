// The keyboard as the game sees it: the 16-byte key-state table and the BIOS key
// buffer of 16 entries with auto-repeat, fed only at vertical syncs.
#pragma once
#include <cstdint>

struct KeyEntry {
    uint8_t scan;
    uint8_t chr;
};

constexpr int key_buffer_size = 16;
// Auto-repeat of the last key pressed, in display frames.
constexpr int key_repeat_delay = 28;
constexpr int key_repeat_interval = 3;

struct KeyboardState {
    uint8_t key_table[16]; // bit b of byte n: key with scan code 8n+b held
    KeyEntry buffer[key_buffer_size];
    uint8_t head;
    uint8_t count;
    int16_t repeat_scan; // key that repeats, or -1
    uint8_t repeat_chr;
    uint16_t repeat_wait; // frames until its next repeat
    uint8_t looked[16];   // bit set once the game has read a held key's bit since it went down
};

extern KeyboardState keyboard;

void keyboard_reset();
// Host side, at a vertical sync.
void keyboard_key_down(uint8_t scan, uint8_t chr);
void keyboard_key_up(uint8_t scan);
void keyboard_push(uint8_t scan, uint8_t chr); // a typed character with no key of its own
void keyboard_frame();                         // auto-repeat, once a frame

// Whether the game has read the key's bit of the table since the key went down (the
// host holds a quick tap's release until it has).
bool keyboard_key_looked_at(uint8_t scan);

// Game side (each a polled read).
bool keyboard_table_bit(uint8_t scan);
bool keyboard_buffer_waiting();
KeyEntry keyboard_buffer_take(); // the caller makes sure one is waiting
