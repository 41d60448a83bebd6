// The reference keyboard's keys: the names scripts and replays give them, their scan
// codes and the characters each types by itself and with SHIFT.
#include <cctype>

#include "hardware/scan_codes.h"
#include "input_events.h"
#include "input_lines.h"

namespace {

// Looks up the reference keyboard's keys in one fixed table, by name, by scan code or by the
// character they type. The four lookups below walk it from the top and stop at the first row that
// fits, so the order of rows decides when several keys type the same character. Nothing is changed
// at run time, so calls may come in any order.
struct KeyName {
    // Must be in upper case: scan_code_by_name raises the name it is given before comparing, so a
    // lower-case letter here would never match.
    const char* name;
    uint8_t scan;
    // 0 stands for "types no character", here and in shifted.
    char plain;
    char shifted;
};

// The reference (JIS) keyboard: names used in scripts, and what each key types.
constexpr KeyName key_names[] = {
    {"ESC", key::esc, 0x1B, 0x1B},
    {"1", key::digit_1, '1', '!'},
    {"2", key::digit_2, '2', '"'},
    {"3", key::digit_3, '3', '#'},
    {"4", key::digit_4, '4', '$'},
    {"5", key::digit_5, '5', '%'},
    {"6", key::digit_6, '6', '&'},
    {"7", key::digit_7, '7', '\''},
    {"8", key::digit_8, '8', '('},
    {"9", key::digit_9, '9', ')'},
    {"0", key::digit_0, '0', 0},
    {"MINUS", key::minus, '-', '='},
    {"CARET", key::caret, '^', '~'},
    {"YEN", key::yen, '\\', '|'},
    {"BACKSPACE", key::backspace, 0x08, 0x08},
    {"TAB", key::tab, 0x09, 0x09},
    {"Q", key::q, 'q', 'Q'},
    {"W", key::w, 'w', 'W'},
    {"E", key::e, 'e', 'E'},
    {"R", key::r, 'r', 'R'},
    {"T", key::t, 't', 'T'},
    {"Y", key::y, 'y', 'Y'},
    {"U", key::u, 'u', 'U'},
    {"I", key::i, 'i', 'I'},
    {"O", key::o, 'o', 'O'},
    {"P", key::p, 'p', 'P'},
    {"AT", key::at, '@', '`'},
    {"LBRACKET", key::lbracket, '[', '{'},
    {"RETURN", key::ret, 0x0D, 0x0D},
    {"A", key::a, 'a', 'A'},
    {"S", key::s, 's', 'S'},
    {"D", key::d, 'd', 'D'},
    {"F", key::f, 'f', 'F'},
    {"G", key::g, 'g', 'G'},
    {"H", key::h, 'h', 'H'},
    {"J", key::j, 'j', 'J'},
    {"K", key::k, 'k', 'K'},
    {"L", key::l, 'l', 'L'},
    {"SEMICOLON", key::semicolon, ';', '+'},
    {"COLON", key::colon, ':', '*'},
    {"RBRACKET", key::rbracket, ']', '}'},
    {"Z", key::z, 'z', 'Z'},
    {"X", key::x, 'x', 'X'},
    {"C", key::c, 'c', 'C'},
    {"V", key::v, 'v', 'V'},
    {"B", key::b, 'b', 'B'},
    {"N", key::n, 'n', 'N'},
    {"M", key::m, 'm', 'M'},
    {"COMMA", key::comma, ',', '<'},
    {"PERIOD", key::period, '.', '>'},
    {"SLASH", key::slash, '/', '?'},
    {"UNDERSCORE", key::underscore, '_', '_'},
    {"SPACE", key::space, ' ', ' '},
    {"XFER", key::xfer, 0, 0},
    {"ROLLUP", key::roll_up, 0, 0},
    {"ROLLDOWN", key::roll_down, 0, 0},
    {"INS", key::ins, 0, 0},
    {"DEL", key::del, 0x7F, 0x7F},
    {"UP", key::up, 0x0B, 0x0B},
    {"LEFT", key::left, 0x08, 0x08},
    {"RIGHT", key::right, 0x0C, 0x0C},
    {"DOWN", key::down, 0x0A, 0x0A},
    {"HOME", key::home, 0x1A, 0x1E},
    {"HELP", key::help, 0, 0},
    {"KP_MINUS", key::kp_minus, '-', '-'},
    {"KP_SLASH", key::kp_slash, '/', '/'},
    {"KP7", key::kp7, '7', '7'},
    {"KP8", key::kp8, '8', '8'},
    {"KP9", key::kp9, '9', '9'},
    {"KP_STAR", key::kp_star, '*', '*'},
    {"KP4", key::kp4, '4', '4'},
    {"KP5", key::kp5, '5', '5'},
    {"KP6", key::kp6, '6', '6'},
    {"KP_PLUS", key::kp_plus, '+', '+'},
    {"KP1", key::kp1, '1', '1'},
    {"KP2", key::kp2, '2', '2'},
    {"KP3", key::kp3, '3', '3'},
    {"KP_EQUAL", key::kp_equal, '=', '='},
    {"KP0", key::kp0, '0', '0'},
    {"KP_COMMA", key::kp_comma, ',', ','},
    {"KP_PERIOD", key::kp_period, '.', '.'},
    {"NFER", key::nfer, 0, 0},
    {"VF1", key::vf1, 0, 0},
    {"VF2", key::vf2, 0, 0},
    {"VF3", key::vf3, 0, 0},
    {"VF4", key::vf4, 0, 0},
    {"VF5", key::vf5, 0, 0},
    {"STOP", key::stop, 0, 0},
    {"COPY", key::copy, 0, 0},
    {"F1", key::f1, 0, 0},
    {"F2", key::f2, 0, 0},
    {"F3", key::f3, 0, 0},
    {"F4", key::f4, 0, 0},
    {"F5", key::f5, 0, 0},
    {"F6", key::f6, 0, 0},
    {"F7", key::f7, 0, 0},
    {"F8", key::f8, 0, 0},
    {"F9", key::f9, 0, 0},
    {"F10", key::f10, 0, 0},
    {"SHIFT", key::shift, 0, 0},
    {"CAPS", key::caps, 0, 0},
    {"KANA", key::kana, 0, 0},
    {"GRPH", key::grph, 0, 0},
    {"CTRL", key::ctrl, 0, 0},
};

} // namespace

// Gives the key but not whether SHIFT is needed: 'a' and 'A' both give key::a, so a caller must
// carry the character along, as type_text does in its key_down. On false, scan is left as it was.
bool key_for_char(char c, uint8_t& scan) {
    // Without this, NUL would match the 0 that marks a missing character, first in the shifted
    // column of the "0" key.
    if (c == 0) return false; // no key types NUL
    for (const auto& k : key_names)
        if (k.plain == c || k.shifted == c) {
            // The main keys stand above the keypad, so '7' gives key::digit_7 and not key::kp7;
            // likewise 0x08 gives BACKSPACE, not LEFT.
            scan = k.scan;
            return true;
        }
    return false;
}

// "kp7" is raised to "KP7" and found; the whole name must match, as no prefix or blank is allowed
// for.
int scan_code_by_name(const std::string& name) {
    std::string n = upper_case(name);
    for (const auto& k : key_names)
        if (n == k.name) return k.scan;
    return -1;
}

// The name points into the constant table, so it stays valid for the whole run and must not be
// freed. Given back to scan_code_by_name, it yields the same scan code.
const char* scan_code_name(uint8_t scan) {
    for (const auto& k : key_names)
        if (k.scan == scan) return k.name;
    return nullptr;
}

// For key::digit_2 this gives '2', or '"' with shift.
uint8_t key_default_char(uint8_t scan, bool shift) {
    for (const auto& k : key_names)
        if (k.scan == scan) return static_cast<uint8_t>(shift ? k.shifted : k.plain);
    // An unknown scan code gives the same 0 as a key that types nothing, such as XFER, so the
    // result cannot tell the two apart.
    return 0;
}
