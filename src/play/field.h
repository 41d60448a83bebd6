// The still background of the field (the force-field arrows and the bevelled
// walls, on both pages) and the sparks drawn during play.
#pragma once
#include <cstdint>
#include <functional>

// The lines of the arrow grid (row of cells 0..10, first and last point), in the order
// they are drawn; one colour draws them all.
void arrow_lines(int16_t gravity_x, int16_t gravity_y, int16_t force_x, int16_t force_y,
                 int16_t force_strength,
                 const std::function<void(int, int16_t, int16_t, int16_t, int16_t)>& line);
// The arrow grid of the field's gravity and force point, on both pages.
void draw_force_field(int16_t gravity_x, int16_t gravity_y, int16_t force_x, int16_t force_y,
                      int16_t force_strength);
// Fills the rectangle with 16 x 16 tiles on both pages; kind 1 is a hard wall.
void draw_wall(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t kind);
// The field's border, drawn as hard walls round the field on both pages (it is not one
// of the chapter's walls).
void draw_border();
// One random spark around (x, y) on the drawing page.
void draw_spark(int16_t x, int16_t y);
void draw_line_both_pages(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
