// The picture as the monitor shows it (graphics with the text layer over it), for
// every backend's display and for screenshots, and what a backend needs around it.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// PictureWatch: what the last picture was made from, band by band, so that an
// unchanged machine is not drawn again and a changed one only where it changed.
#include "picture_changes.h"

// rgb: 640x400 pixels 0xRRGGBB.
void host_compose_frame(uint32_t* rgb);
// PNG of the composed picture; false on failure, with the system's reason.
bool host_write_screenshot(const std::string& path, std::string& error);

// The 400 rows at the monitor's 4:3 shape: 640x480, each row taken from row y*400/480.
std::vector<uint32_t> stretch_to_4_3(const uint32_t* rgb);
// The first free name "zelb-YYYYMMDD-HHMMSS.png" (then "-2" to "-99") in folder, at
// local time now.
std::string screenshot_name(const std::string& folder, time_t now);
// F12: the picture at the display's shape (square_pixels: 640x400, else 4:3) under a
// free name in the screenshot folder, and one line on stderr saying where or why not.
// The frame is named, so that the same picture can be taken again from a replay of
// the run (--replay with --max-frames=N --screenshot).
bool take_screenshot(bool square_pixels, uint64_t frame);
