// Messages on the console and on the terminal. On the terminal only text, line
// breaks and colours appear: the console's other sequences and control codes
// (cursor moves, screen clears, the function-key row) are left out.
#include "messages.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "console.h"
#include "cp932_table.h"
#include "host/files/host_files.h"

MessageState messages = {stdout, false, 0, false, 0, {}, nullptr};

namespace {

void to_terminal(const char* bytes, size_t n) {
    if (!messages.terminal || n == 0) return;
    std::fwrite(bytes, 1, n, messages.terminal);
}

MessageConverter own_converter = nullptr;

// The character of one or two CP932 bytes as UTF-8; U+FFFD if it has none. The C
// library's converter, which loads a module of its own, is opened only for a code the
// built-in table has no character for.
void convert(const uint8_t* in_bytes, size_t n) {
    if (own_converter) {
        char out[4];
        size_t length = own_converter(in_bytes, n, out);
        if (length == 0)
            to_terminal("\xEF\xBF\xBD", 3);
        else
            to_terminal(out, length);
        return;
    }
    char known[4];
    if (size_t length = cp932_table_to_utf8(in_bytes, n, known)) {
        to_terminal(known, length);
        return;
    }
    if (!messages.converter) {
        iconv_t cd = iconv_open("UTF-8", "CP932");
        if (cd == reinterpret_cast<iconv_t>(-1)) return;
        messages.converter = cd;
    }
    iconv_t cd = static_cast<iconv_t>(messages.converter);
    char in[2] = {static_cast<char>(in_bytes[0]), static_cast<char>(n > 1 ? in_bytes[1] : 0)};
    char out[8];
    char* ip = in;
    char* op = out;
    size_t il = n, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || op == out)
        to_terminal("\xEF\xBF\xBD", 3);
    else
        to_terminal(out, static_cast<size_t>(op - out));
}

// The console's colour and attribute codes as ANSI ones.
void graphic_rendition() {
    if (!messages.colours) return;
    std::string out = "\x1b[";
    bool any = false;
    auto add = [&](int v) {
        if (any) out += ';';
        out += std::to_string(v);
        any = true;
    };
    // Parameters between '[' and the final 'm'; an empty one counts as 0.
    int values[8] = {};
    int count = 1;
    for (int i = 1; i < messages.esc_len - 1; i++) {
        char c = messages.esc[i];
        if (c >= '0' && c <= '9')
            values[count - 1] = std::min(values[count - 1] * 10 + (c - '0'), 999);
        else if (c == ';' && count < 8)
            count++;
    }
    for (int i = 0; i < count; i++) {
        int v = values[i];
        if (v == 0 || v == 4 || v == 5 || v == 7 || v == 8) {
            add(v);
        } else if (v >= 16 && v <= 23) { // red, blue, green in bits 0..2
            int n = v - 16;
            add(30 + ((n & 1) | (n & 4 ? 2 : 0) | (n & 2 ? 4 : 0)));
        } else if (v >= 30 && v <= 37) {
            add(v);
        } else if (v >= 40 && v <= 47) { // reverse video in that colour
            add(7);
            add(v - 10);
        }
    }
    if (!any) return;
    out += 'm';
    to_terminal(out.data(), out.size());
}

void terminal_escape_byte(uint8_t c) {
    if (messages.esc_len >= sizeof messages.esc) {
        messages.in_escape = false;
        return;
    }
    messages.esc[messages.esc_len++] = static_cast<char>(c);
    char kind = messages.esc[0];
    bool done;
    if (kind == '[')
        done = messages.esc_len > 1 && c >= 0x40 && c <= 0x7E;
    else if (kind == '=')
        done = messages.esc_len == 3;
    else
        done = true;
    if (!done) return;
    messages.in_escape = false;
    bool private_mode = messages.esc_len > 1 && messages.esc[1] == '>';
    if (kind == '[' && c == 'm' && !private_mode) graphic_rendition();
}

void terminal_put_char(uint8_t c) {
    if (messages.in_escape) {
        terminal_escape_byte(c);
        return;
    }
    if (messages.lead) {
        uint8_t pair[2] = {messages.lead, c};
        messages.lead = 0;
        if (is_sjis_trail(c)) {
            convert(pair, 2);
            return;
        }
    }
    if (c == 0x1B) {
        messages.in_escape = true;
        messages.esc_len = 0;
        return;
    }
    if (c == '\n' || c == '\r' || c == '\t') {
        char b = static_cast<char>(c);
        to_terminal(&b, 1);
        return;
    }
    if (c < 0x20 || c == 0x7F) return;
    if (is_sjis_lead(c)) {
        messages.lead = c;
        return;
    }
    if (c < 0x80) {
        char b = static_cast<char>(c);
        to_terminal(&b, 1);
        return;
    }
    convert(&c, 1);
}

} // namespace

void messages_reset() {
    if (messages.converter) iconv_close(static_cast<iconv_t>(messages.converter));
    std::memset(&messages, 0, sizeof messages);
    messages.terminal = stdout;
    messages.colours = is_terminal(stdout);
}

void messages_set_converter(MessageConverter converter) {
    own_converter = converter;
}

void message_put_char(uint8_t c) {
    console_put_char(c);
    terminal_put_char(c);
    if (messages.terminal) std::fflush(messages.terminal);
}

void message_print(const char* text) {
    // One write for the whole message, not one a character: it reaches the terminal
    // at the same point of the run, before anything the host says after it.
    for (const char* p = text; *p; p++) {
        console_put_char(static_cast<uint8_t>(*p));
        terminal_put_char(static_cast<uint8_t>(*p));
    }
    if (messages.terminal) std::fflush(messages.terminal);
}
