// The picture as the monitor shows it (graphics with the text layer over it), for
// the window and for screenshots.
#pragma once
#include <cstdint>
#include <string>

// rgb: 640x400 pixels 0xRRGGBB.
void host_compose_frame(uint32_t* rgb);
// PNG of the composed picture; false on failure, with the system's reason.
bool host_write_screenshot(const std::string& path, std::string* reason = nullptr);
