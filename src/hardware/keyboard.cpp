// Key-state table and BIOS key buffer. The host changes them only at vertical
// syncs; the last key pressed repeats while held, as the keyboard itself does.
#include "keyboard.h"

#include <cstring>

#include "clock.h"

KeyboardState keyboard;

void keyboard_reset() {
    std::memset(&keyboard, 0, sizeof keyboard);
    keyboard.repeat_scan = -1;
}

void keyboard_push(uint8_t scan, uint8_t chr) {
    if (keyboard.count >= key_buffer_size) return; // a full buffer drops the key
    keyboard.buffer[(keyboard.head + keyboard.count) % key_buffer_size] = {scan, chr};
    keyboard.count++;
}

void keyboard_key_down(uint8_t scan, uint8_t chr) {
    if (scan >= 128) return;
    keyboard.key_table[scan >> 3] |= 1 << (scan & 7);
    keyboard.looked[scan >> 3] &= ~(1 << (scan & 7));
    // SHIFT, CAPS, KANA, GRPH and CTRL only change the key table: the BIOS puts
    // no entry in the buffer for them, and they do not repeat.
    if (scan >= 0x70 && scan <= 0x74) return;
    keyboard_push(scan, chr);
    keyboard.repeat_scan = scan;
    keyboard.repeat_chr = chr;
    keyboard.repeat_wait = key_repeat_delay;
}

void keyboard_key_up(uint8_t scan) {
    if (scan >= 128) return;
    keyboard.key_table[scan >> 3] &= ~(1 << (scan & 7));
    if (keyboard.repeat_scan == scan) keyboard.repeat_scan = -1;
}

void keyboard_frame() {
    if (keyboard.repeat_scan < 0) return;
    if (--keyboard.repeat_wait == 0) {
        keyboard_push(static_cast<uint8_t>(keyboard.repeat_scan), keyboard.repeat_chr);
        keyboard.repeat_wait = key_repeat_interval;
    }
}

bool keyboard_key_looked_at(uint8_t scan) {
    return scan < 128 && (keyboard.looked[scan >> 3] >> (scan & 7) & 1);
}

bool keyboard_table_bit(uint8_t scan) {
    clock_poll(Poll::key_table, scan);
    if (scan >= 128) return false;
    const bool held = keyboard.key_table[scan >> 3] >> (scan & 7) & 1;
    if (held) keyboard.looked[scan >> 3] |= 1 << (scan & 7);
    return held;
}

bool keyboard_buffer_waiting() {
    clock_poll(Poll::key_buffer);
    return keyboard.count > 0;
}

KeyEntry keyboard_buffer_take() {
    KeyEntry e = keyboard.buffer[keyboard.head];
    keyboard.head = (keyboard.head + 1) % key_buffer_size;
    keyboard.count--;
    clock_note_activity();
    return e;
}
