// zelbtool console: the bytes on standard input written to the console of a
// freshly started machine, and its text layer over a black page saved as a PNG.
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/files/chargen_file.h"
#include "host/files/program_dir.h"
#include "machine/console.h"
#include "machine/messages.h"
#include "machine/power_on.h"
#include "play/game_reset.h"
#include "zelbtool.h"

namespace {

// Text typed on a UTF-8 terminal: well-formed UTF-8 with at least one character
// beyond ASCII. Shift-JIS text with full-width characters practically never is.
bool is_utf8_text(const std::string& s) {
    // Stays false for plain ASCII and for empty input, so such bytes go to the console
    // unconverted.
    bool beyond_ascii = false;
    for (size_t i = 0; i < s.size();) {
        uint8_t c = static_cast<uint8_t>(s[i]);
        // n counts the continuation bytes that the lead byte calls for; 99 marks a byte that
        // cannot start a character. The Shift-JIS pair 82 A0 fails here at once, while the UTF-8
        // bytes E3 81 82 give n = 2 and move i on by 3.
        size_t n = c < 0x80                 ? 0
                   : c >= 0xC2 && c <= 0xDF ? 1
                   : c >= 0xE0 && c <= 0xEF ? 2
                   : c >= 0xF0 && c <= 0xF4 ? 3
                                            : 99;
        // i + n is the index of the character's last byte, so a sequence cut off by the end of the
        // input is refused before the loop below reads past it.
        if (n == 99 || (n > 0 && i + n >= s.size())) return false;
        for (size_t k = 1; k <= n; k++)
            if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
        beyond_ascii |= n > 0;
        i += n + 1;
    }
    return beyond_ascii;
}

// UTF-8 to the console's Shift-JIS (CP932); false if a character has no such form.
bool to_shift_jis(std::string& s) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // Room enough for the whole result: a character of one, two or three UTF-8 bytes takes at most
    // one, two or two bytes in CP932.
    std::string out(s.size() + 4, '\0');
    char* ip = s.data();
    char* op = out.data();
    size_t il = s.size(), ol = out.size();
    // iconv moves ip and op forward and counts il and ol down as it converts; a character without
    // a CP932 form gives -1.
    bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok) return false;
    // op now stands just past the last byte written, which gives the true length. s is replaced
    // only after success, so a failed conversion leaves the caller's text as it was.
    out.resize(static_cast<size_t>(op - out.data()));
    s = out;
    return true;
}

} // namespace

int tool_console(int argc, char** argv) {
    bool as_message = false, as_bytes = false;
    int arg = 1;
    // The last argument is left out of the loop, so it is taken as the output path even if it
    // reads like an option.
    for (; arg < argc - 1; arg++) {
        if (!std::strcmp(argv[arg], "--message"))
            as_message = true;
        else if (!std::strcmp(argv[arg], "--sjis"))
            as_bytes = true;
        else
            break;
    }
    // An unknown option or a second path stops the loop early, and with no arguments arg is 1
    // against 0; both end here.
    if (arg != argc - 1) {
        std::fprintf(stderr,
                     "usage: zelbtool console [--message] [--sjis] OUT.png < BYTES\n"
                     "  BYTES      the console's Shift-JIS text and sequences; text typed in\n"
                     "             UTF-8 (well-formed, with characters beyond ASCII) is turned\n"
                     "             into Shift-JIS first\n"
                     "  --message  also print the bytes on this terminal, as the game's\n"
                     "             messages are\n"
                     "  --sjis     take the bytes as they are, even when they look like UTF-8\n");
        return 2;
    }
    const char* out = argv[argc - 1];
    std::string bytes;
    // c is an int so that a byte FF stays distinct from EOF; zero bytes are kept too.
    for (int c; (c = std::getchar()) != EOF;) bytes += static_cast<char>(c);
    // The order matters: --sjis skips the test altogether, and to_shift_jis, which rewrites bytes
    // in place, runs only on text that passed it.
    if (!as_bytes && is_utf8_text(bytes) && !to_shift_jis(bytes)) {
        std::fprintf(stderr, "zelbtool console: the UTF-8 text has characters without a "
                             "Shift-JIS form\n");
        return 1;
    }
    std::string error;
    if (!start_tool_machine(headless_backend(), zelbtool_path(), error)) {
        std::fprintf(stderr, "zelbtool console: %s\n", error.c_str());
        return 1;
    }
    chargen_reset();
    chargen.tried = true;
    if (!chargen_load(data_dir() + chargen_file_name, error)) {
        std::fprintf(stderr, "zelbtool console: %s\n", error.c_str());
        return 1;
    }
    // The cast keeps bytes from 80 up positive where char is signed, as both halves of a Shift-JIS
    // pair may be.
    for (char c : bytes) {
        if (as_message)
            message_put_char(static_cast<uint8_t>(c));
        else
            console_put_char(static_cast<uint8_t>(c));
    }
    std::string reason;
    // The picture is not written through write_output, so the check for a regular file is made
    // here first; whichever call fails leaves its reason for the message.
    if (!output_may_be_written(out, reason) || !host_write_screenshot(out, reason)) {
        std::fprintf(stderr, "zelbtool console: %s: cannot be written: %s\n", out, reason.c_str());
        return 1;
    }
    return 0;
}
