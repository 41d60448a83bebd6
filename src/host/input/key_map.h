// Which host key gives which key of the game's keyboard, which keys and controller
// buttons pause, and which controller inputs give the joystick's lines: today's
// table, changed where the player's settings say so. Scripts and replays never see it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "key_names.h"
#include "settings.h"

// SDL's scancodes (the USB HID usage ids) are all below this.
constexpr int host_scancode_count = 512;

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

// A run with a window: the player's settings file read, each of its faults one
// "zelb: FILE:LINE: ..." line on stderr, its window and volume put into options where
// the command line is silent, and its keys, controller and pause into input_map.
void take_player_settings(HostOptions& options);

// The controller's state as the map reads it: the joystick lines held, and whether
// a pause input is held. button(ctx, n) and axis(ctx, n) read SDL's button and axis n.
struct ControllerReading {
    void* ctx;
    bool (*button)(void* ctx, int n);
    int (*axis)(void* ctx, int n); // -32768..32767
};
uint8_t controller_lines_held(const InputMap& map, const ControllerReading& reading);
bool controller_pause_held(const InputMap& map, const ControllerReading& reading);
// What the map has to end a pause, by name for the player: its first host key that
// pauses ("Pause"), else its first controller input that does ("Start"); empty for none.
std::string first_pause_input_name(const InputMap& map);
