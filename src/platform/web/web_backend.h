// The browser backend: the picture into the page's canvas, the keyboard through
// KeyboardEvent.code, the Gamepad API as the joystick, the beeper through Web Audio.
#pragma once
#include <string>

#include "platform/host_backend.h"
#include "platform/host_options.h"

// The backend for host_start; display settings come from the host options.
HostBackend web_backend();
// Ties the backend to the page (canvas shape, real clock, sound); false with a message.
bool web_open(const HostOptions& options, std::string& error);
