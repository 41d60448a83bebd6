// The machine's console on the text layer. Lines scroll within rows 0..23 while
// the function-key row is shown and 0..24 while it is hidden; the cursor moves
// to the start of its line on insert and delete line, as on the machine.
#include "console.h"

#include <algorithm>
#include <cstring>

#include "hardware/text_memory.h"

// Turns a stream of bytes into cells of text_memory, one byte at a time. console_put_char offers
// each byte first to an open escape sequence, then to a waiting Shift-JIS lead byte, then to the
// control codes, and at last writes it as a cell. The cursor lives in text_memory; the colour, the
// collected escape bytes, the waiting lead byte and the saved position live here, so a sequence or
// a two-byte character may be split between calls.
ConsoleState console = {attr_white, 0, false, 0, {}, 0, 0};

namespace {

int bottom_row() {
    return text_memory.function_row_visible ? text_rows - 2 : text_rows - 1;
}

// Cleared cells take the colour now in use, without its effects.
uint8_t blank_attr() {
    // Visible is set even after ESC [8m has taken it from console.attr, so cleared cells never
    // inherit the hidden state.
    return static_cast<uint8_t>((console.attr & 0xE0) | attr_visible);
}

void clear_cells(int from, int to) { // cell indexes, to excluded
    uint8_t a = blank_attr();
    // Both ends are clipped to the text layer, and an empty or backward range clears nothing.
    for (int i = std::max(from, 0); i < std::min(to, text_cells); i++) {
        text_memory.chars[i] = 0x20;
        text_memory.attrs[i] = a;
    }
}

void clear_rows(int first, int last) {
    clear_cells(first * text_columns, (last + 1) * text_columns);
}

// Rows first..last move up by one; last becomes blank.
void scroll_up(int first, int last) {
    // With rows 0..23, rows 1..23 land on 0..22 and row 23 is blanked. The ranges overlap, hence
    // memmove; a single row has nothing to move and is only blanked.
    if (first < last) {
        std::memmove(&text_memory.chars[first * text_columns],
                     &text_memory.chars[(first + 1) * text_columns],
                     (last - first) * text_columns * sizeof text_memory.chars[0]);
        std::memmove(&text_memory.attrs[first * text_columns],
                     &text_memory.attrs[(first + 1) * text_columns], (last - first) * text_columns);
    }
    clear_rows(last, last);
}

// Rows first..last move down by one; first becomes blank.
void scroll_down(int first, int last) {
    if (first < last) {
        std::memmove(&text_memory.chars[(first + 1) * text_columns],
                     &text_memory.chars[first * text_columns],
                     (last - first) * text_columns * sizeof text_memory.chars[0]);
        std::memmove(&text_memory.attrs[(first + 1) * text_columns],
                     &text_memory.attrs[first * text_columns], (last - first) * text_columns);
    }
    clear_rows(first, first);
}

void line_feed() {
    int bottom = bottom_row();
    // The column stays. A cursor below the bottom row, on the function-key row, neither moves nor
    // scrolls.
    if (text_memory.cursor_row < bottom)
        text_memory.cursor_row++;
    else if (text_memory.cursor_row == bottom)
        scroll_up(0, bottom);
}

void advance() {
    // The wrap comes at once, not with the next character: filling the last cell of the bottom row
    // already scrolls the screen.
    if (++text_memory.cursor_col >= text_columns) {
        text_memory.cursor_col = 0;
        line_feed();
    }
}

void put_cell(uint16_t word) {
    int i = text_memory.cursor_row * text_columns + text_memory.cursor_col;
    text_memory.chars[i] = word;
    text_memory.attrs[i] = console.attr;
    advance();
}

void put_full_width(uint8_t row, uint8_t column) {
    // A character that no longer fits on the line goes to the next.
    if (text_memory.cursor_col == text_columns - 1) {
        text_memory.cursor_col = 0;
        line_feed();
    }
    // The test above leaves room for two cells, so both halves stand on one row; a last cell
    // skipped that way keeps its old content.
    put_cell(full_width_word(row, column, false));
    put_cell(full_width_word(row, column, true));
}

void home() {
    text_memory.cursor_row = text_memory.cursor_col = 0;
}

void clear_screen() {
    // While the function-key row is shown it lies below bottom_row and keeps its text.
    clear_rows(0, bottom_row());
    home();
}

void set_cursor(int row, int col) { // counted from 0, kept on the screen
    // With the function-key row shown, row 30 and column -1 become row 23 and column 0.
    text_memory.cursor_row = static_cast<uint8_t>(std::clamp(row, 0, bottom_row()));
    text_memory.cursor_col = static_cast<uint8_t>(std::clamp(col, 0, text_columns - 1));
}

// The colours of the machine's console: 16..23 and 30..37, 40..47 in reverse.
uint8_t colour_bits_pc98(int n) { // 16..23: bit 0 red, bit 1 blue, bit 2 green
    return static_cast<uint8_t>((n & 1 ? 0x40 : 0) | (n & 2 ? 0x20 : 0) | (n & 4 ? 0x80 : 0));
}
// Both numberings end in the same attribute bits: 36 here and 22 above are each 0xA0, green with
// blue.
uint8_t colour_bits_ansi(int n) { // 30..37: bit 0 red, bit 1 green, bit 2 blue
    return static_cast<uint8_t>((n & 1 ? 0x40 : 0) | (n & 2 ? 0x80 : 0) | (n & 4 ? 0x20 : 0));
}

void select_graphic_rendition(const int* p, int n) {
    if (n == 0) {
        console.attr = attr_white;
        return;
    }
    // Parameters act from left to right on the same attribute. A colour replaces the top three
    // bits and keeps the effects, so 31;44 ends as blue in reverse, the red being lost. Effects
    // only add up until a 0 resets them, and unknown numbers are passed over.
    for (int i = 0; i < n; i++) {
        int v = p[i];
        uint8_t& a = console.attr;
        if (v == 0)
            a = attr_white;
        else if (v == 2)
            a |= 0x10; // vertical line
        else if (v == 4)
            a |= attr_underline;
        else if (v == 5)
            a |= attr_blink;
        else if (v == 7)
            a |= attr_reverse;
        else if (v == 8)
            a &= static_cast<uint8_t>(~attr_visible);
        else if (v >= 16 && v <= 23)
            a = static_cast<uint8_t>((a & 0x1F) | colour_bits_pc98(v - 16));
        else if (v >= 30 && v <= 37)
            a = static_cast<uint8_t>((a & 0x1F) | colour_bits_ansi(v - 30));
        else if (v >= 40 && v <= 47)
            a = static_cast<uint8_t>((a & 0x1F) | attr_reverse | colour_bits_ansi(v - 40));
    }
}

void control_sequence() {
    // console.esc holds '[', an optional '>', parameters and the final byte.
    int len = console.esc_len;
    // escape_byte calls this only with '[' and a final byte collected, so len is at least 2.
    uint8_t final = console.esc[len - 1];
    int pos = 1;
    bool private_mode = false;
    if (pos < len - 1 && console.esc[pos] == '>') {
        private_mode = true;
        pos++;
    }
    int p[8] = {};
    int n = 0;
    bool digits = false;
    for (; pos < len - 1; pos++) {
        uint8_t c = console.esc[pos];
        if (c >= '0' && c <= '9') {
            // The cap keeps long numbers from overflowing (12345 gives 999), and digits after the
            // eighth parameter are ignored.
            if (n < 8) p[n] = std::min(p[n] * 10 + (c - '0'), 999);
            digits = true;
        } else if (c == ';') {
            if (n < 8) n++;
            digits = false;
        }
    }
    // Until here n counts semicolons: "5;10" has one and becomes two parameters. With neither
    // digit nor semicolon it stays 0, which select_graphic_rendition takes as a reset.
    if (digits || n > 0) n = std::min(n + 1, 8);
    // A parameter left out or 0 takes the fallback: ESC [;5H goes to row 0, column 4.
    auto arg = [&](int i, int fallback) { return i < n && p[i] > 0 ? p[i] : fallback; };
    int row = text_memory.cursor_row, col = text_memory.cursor_col;
    if (private_mode) {
        if (final != 'h' && final != 'l') return;
        bool hide = final == 'h';
        if (arg(0, 0) == 1) {
            // The flag changes first because set_cursor limits the row by it: when the
            // function-key row comes back, a cursor on row 24 is lifted to row 23.
            text_memory.function_row_visible = !hide;
            clear_rows(text_rows - 1, text_rows - 1);
            set_cursor(row, col);
        } else if (arg(0, 0) == 5) {
            text_memory.cursor_visible = !hide;
        }
        return;
    }
    switch (final) {
    case 'H':
    // Positions in the sequence count from 1, those of set_cursor from 0. The relative moves below
    // stop at the edges and never scroll.
    case 'f': set_cursor(arg(0, 1) - 1, arg(1, 1) - 1); break;
    case 'A': set_cursor(row - arg(0, 1), col); break;
    case 'B': set_cursor(row + arg(0, 1), col); break;
    case 'C': set_cursor(row, col + arg(0, 1)); break;
    case 'D': set_cursor(row, col - arg(0, 1)); break;
    case 'J': {
        int mode = n > 0 ? p[0] : 0;
        int here = row * text_columns + col;
        // Modes 0 and 1 both include the cursor's own cell and leave the cursor in place; mode 2
        // also sends it home.
        if (mode == 2)
            clear_screen();
        else if (mode == 1)
            clear_cells(0, here + 1);
        else
            clear_cells(here, (bottom_row() + 1) * text_columns);
        break;
    }
    case 'K': {
        int mode = n > 0 ? p[0] : 0;
        int start = row * text_columns;
        if (mode == 2)
            clear_cells(start, start + text_columns);
        else if (mode == 1)
            clear_cells(start, start + col + 1);
        else
            clear_cells(start + col, start + text_columns);
        break;
    }
    case 'L':
        // One row is inserted per turn and rows pushed past the bottom are lost. A cursor on the
        // function-key row inserts nothing, but still goes to column 0.
        if (row <= bottom_row())
            for (int i = arg(0, 1); i > 0; i--) scroll_down(row, bottom_row());
        text_memory.cursor_col = 0;
        break;
    case 'M':
        if (row <= bottom_row())
            for (int i = arg(0, 1); i > 0; i--) scroll_up(row, bottom_row());
        text_memory.cursor_col = 0;
        break;
    case 'm': select_graphic_rendition(p, n); break;
    case 's':
        console.saved_row = text_memory.cursor_row;
        console.saved_col = text_memory.cursor_col;
        break;
    // Goes through set_cursor because the function-key row may have been shown since the position
    // was saved.
    case 'u': set_cursor(console.saved_row, console.saved_col); break;
    default: break; // sequences the game never writes are swallowed
    }
}

// Collects one byte of an escape sequence and carries it out once complete.
void escape_byte(uint8_t c) {
    // The byte that finds the buffer full is dropped too; the next one is ordinary output again.
    if (console.esc_len >= sizeof console.esc) { // runaway: drop it
        console.in_escape = false;
        return;
    }
    console.esc[console.esc_len++] = c;
    uint8_t kind = console.esc[0];
    bool done;
    // '[' itself lies in the range of final bytes, so the length test keeps it from ending its own
    // sequence.
    if (kind == '[')
        done = console.esc_len > 1 && c >= 0x40 && c <= 0x7E;
    else if (kind == '=')
        done = console.esc_len == 3;
    else
        done = true;
    if (!done) return;
    console.in_escape = false;
    switch (kind) {
    case '[': control_sequence(); break;
    case '*': clear_screen(); break;
    case '=': // ESC = row+0x20 column+0x20
        // The bytes 0x25 0x2A give row 5, column 10; a byte below 0x20 comes out negative and is
        // held at 0.
        set_cursor(console.esc[1] - 0x20, console.esc[2] - 0x20);
        break;
    case 'D': line_feed(); break;
    case 'E':
        text_memory.cursor_col = 0;
        line_feed();
        break;
    case 'M':
        // The reverse of a line feed: at the top row the text moves down instead of the cursor up.
        if (text_memory.cursor_row > 0)
            text_memory.cursor_row--;
        else
            scroll_down(0, bottom_row());
        break;
    default: break;
    }
}

} // namespace

void console_reset() {
    // Also forgets a half-read escape sequence or lead byte; the text and the cursor in
    // text_memory are untouched.
    std::memset(&console, 0, sizeof console);
    console.attr = attr_white;
}

bool is_sjis_lead(uint8_t c) {
    // The gap 0xA0..0xDF holds single-byte characters, which take one cell.
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
bool is_sjis_trail(uint8_t c) {
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

void sjis_to_jis(uint8_t lead, uint8_t trail, uint8_t& jis_row, uint8_t& jis_column) {
    // Each lead byte covers two JIS rows, and the trail byte picks one: 0x82 0xA0 gives row 0x24,
    // column 0x22, while 0x83 0x41 takes the odd row 0x25, column 0x22. The two subtractions for
    // lower trails close the gap at 0x7F.
    int row = (lead <= 0x9F ? lead - 0x70 : lead - 0xB0) * 2;
    if (trail >= 0x9F) {
        jis_column = static_cast<uint8_t>(trail - 0x7E);
    } else {
        row--;
        jis_column = static_cast<uint8_t>(trail - (trail >= 0x80 ? 0x20 : 0x1F));
    }
    jis_row = static_cast<uint8_t>(row);
}

uint16_t full_width_word(uint8_t jis_row, uint8_t jis_column, bool right) {
    // The row goes in the low byte, the column in the high one, with bit 7 marking the right half:
    // 0x24, 0x22 gives 0x2204 and 0xA204.
    return static_cast<uint16_t>(static_cast<uint8_t>(jis_row - 0x20) |
                                 (jis_column | (right ? 0x80 : 0)) << 8);
}

void console_put_char(uint8_t c) {
    if (console.in_escape) {
        escape_byte(c);
        return;
    }
    if (console.lead) {
        uint8_t lead = console.lead;
        // Cleared before the test, so a byte that is no trail, such as a line feed, is then
        // handled as if it stood alone.
        console.lead = 0;
        if (is_sjis_trail(c)) {
            uint8_t row, column;
            sjis_to_jis(lead, c, row, column);
            put_full_width(row, column);
            return;
        }
        // A lead byte without its second byte is dropped.
    }
    switch (c) {
    case 0x07: return; // bell
    case 0x08:
        if (text_memory.cursor_col > 0) text_memory.cursor_col--;
        return;
    case 0x09:
        // Writes at least one blank over what is there: from column 3 five, from column 8 eight.
        do put_cell(0x20);
        while (text_memory.cursor_col % 8);
        return;
    case 0x0A: line_feed(); return;
    case 0x0B:
        if (text_memory.cursor_row > 0) text_memory.cursor_row--;
        return;
    case 0x0C:
        if (text_memory.cursor_col < text_columns - 1) text_memory.cursor_col++;
        return;
    case 0x0D: text_memory.cursor_col = 0; return;
    case 0x1A: clear_screen(); return;
    case 0x1B:
        console.in_escape = true;
        console.esc_len = 0;
        return;
    case 0x1E: home(); return;
    default: break;
    }
    if (c < 0x20) return; // other control codes do nothing
    if (is_sjis_lead(c)) {
        console.lead = c;
        return;
    }
    put_cell(c);
}

void console_write(const char* text) {
    // '$' ends the text as a zero byte does, so it can be shown only through console_put_char.
    for (const char* p = text; *p && *p != '$'; p++) console_put_char(static_cast<uint8_t>(*p));
}
