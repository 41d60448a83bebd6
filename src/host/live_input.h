// The live input of a frame: the backend's raw events become the machine's input
// here, the same for every backend. Keys go through the player's map and are paired
// with the text typed for them, F12 takes a picture, the pause holds the machine, the
// controllers give the joystick's lines and a close request ends the run.
#pragma once
#include <cstdint>
#include <vector>

#include "host/input/input_events.h"
#include "host_backend.h"

// At power-on: no controller input held, no text waiting.
void live_input_reset();
// The input of frame `frame` from the backend, appended to out. A pause begun here
// holds the machine until it ends: keys let go meanwhile reach out, keys pressed do not.
void live_input_poll(const HostBackend& backend, std::vector<InputEvent>& out, uint64_t frame);
