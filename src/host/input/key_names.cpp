// The names of the game's keys, the joystick's lines and SDL's controller buttons and
// axes, as the settings file spells them, and their defaults.
#include "key_names.h"

#include "hardware/scan_codes.h"
#include "host_keys.h"
#include "input_events.h"

namespace {

// Looks up the spellings of the settings file in small constant tables, without regard to case,
// and turns controller inputs back into names and default lines. Binding and message text draw on
// the same tables, so a name written as a default is read back by the same lookup. The defaults
// are kept as names and become inputs only when the map is built.
constexpr int pause_scancode = 72; // the host's Pause key

struct ControllerName {
    const char* name;
    ControllerInput input;
};
// SDL's game controller buttons and axes by number (SDL_GameControllerButton, ..Axis).
constexpr ControllerName controller_names[] = {
    {"A", {false, 0, 0}},
    {"B", {false, 1, 0}},
    {"X", {false, 2, 0}},
    {"Y", {false, 3, 0}},
    {"Back", {false, 4, 0}},
    {"Guide", {false, 5, 0}},
    {"Start", {false, 6, 0}},
    {"LeftStick", {false, 7, 0}},
    {"RightStick", {false, 8, 0}},
    {"LeftShoulder", {false, 9, 0}},
    {"RightShoulder", {false, 10, 0}},
    {"DPadUp", {false, 11, 0}},
    {"DPadDown", {false, 12, 0}},
    {"DPadLeft", {false, 13, 0}},
    {"DPadRight", {false, 14, 0}},
    {"LeftStickLeft", {true, 0, -1}},
    {"LeftStickRight", {true, 0, 1}},
    {"LeftStickUp", {true, 1, -1}},
    {"LeftStickDown", {true, 1, 1}},
    {"RightStickLeft", {true, 2, -1}},
    {"RightStickRight", {true, 2, 1}},
    {"RightStickUp", {true, 3, -1}},
    {"RightStickDown", {true, 3, 1}},
    {"LeftTrigger", {true, 4, 1}},
    {"RightTrigger", {true, 5, 1}},
};

// The joystick's lines, in bit order, and what gives each by default.
constexpr const char* line_names[controller_line_count] = {"up",    "down",     "left",
                                                           "right", "button_1", "button_2"};
// Indexed like line_names, so row i belongs to bit i of the joystick. Each name must match a row
// of controller_names: a default that matches none is dropped without a message when the map is
// built.
const std::vector<std::string> default_line_inputs[controller_line_count] = {
    {"DPadUp", "LeftStickUp"},
    {"DPadDown", "LeftStickDown"},
    {"DPadLeft", "LeftStickLeft"},
    {"DPadRight", "LeftStickRight"},
    {"A"},
    {"B"}};

} // namespace

bool default_pause_key(int sdl_scancode) {
    return sdl_scancode == pause_scancode;
}

int game_key_by_name(const std::string& name) {
    if (same_key_name(name, "FIRE")) return key::space;
    return scan_code_by_name(name);
}

int controller_line_by_name(const std::string& name) {
    for (int i = 0; i < controller_line_count; i++)
        if (same_key_name(name, line_names[i])) return i;
    return -1;
}

// On false, input is left as it was, so a caller uses it only after true.
bool controller_input_by_name(const std::string& name, ControllerInput& input) {
    for (const auto& c : controller_names)
        if (same_key_name(name, c.name)) {
            input = c.input;
            return true;
        }
    return false;
}

std::string default_controller_text() {
    std::string t;
    for (int i = 0; i < controller_line_count; i++) {
        t += std::string(line_names[i]) + " =";
        const char* sep = " ";
        for (const auto& n : default_line_inputs[i]) {
            t += sep + n;
            sep = ", ";
        }
        t += "\n";
    }
    return t;
}

// All three fields must match, since button 0 and axis 0 share an index and an axis has two
// directions: axis 0 pushed -1 is LeftStickLeft, pushed +1 LeftStickRight.
std::string controller_input_name(const ControllerInput& input) {
    for (const auto& c : controller_names)
        if (c.input.axis == input.axis && c.input.index == input.index &&
            c.input.direction == input.direction)
            return c.name;
    return "";
}

// The line is not checked: it must be 0 to 5.
const std::vector<std::string>& default_line_input_names(int line) {
    return default_line_inputs[line];
}
