// Helpers for the text-screen tests: a machine with a fresh console, the text of
// a row as the console wrote it, and keys typed one a frame.
#pragma once
#include <string>
#include <vector>

#include "hardware/clock.h"
#include "hardware/text_memory.h"
#include "machine/console.h"
#include "machine/messages.h"
#include "machine/text_screen.h"
#include "test_machine.h"

inline bool start_text_machine(bool function_row = false) {
    bool ok = start_headless_machine();
    messages.terminal = nullptr;
    text_memory.function_row_visible = function_row;
    return ok;
}

// The half-width characters of a row, trailing blanks left out.
inline std::string row_text(int row) {
    std::string s;
    for (int c = 0; c < text_columns; c++) {
        uint16_t w = text_memory.chars[row * text_columns + c];
        s += w >> 8 ? '?' : static_cast<char>(w);
    }
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// Keys typed one a frame from the next vertical sync on, by scan code.
inline void type_keys(const std::vector<uint8_t>& scans) {
    uint64_t frame = machine_clock.vsync_count + 1;
    for (uint8_t s : scans) pump_add_input({frame++, InputKind::chr, s, 0, 0});
}
