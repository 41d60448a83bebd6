// The window's size as a whole scale of 640 dots across: the one that fits the desktop
// when none is asked for, and a scale asked for brought down to one that fits. Header
// only and without SDL, so zelbpic opens at the game's size and tests can read it.
#pragma once
#include <string>

// The largest scale (at least 1) at which 640 x height dots take no more than 90% of
// the desktop either way: what scale 0 ("fit the desktop") gives.
inline int fitting_window_scale(int height, int desktop_w, int desktop_h) {
    int scale = 1;
    while ((scale + 1) * 640 <= desktop_w * 9 / 10 && (scale + 1) * height <= desktop_h * 9 / 10)
        scale++;
    return scale;
}

// The scale to open at: 0 (or less) fits the desktop; a larger scale than the area the
// desktop leaves for windows holds comes down to the largest that it holds (at least
// 1), with the line that says so in told. An area of 0 is unknown: the scale stands.
inline int window_scale_to_open(int asked, int height, int desktop_w, int desktop_h, int area_w,
                                int area_h, std::string& told) {
    told.clear();
    if (asked <= 0)
        return desktop_w > 0 && desktop_h > 0 ? fitting_window_scale(height, desktop_w, desktop_h)
                                              : 1;
    if (area_w <= 0 || area_h <= 0 || (asked * 640 <= area_w && asked * height <= area_h))
        return asked;
    int scale = asked;
    while (scale > 1 && (scale * 640 > area_w || scale * height > area_h)) scale--;
    told = "window scale " + std::to_string(asked) + " (" + std::to_string(asked * 640) + "x" +
           std::to_string(asked * height) + ") does not fit the desktop (" +
           std::to_string(area_w) + "x" + std::to_string(area_h) + "); the window opens at scale " +
           std::to_string(scale);
    return scale;
}
