// The host's work at every vertical sync: the input of the frame (scripted, from a
// replay or from the window) into the keyboard and joystick, the recording, the
// trace, the picture and the sound file, and the ends of a run found there.
#pragma once
#include <vector>

#include "host/input/input_events.h"

// The scripted input of the run (a script or a replay), in frame order.
void pump_set_input(std::vector<InputEvent> events);
// One more scripted event, after those already given.
void pump_add_input(const InputEvent& event);
// Input the backend delivered between frames (while the title picture program ran):
// taken at the next vertical sync as if polled there.
void pump_queue_input(const std::vector<InputEvent>& events);
// Every vertical sync: input for this frame, recording, tracing, the picture.
void host_vsync();
