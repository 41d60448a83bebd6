// What the page's own JavaScript (web_library.js) does for the browser backend: the
// canvas, the controller, downloads and the lasting storage.
#pragma once
#include <cstdint>

extern "C" {
// The canvas at the monitor's shape (4:3) or with square pixels.
void web_page_open(int square_pixels);
// The picture of this vertical sync as 640x400 RGBA bytes, of which rows first to
// last - 1 changed (none when first == last: the canvas is then left as it is).
void web_page_present(const uint8_t* rgba, int first, int last, uint32_t frame);
// The joystick lines the page's controllers hold (bits of web_pad_*), and whether one
// is connected.
int web_page_gamepad_lines();
int web_page_gamepad_connected();
// Offers a file of the program's file system to the player as a download.
void web_page_download(const char* path, const char* name, const char* mime);
// Writes what changed in the lasting storage (IndexedDB) out, in the background.
void web_page_sync_storage();
}

// The lines web_page_gamepad_lines reports.
constexpr int web_pad_up = 1, web_pad_down = 2, web_pad_left = 4, web_pad_right = 8;
constexpr int web_pad_a = 16, web_pad_b = 32;
