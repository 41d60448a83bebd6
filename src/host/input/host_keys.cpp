// The host key table (the same mapping for the window and the browser) and the pairing
// of a key press with the character the host's layout types for it.
#include "host_keys.h"

#include <cctype>

#include "hardware/scan_codes.h"

// SDL's physical key positions onto the reference keyboard: where a host key has no
// counterpart, the nearest in place or in use (END is HELP, F11 is vf1, henkan is XFER).
const HostKey host_keys[] = {
    {"Esc", 41, "Escape", key::esc},
    {"1", 30, "Digit1", key::digit_1},
    {"2", 31, "Digit2", key::digit_2},
    {"3", 32, "Digit3", key::digit_3},
    {"4", 33, "Digit4", key::digit_4},
    {"5", 34, "Digit5", key::digit_5},
    {"6", 35, "Digit6", key::digit_6},
    {"7", 36, "Digit7", key::digit_7},
    {"8", 37, "Digit8", key::digit_8},
    {"9", 38, "Digit9", key::digit_9},
    {"0", 39, "Digit0", key::digit_0},
    {"Minus", 45, "Minus", key::minus},
    {"Equals", 46, "Equal", key::caret},
    {"Yen", 137, "IntlYen", key::yen},
    {"Backspace", 42, "Backspace", key::backspace},
    {"Tab", 43, "Tab", key::tab},
    {"Q", 20, "KeyQ", key::q},
    {"W", 26, "KeyW", key::w},
    {"E", 8, "KeyE", key::e},
    {"R", 21, "KeyR", key::r},
    {"T", 23, "KeyT", key::t},
    {"Y", 28, "KeyY", key::y},
    {"U", 24, "KeyU", key::u},
    {"I", 12, "KeyI", key::i},
    {"O", 18, "KeyO", key::o},
    {"P", 19, "KeyP", key::p},
    {"LBracket", 47, "BracketLeft", key::at},
    {"RBracket", 48, "BracketRight", key::lbracket},
    {"Return", 40, "Enter", key::ret},
    {"KPEnter", 88, "NumpadEnter", key::ret},
    {"A", 4, "KeyA", key::a},
    {"S", 22, "KeyS", key::s},
    {"D", 7, "KeyD", key::d},
    {"F", 9, "KeyF", key::f},
    {"G", 10, "KeyG", key::g},
    {"H", 11, "KeyH", key::h},
    {"J", 13, "KeyJ", key::j},
    {"K", 14, "KeyK", key::k},
    {"L", 15, "KeyL", key::l},
    {"Semicolon", 51, "Semicolon", key::semicolon},
    {"Apostrophe", 52, "Quote", key::colon},
    {"Backslash", 49, "Backslash", key::rbracket},
    {"NonUSHash", 50, "Backslash", key::rbracket},
    {"Z", 29, "KeyZ", key::z},
    {"X", 27, "KeyX", key::x},
    {"C", 6, "KeyC", key::c},
    {"V", 25, "KeyV", key::v},
    {"B", 5, "KeyB", key::b},
    {"N", 17, "KeyN", key::n},
    {"M", 16, "KeyM", key::m},
    {"Comma", 54, "Comma", key::comma},
    {"Period", 55, "Period", key::period},
    {"Slash", 56, "Slash", key::slash},
    {"Ro", 135, "IntlRo", key::underscore},
    {"NonUSBackslash", 100, "IntlBackslash", key::underscore},
    {"Space", 44, "Space", key::space},
    {"Henkan", 138, "Convert", key::xfer},
    {"PageUp", 75, "PageUp", key::roll_up},
    {"PageDown", 78, "PageDown", key::roll_down},
    {"Insert", 73, "Insert", key::ins},
    {"Delete", 76, "Delete", key::del},
    {"Up", 82, "ArrowUp", key::up},
    {"Left", 80, "ArrowLeft", key::left},
    {"Right", 79, "ArrowRight", key::right},
    {"Down", 81, "ArrowDown", key::down},
    {"Home", 74, "Home", key::home},
    {"End", 77, "End", key::help},
    {"KPMinus", 86, "NumpadSubtract", key::kp_minus},
    {"KPDivide", 84, "NumpadDivide", key::kp_slash},
    {"KP7", 95, "Numpad7", key::kp7},
    {"KP8", 96, "Numpad8", key::kp8},
    {"KP9", 97, "Numpad9", key::kp9},
    {"KPMultiply", 85, "NumpadMultiply", key::kp_star},
    {"KP4", 92, "Numpad4", key::kp4},
    {"KP5", 93, "Numpad5", key::kp5},
    {"KP6", 94, "Numpad6", key::kp6},
    {"KPPlus", 87, "NumpadAdd", key::kp_plus},
    {"KP1", 89, "Numpad1", key::kp1},
    {"KP2", 90, "Numpad2", key::kp2},
    {"KP3", 91, "Numpad3", key::kp3},
    {"KPEquals", 103, "NumpadEqual", key::kp_equal},
    {"KP0", 98, "Numpad0", key::kp0},
    {"KPComma", 133, "NumpadComma", key::kp_comma},
    {"KPPeriod", 99, "NumpadDecimal", key::kp_period},
    {"Muhenkan", 139, "NonConvert", key::nfer},
    {"Pause", 72, "Pause", key::stop},
    {"PrintScreen", 70, "PrintScreen", key::copy},
    {"F2", 59, "F2", key::f2},
    {"F3", 60, "F3", key::f3},
    {"F4", 61, "F4", key::f4},
    {"F5", 62, "F5", key::f5},
    {"F6", 63, "F6", key::f6},
    {"F7", 64, "F7", key::f7},
    {"F8", 65, "F8", key::f8},
    {"F9", 66, "F9", key::f9},
    {"F10", 67, "F10", key::f10},
    {"F11", 68, "F11", key::vf1},
    {"LShift", 225, "ShiftLeft", key::shift},
    {"RShift", 229, "ShiftRight", key::shift},
    {"CapsLock", 57, "CapsLock", key::caps},
    {"Kana", 136, "KanaMode", key::kana},
    {"LAlt", 226, "AltLeft", key::grph},
    {"RAlt", 230, "AltRight", key::grph},
    {"LCtrl", 224, "ControlLeft", key::ctrl},
    {"RCtrl", 228, "ControlRight", key::ctrl},
};
// Taken from the array itself, so it follows when rows are added or removed.
const size_t host_key_count = sizeof host_keys / sizeof host_keys[0];

// A plain search from the top. Keys without a row, such as F1 and F12, give nullptr, so a caller
// must test the result before using it.
const HostKey* host_key_by_sdl_scancode(int sdl_scancode) {
    for (const HostKey& k : host_keys)
        if (k.sdl_scancode == sdl_scancode) return &k;
    return nullptr;
}

// "Backslash" stands in two rows, and the first one wins, so the NonUSHash row is never returned
// from here. Both rows lead to the same key, so the scan code is the same either way.
const HostKey* host_key_by_dom_code(std::string_view dom_code) {
    for (const HostKey& k : host_keys)
        if (dom_code == k.dom_code) return &k;
    return nullptr;
}

// Compares without regard to case, so "lshift" and "LShift" are the same name. Lengths are
// compared first, which also keeps b[i] in range.
bool same_key_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Searches the first column, where each name occurs once. An unknown or empty name gives nullptr.
const HostKey* host_key_by_name(std::string_view name) {
    for (const HostKey& k : host_keys)
        if (same_key_name(k.name, name)) return &k;
    return nullptr;
}

// Adds the key event to out and remembers in pairing.waiting the index of a press that still
// expects its character. With three entries in out, pressing A adds the fourth and sets waiting to
// 3; pair_text then writes the typed character into out[3]. Both functions must be given the same
// out for this, and entries must not be removed from its front in between.
void pair_key(TypedKeyPairing& pairing, std::vector<InputEvent>& out, uint64_t frame, uint8_t scan,
              bool down, bool shift) {
    // A release leaves waiting alone, so text that arrives after a quick release still finds its
    // press.
    if (!down) {
        out.push_back({frame, InputKind::key_up, scan, 0, 0});
        return;
    }
    // The character stored here is the reference keyboard's own. It stands if no text follows, and
    // is replaced if some does.
    out.push_back({frame, InputKind::key_down, scan, key_default_char(scan, shift), 0});
    // A typing key waits for its text even where the reference keyboard types nothing
    // (SHIFT+0), so one press never gives two entries.
    uint8_t plain = key_default_char(scan, false);
    // Printable ASCII from space to '~' makes a typing key. Any other press sets waiting to -1, so
    // later text is not attached to an older key. A second typing key pressed before the text
    // takes over the wait, and the first keeps its default character.
    pairing.waiting = plain >= 0x20 && plain < 0x7F ? static_cast<int>(out.size()) - 1 : -1;
}

// Gives the character to the waiting press, or adds it as an entry of its own when no press is
// waiting.
void pair_text(TypedKeyPairing& pairing, std::vector<InputEvent>& out, uint64_t frame,
               uint8_t chr) {
    // The size test keeps the index within out if the caller has emptied it since the press; the
    // character then gets its own entry.
    if (pairing.waiting >= 0 && static_cast<size_t>(pairing.waiting) < out.size()) {
        out[static_cast<size_t>(pairing.waiting)].chr = chr; // the host's layout decides
        // One press takes one character. If the layout types two for it, the second goes to the
        // branch below.
        pairing.waiting = -1;
    } else {
        out.push_back({frame, InputKind::chr, 0xFF, chr, 0});
    }
}
