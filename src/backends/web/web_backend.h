// The browser backend: the picture into the page's canvas, the keyboard through
// KeyboardEvent.code, the Gamepad API as the joystick, the beeper through Web Audio.
#pragma once
#include "host/host_backend.h"

// The backend for zelb_main: its open ties it to the page (canvas shape, real clock,
// sound), with the display settings of the host options.
HostBackend web_backend();
