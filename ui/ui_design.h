// The design space: every layout is written for a 1600 x 1000 virtual screen
// and converted to canvas pixels at each use, with integer division that
// truncates toward zero. Offsets are added in design units before the
// conversion: the pixel x of "x + 1" is design_x(x + 1), never design_x(x) + 1.
#pragma once

#include <stdint.h>

#define DESIGN_W 1600
#define DESIGN_H 1000

// Conversions for a given resolution (the display's, or a test's).
static inline int16_t design_x_for(int32_t x, int32_t hor_res) { return (int16_t)(x * hor_res / DESIGN_W); }
static inline int16_t design_y_for(int32_t y, int32_t ver_res) { return (int16_t)(y * ver_res / DESIGN_H); }
