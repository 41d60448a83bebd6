// Our emblems: a ball with a tilted ring and a spark, on a grid of 2048 units (16 dots
// once shrunk), landing inside the house's winged G.
#include "emblems.h"

namespace {
constexpr int16_t u = 2048; // one grid step of the shrinking emblem
} // namespace

// x runs right and y down from the canvas centre, where the zoom closes. The ball sits
// across the centre row, 6 steps wide and 3 high (96 x 48 dots once shrunk, round on
// the doubled lines), so every zoom frame, the first ones too, is centred on it. The
// ring, tilted, shows its two ends beside the ball, low on the left and high on
// the right; the spark floats above the ball's left shoulder. All of it stays
// within the G's hollow.
// clang-format off
const EmblemBox shrinking_boxes[shrinking_box_count] = {
    //  x1       x2       y1      y2
    {-3 * u,   1 * u,  -1 * u,  0 * u}, // ball, middle band left of the shine
    { 2 * u,   3 * u,  -1 * u,  0 * u}, // ball, middle band right of the shine
};

const EmblemTrapezoid shrinking_trapezoids[shrinking_trapezoid_count] = {
    //  xa1      xa2      xb1      xb2      ya      yb
    {-1 * u,   1 * u,  -3 * u,   3 * u,  -2 * u, -1 * u}, // ball, top
    {-3 * u,   3 * u,  -1 * u,   1 * u,   0 * u,  1 * u}, // ball, bottom
    {-4 * u,  -3 * u,  -5 * u,  -4 * u,   0 * u,  1 * u}, // ring, left end, low
    { 4 * u,   5 * u,   3 * u,   4 * u,  -2 * u, -1 * u}, // ring, right end, high
    { 5 * u,   6 * u,   4 * u,   5 * u,  -3 * u, -2 * u}, // ring, right tip, under the G's mouth
    {-4 * u,  -4 * u,  -5 * u,  -3 * u,  -3 * u, -2 * u}, // the spark, upper half
    {-5 * u,  -3 * u,  -4 * u,  -4 * u,  -2 * u, -1 * u}, // the spark, lower half
};

// The G is 240 dots wide and 92 rows high with 12-row bars and 24-dot stems, its hollow
// (-96..95, -48..19) holding the shrunk ball around the centre row; "- PRESENTS -"
// comes below it, rows 37..44.
const EmblemBox final_boxes[final_box_count] = {
    //  x1    x2    y1    y2
    { -96,  119,  -60,  -49}, // G, top bar
    {-120,  -97,  -36,    7}, // G, left stem
    { -96,   95,   20,   31}, // G, bottom bar
    {  96,  119,  -12,    7}, // G, right stem
    {  72,   95,  -12,   -1}, // G, spur
    {-232, -144,  -48,  -37}, // left wing, upper feather
    {-208, -144,  -24,  -13}, // left wing, lower feather
    { 143,  231,  -48,  -37}, // right wing, upper feather
    { 143,  207,  -24,  -13}, // right wing, lower feather
};

const EmblemTrapezoid final_trapezoids[final_trapezoid_count] = {
    //  xa1   xa2   xb1   xb2    ya    yb
    { -96,  -73, -120,  -97,  -60,  -37}, // G, upper left corner
    {-120,  -97,  -96,  -73,    8,   31}, // G, lower left corner
    {  96,  119,   72,   95,    8,   31}, // G, lower right corner
    {-264, -233, -288, -233,  -48,  -37}, // left wing, upper feather's tip
    {-240, -209, -264, -209,  -24,  -13}, // left wing, lower feather's tip
    { 232,  263,  232,  287,  -48,  -37}, // right wing, upper feather's tip
    { 208,  239,  208,  263,  -24,  -13}, // right wing, lower feather's tip
};
// clang-format on
