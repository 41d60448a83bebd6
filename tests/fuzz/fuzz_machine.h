// What every fuzz harness shares: the headless machine brought up afresh for each
// input as the tests bring it up, and a private program folder for the files read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The folder (with its trailing '/') that the machine takes as the program's own:
// made once for the process, so each data file read by name comes from there.
const std::string& fuzz_folder();

// A file in that folder holding the input's bytes; returns its path.
std::string fuzz_file(const std::string& name, const uint8_t* data, size_t size);
std::string fuzz_file(const std::string& name, const std::string& text);

// The machine powered on (headless, virtual time, a fixed start time, the given
// input script when not empty) and every game-side state reset, as a program starts.
void fuzz_machine_start(const std::string& input_script = "");

// The machine with the display and sound ready for play, as chapter play expects
// them: pages cleared, patterns and a font, short effects and tunes, the frame hooks.
void fuzz_play_machine_start();
