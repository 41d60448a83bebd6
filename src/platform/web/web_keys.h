// The page's physical keys (KeyboardEvent.code) onto the reference keyboard's scan
// codes: the same positions as the window's key map.
#pragma once
#include <string_view>

// The scan code for a DOM key code; -1 for a key the machine does not have.
int web_scan_for(std::string_view dom_code);
