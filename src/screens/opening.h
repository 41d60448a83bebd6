// The opening: the emblem shrinking on a white canvas, the house's emblem turning
// green over it and "- PRESENTS -" below, to its own tune. Runs once a program run.
#pragma once
#include <cstdint>

// The canvas centre, where the emblems are drawn around.
constexpr int16_t canvas_centre_x = 319;
constexpr int16_t canvas_centre_y = 99;
// Zoom steps of the shrinking emblem: one drawn frame each.
constexpr int16_t opening_first_zoom = 6;
constexpr int16_t opening_last_zoom = 64;

// Needs graphics on, the frame hooks, the user-defined characters and the songs.
// Leaves 640 x 400 graphics, both pages cleared, the palette black, the text cleared.
void play_opening();
// The 640 x 200 canvas, the white fade, the zoom, the final emblem and its green
// fade; the canvas mode stays on for play_opening to end.
void opening_animation();
// A coordinate of the shrinking emblem at zoom z: v / z less v / 128 taken down.
int16_t emblem_scale(int16_t v, int16_t z);
// One frame of the zoom on the drawing page: plane 0 cleared over the canvas, the
// boxes with the charger off, the trapezoids with it on (it stays on).
void draw_shrinking_frame(int16_t z);
// The final emblem set into plane 1 of the drawing page; the charger is off after.
void draw_final_emblem();
