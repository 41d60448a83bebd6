// The game's states above the machine at their start values, the one reset that
// every program, tool and test runs after machine_power_on.
#pragma once

// The display (fonts, patterns, text modes), the sound subsystem (timer stopped,
// buffers given back), the random generator and the chapter state. A new display,
// sound or play subsystem adds its reset here and nowhere else.
void game_reset();
