// Our emblems: a ball with a tilted ring and a spark, on a grid of 2048 units (16 dots
// once shrunk), landing inside the house's winged G; the ring leaves by the G's mouth.
#include "emblems.h"

namespace {
constexpr int16_t u = 2048; // one grid step of the shrinking emblem
} // namespace

// x runs right and y down from the canvas centre. The ball rests on the centre row and
// is 8 steps wide and 4 high (128 x 64 dots once shrunk, round on the doubled lines).
// clang-format off
const EmblemBox shrinking_boxes[shrinking_box_count] = {
    //  x1       x2       y1      y2
    {-4 * u,   1 * u,  -3 * u, -2 * u}, // ball, upper band left of the shine
    { 2 * u,   4 * u,  -3 * u, -2 * u}, // ball, upper band right of the shine
    {-4 * u,   4 * u,  -2 * u, -1 * u}, // ball, lower band
    {-10 * u, -7 * u,  -1 * u,  0 * u}, // ring, far left, lowest
    {-7 * u,  -5 * u,  -2 * u, -1 * u}, // ring, near left
    { 5 * u,   6 * u,  -3 * u, -2 * u}, // ring, near right
    { 6 * u,   7 * u,  -4 * u, -3 * u}, // ring, far right, highest
};

const EmblemTrapezoid shrinking_trapezoids[shrinking_trapezoid_count] = {
    //  xa1      xa2      xb1      xb2      ya      yb
    {-2 * u,   2 * u,  -4 * u,   4 * u,  -4 * u, -3 * u}, // ball, top
    {-4 * u,   4 * u,  -2 * u,   2 * u,  -1 * u,  0 * u}, // ball, bottom
    {-11 * u, -10 * u, -12 * u, -10 * u, -1 * u,  0 * u}, // ring, left tip
    { 7 * u,   8 * u,   7 * u,   7 * u,  -4 * u, -3 * u}, // ring, right tip
    {-8 * u,  -8 * u,  -9 * u,  -7 * u,  -6 * u, -5 * u}, // a spark, upper half
    {-9 * u,  -7 * u,  -8 * u,  -8 * u,  -5 * u, -4 * u}, // a spark, lower half
};

// The G is 240 dots wide and 92 rows high with 12-row bars and 24-dot stems, its hollow
// (-96..95, -68..-1) holding the shrunk ball; "- PRESENTS -" comes below, rows 37..44.
const EmblemBox final_boxes[final_box_count] = {
    //  x1    x2    y1    y2
    { -96,  119,  -80,  -69}, // G, top bar
    {-120,  -97,  -56,  -13}, // G, left stem
    { -96,   95,    0,   11}, // G, bottom bar
    {  96,  119,  -32,  -13}, // G, right stem
    {  72,   95,  -32,  -21}, // G, spur
    {-232, -144,  -68,  -57}, // left wing, upper feather
    {-208, -144,  -44,  -33}, // left wing, lower feather
    { 143,  231,  -68,  -57}, // right wing, upper feather
    { 143,  207,  -44,  -33}, // right wing, lower feather
};

const EmblemTrapezoid final_trapezoids[final_trapezoid_count] = {
    //  xa1   xa2   xb1   xb2    ya    yb
    { -96,  -73, -120,  -97,  -80,  -57}, // G, upper left corner
    {-120,  -97,  -96,  -73,  -12,   11}, // G, lower left corner
    {  96,  119,   72,   95,  -12,   11}, // G, lower right corner
    {-264, -233, -288, -233,  -68,  -57}, // left wing, upper feather's tip
    {-240, -209, -264, -209,  -44,  -33}, // left wing, lower feather's tip
    { 232,  263,  232,  287,  -68,  -57}, // right wing, upper feather's tip
    { 208,  239,  208,  263,  -44,  -33}, // right wing, lower feather's tip
};
// clang-format on
