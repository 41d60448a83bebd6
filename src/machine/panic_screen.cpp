// The panic screen. Keys are taken by scan code alone, so each works with or
// without CTRL, as in the editors of the time: E X S D move, Y deletes a line,
// N inserts one, K B begins a block, K K ends it, ESC leaves.
#include "panic_screen.h"

#include <cstdint>

#include "console.h"
#include "keys.h"
#include "text_screen.h"

namespace {

constexpr int16_t bottom_row = 24;
constexpr int16_t shown_lines = 22;

struct PanicState {
    int16_t cursor_row;
    int16_t block_on;
    int16_t block_start;
    int16_t block_prefix;
};

void cursor_up(PanicState& s) {
    if (s.cursor_row <= 0) return;
    s.cursor_row--;
    if (s.block_on) {
        if (s.cursor_row >= s.block_start) text_row_reverse(s.cursor_row + 1, 0);
        text_row_reverse(s.cursor_row, 1);
    }
    console_put_char(0x0B);
}

void cursor_down(PanicState& s) {
    if (s.cursor_row >= bottom_row) return;
    s.cursor_row++;
    if (s.block_on) {
        if (s.cursor_row <= s.block_start) text_row_reverse(s.cursor_row - 1, 0);
        text_row_reverse(s.cursor_row, 1);
    }
    console_put_char(0x0A);
}

void show_text(FILE* text) {
    int16_t lines_left = shown_lines + 1;
    char piece[80];
    while (std::fgets(piece, 79, text)) {
        // A piece that ends a line counts; the 23rd line is read but not shown.
        size_t n = 0;
        while (piece[n]) n++;
        if (n > 0 && piece[n - 1] == '\n' && --lines_left == 0) break;
        console_write(piece);
    }
}

} // namespace

void panic_screen(FILE* text) {
    console_write("\x1b*\x1b[>5l\x1b[m\x1e");
    show_text(text);
    std::fclose(text);
    console_write("\x1b[10;40H");
    PanicState s{9, 0, 0, 0};
    for (;;) {
        while (!key_waiting()) {
        }
        uint16_t scan = read_key();
        switch (scan) {
        case key::e:
            s.block_prefix = 0;
            cursor_up(s);
            break;
        case key::x:
            s.block_prefix = 0;
            cursor_down(s);
            break;
        case key::s:
            s.block_prefix = 0;
            console_put_char(0x08);
            break;
        case key::d:
            s.block_prefix = 0;
            console_put_char(0x0C);
            break;
        case key::y:
            s.block_prefix = 0;
            console_write("\x1b[M");
            break;
        case key::n:
            s.block_prefix = 0;
            console_write("\x1b[L");
            break;
        case key::ret:
            s.block_prefix = 0;
            console_put_char(0x0D);
            cursor_down(s);
            break;
        case key::k:
            if (!s.block_prefix) {
                s.block_prefix = 1;
                break;
            }
            s.block_prefix = 0;
            if (s.block_on) {
                s.block_on = 0;
                int16_t from = s.block_start < s.cursor_row ? s.block_start : s.cursor_row;
                int16_t to = s.block_start < s.cursor_row ? s.cursor_row : s.block_start;
                for (int16_t r = from; r <= to; r++) text_row_reverse(r, 0);
            }
            break;
        case key::b:
            if (!s.block_prefix) break;
            s.block_prefix = 0;
            s.block_on = 1;
            s.block_start = s.cursor_row;
            text_row_reverse(s.cursor_row, 1);
            break;
        case key::esc: return;
        default: break; // the block prefix stays
        }
    }
}
