// The window backend lives in a module of its own beside the program (zelb_window.so),
// loaded only when a window opens, so that a headless run never maps SDL.
#pragma once
#include <string>

#include "host_backend.h"

// The module's file name in the program folder, and the one name it exports: a C
// function that fills in the window's backend table.
inline constexpr const char* window_module_file = "zelb_window.so";
inline constexpr const char* window_module_entry = "zelb_window_backend";
using WindowModuleEntry = void (*)(HostBackend* out);

// A table that stands for the window: its open loads the module from the folder of
// the program started as program_path (found as program_dir finds it) and opens the
// window there; a missing or broken module fails the open with a message that names
// it. Its other hooks pass on to the module's own once it is loaded.
HostBackend window_module_backend(const std::string& program_path);
