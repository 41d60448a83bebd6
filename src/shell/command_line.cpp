// Options are upper-cased, then only a switch character and the letter after it
// count; /D reads a number like atoi and clamps it as unsigned to 8.
#include "command_line.h"

#include <cctype>

#include "machine/game_state.h"

namespace {
// The usual decimal rule: blanks, an optional sign, digits up to a non-digit,
// in the 16-bit int of the original (so it wraps as that did).
uint16_t read_decimal(const std::string& s, size_t p) {
    while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p]))) p++;
    bool negative = false;
    if (p < s.size() && (s[p] == '-' || s[p] == '+')) negative = s[p++] == '-';
    uint16_t v = 0;
    while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p])))
        v = static_cast<uint16_t>(v * 10 + (s[p++] - '0'));
    return negative ? static_cast<uint16_t>(-v) : v;
}
} // namespace

void parse_game_options(std::vector<std::string> args) {
    game.step_frames = 3;
    game.sound_off = 0;
    for (size_t i = 1; i < args.size(); i++) {
        std::string& a = args[i];
        for (auto& c : a) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (a.size() < 2 || (a[0] != '-' && a[0] != '/')) continue;
        switch (a[1]) {
        case 'J': game.joystick_in_use = 1; break;
        case 'B': game.sound_off = 1; break;
        case 'D': {
            uint16_t n = read_decimal(a, 2);
            game.step_frames = n > 8 ? 8 : n;
            break;
        }
        default: break;
        }
    }
}
