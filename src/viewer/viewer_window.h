// The viewer's window, a module of zelbpic's own (zelbpic_window.so) so that only a
// person's start of the viewer loads SDL; its one export shows a picture until a key.
#pragma once
#include <cstdint>

// 640x400 pixels of 0xRRGGBB; the exit status of zelbpic.
using ViewerWindowShow = int (*)(const uint32_t* rgb);
constexpr const char* viewer_window_entry = "zelbpic_window_show";
