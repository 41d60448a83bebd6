// The window's icon at the sizes window systems show it, made by the build from the
// desktop icon: for each size its width, its height and its dots in 32-bit ARGB.
#pragma once
#include <cstdint>

extern const uint32_t window_icon_words;
extern const uint32_t window_icon[];
