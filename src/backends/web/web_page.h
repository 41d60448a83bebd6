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
// The page's connected controllers, at most `most`, each as web_pad_values ints into
// out: its buttons in SDL's numbering (1 held), then its axes in SDL's numbering
// (-32768..32767); gives how many there are. And whether one is connected.
int web_page_gamepad_states(int* out, int most);
int web_page_gamepad_connected();
// Offers a file of the program's file system to the player as a download.
void web_page_download(const char* path, const char* name, const char* mime);
// The game replaced a file of its folder: the page keeps a new zelb.scr (IndexedDB), in
// the background.
void web_page_sync_storage();
}

// The ints of one controller from web_page_gamepad_states: 15 buttons and 6 axes.
constexpr int web_pad_values = 21;
