// The names the player's settings use for the game's keys, the joystick's lines and a
// controller's buttons and axes, and what gives each line and pauses by default.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The joystick's lines in the order of their bits (joy_up = bit 0 ... joy_trigger_2 = bit 5).
constexpr int controller_line_count = 6;

// A controller's button, or one direction of one of its axes, by SDL's numbers.
struct ControllerInput {
    bool axis;
    uint8_t index;    // SDL's button or axis number
    int8_t direction; // axes: +1 or -1, the way it is pushed
};

// The game's key a [keys] line names (a script's key name, or FIRE for SPACE); -1
// when there is none. Without regard to case.
int game_key_by_name(const std::string& name);
// The joystick line a [controller] line names ("up" ... "button_2"); -1 when none.
int controller_line_by_name(const std::string& name);
// A controller input by name ("A", "DPadUp", "LeftStickLeft"); false when unknown.
bool controller_input_by_name(const std::string& name, ControllerInput& input);
// The name of a controller input; empty when it has none.
std::string controller_input_name(const ControllerInput& input);
// The host key pauses when the settings do not say otherwise.
bool default_pause_key(int sdl_scancode);
// The controller inputs that give joystick line `line` by default, by name.
const std::vector<std::string>& default_line_input_names(int line);
// The [controller] lines at their defaults, as the written settings file has them.
std::string default_controller_text();
