// The host's physical keys and where each lies on the reference (JIS) keyboard: one
// table every backend maps from, by SDL scancode, by browser key code, or by name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "input_events.h"

struct HostKey {
    const char* name;     // as settings spell it: "LCtrl", "W", "Up", "KP5"
    int sdl_scancode;     // SDL's scancode, which is the USB HID usage id
    const char* dom_code; // the browser's KeyboardEvent.code: "ControlLeft", "KeyW"
    uint8_t scan;         // the reference keyboard's scan code (key::)
};

extern const HostKey host_keys[];
extern const size_t host_key_count;

// The entry for a host key, or nullptr when the key has no place on the machine's
// keyboard (F12, the Windows keys, ...). Names are matched without regard to case.
const HostKey* host_key_by_sdl_scancode(int sdl_scancode);
const HostKey* host_key_by_dom_code(std::string_view dom_code);
const HostKey* host_key_by_name(std::string_view name);
// Names of keys and controller inputs are the same whatever their case.
bool same_key_name(std::string_view a, std::string_view b);

// A key press and the text the host types for it arrive apart; they are paired into
// one key_down that carries the host layout's character, so one press never gives
// two key-buffer entries. Reset it at the start of each frame's events.
struct TypedKeyPairing {
    int waiting = -1; // index in the events of the last press still waiting for its text
};
// A press or release of machine key scan, shift held or not.
void pair_key(TypedKeyPairing& pairing, std::vector<InputEvent>& out, uint64_t frame, uint8_t scan,
              bool down, bool shift);
// One typed ASCII character: it goes to the waiting press, or stands alone.
void pair_text(TypedKeyPairing& pairing, std::vector<InputEvent>& out, uint64_t frame, uint8_t chr);
