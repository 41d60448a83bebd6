// Which host key gives which key of the game's keyboard, which keys and controller
// buttons pause, and which controller inputs give the joystick's lines: today's
// table, changed where the player's settings say so. Scripts and replays never see it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "settings.h"

// SDL's scancodes (the USB HID usage ids) are all below this.
constexpr int host_scancode_count = 512;
// The joystick's lines in the order of their bits (joy_up = bit 0 ... joy_trigger_2 = bit 5).
constexpr int controller_line_count = 6;

// A controller's button, or one direction of one of its axes, by SDL's numbers.
struct ControllerInput {
    bool axis;
    uint8_t index;    // SDL's button or axis number
    int8_t direction; // axes: +1 or -1, the way it is pushed
};

struct InputMap {
    int16_t scan_of[host_scancode_count]; // machine scan code a host key gives; -1: none
    bool pauses[host_scancode_count];     // the host key pauses and resumes, and gives nothing
    std::vector<ControllerInput> lines[controller_line_count];
    std::vector<ControllerInput> pause_inputs;
    bool pause_on_focus_loss;
};

// What the window uses; today's table until settings are taken.
extern InputMap input_map;

InputMap default_input_map();
// The map the settings give. A name it does not know, or a host key that two lines
// want, is one message "FILE:LINE: what" and is left out.
InputMap build_input_map(const Settings& settings, std::vector<std::string>& messages);

// The game's key a [keys] line names (a script's key name, or FIRE for SPACE); -1
// when there is none. Without regard to case.
int game_key_by_name(const std::string& name);
// The joystick line a [controller] line names ("up" ... "button_2"); -1 when none.
int controller_line_by_name(const std::string& name);
// A controller input by name ("A", "DPadUp", "LeftStickLeft"); false when unknown.
bool controller_input_by_name(const std::string& name, ControllerInput& input);
// The host key pauses when the settings do not say otherwise.
bool default_pause_key(int sdl_scancode);
// The [controller] lines at their defaults, as the written settings file has them.
std::string default_controller_text();

// The controller's state as the map reads it: the joystick lines held, and whether
// a pause input is held. button(ctx, n) and axis(ctx, n) read SDL's button and axis n.
struct ControllerReading {
    void* ctx;
    bool (*button)(void* ctx, int n);
    int (*axis)(void* ctx, int n); // -32768..32767
};
uint8_t controller_lines_held(const InputMap& map, const ControllerReading& reading);
bool controller_pause_held(const InputMap& map, const ControllerReading& reading);
