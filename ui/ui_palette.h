// Colours of the interface: the 24-bit colour that helpers take, its cut to
// the toolkit's RGB565, and the theme remap that keeps every screen in one
// dark palette whatever colour it asks for.
//
// Themed colours go through palette_remap before the cut; a screen that wants
// an exact colour uses a helper that cuts without remap.
#pragma once

#include <stdint.h>

// 0xRRGGBB. Bit 24 has a meaning only for ui_draw_color.
typedef uint32_t ColorRgb;

// Marks a colour for ui_draw_color as exact (cut without remap).
#define UI_DRAW_COLOR_RAW 0x1000000u

// Top 5 bits of red, 6 of green, 5 of blue; no rounding.
static inline uint16_t rgb565(ColorRgb c)
{
    return (uint16_t)(((c >> 8) & 0xF800u) | ((c >> 5) & 0x07E0u) | ((c >> 3) & 0x001Fu));
}

// The theme colours every saturated or grey colour is mapped to.
struct ThemePalette {
    ColorRgb red_dark, red_bright;
    ColorRgb accent_dark, accent_bright;  // orange hues and the blue band
    ColorRgb amber_dark, amber_bright;
    ColorRgb green_dark, green_bright;
    ColorRgb blue_dim;                    // blue band below brightness 90
    ColorRgb grey[9];                     // darkest first
};

extern const ThemePalette theme_palette;

// The theme remap: saturated colours to a red, blue, amber or green in a dark
// or bright shade, purple and magenta unchanged, the rest to one of nine greys.
// Pure: a handful of integer operations.
ColorRgb palette_remap(ColorRgb c);

// True when c counts as coloured for borders: its brightest channel is not 0
// and the spread of its channels is above 17 % of it. No brightness test, so a
// dark saturated colour passes (and gets the grey the remap gives it).
bool palette_is_colored(ColorRgb c);

// The drawing colour of the graph helpers: with UI_DRAW_COLOR_RAW set, the low
// 24 bits cut without remap; without it, always the accent.
uint16_t ui_draw_color(uint32_t c);

// Fixed RGB565 colours that helpers set directly (no remap).
enum : uint16_t {
    UI_RGB_SCREEN_BG = 0x0861,      // screen container, value boxes
    UI_RGB_PANEL = 0x1904,          // panels, dialogs, popups, caption boxes, unlit switch buttons
    UI_RGB_BUTTON = 0x31C8,         // button body
    UI_RGB_BUTTON_PRESSED = 0x4A8B,
    UI_RGB_BORDER = 0x424A,         // 1-pixel border of popups, dialogs, field boxes
    UI_RGB_TITLE_BAR = 0x426A,      // selected page tab, screen title bar
    UI_RGB_ACCENT = 0x059C,         // accent bar, value texts, busy arc
    UI_RGB_TEXT = 0xF7BF,           // button and value text
    UI_RGB_CAPTION = 0xB5D8,        // caption on buttons that carry a switch
    UI_RGB_FIELD = 0x10A2,          // field boxes and inner sections
    UI_RGB_SWITCH_TRACK_OFF = 0x4A6A,
    UI_RGB_SWITCH_KNOB_OFF = 0xCE7A,
    UI_RGB_SWITCH_KNOB_ON = 0xFFFF,
    UI_RGB_POPUP_GREEN = 0x3DED,    // popup text for pure green
    UI_RGB_POPUP_RED = 0xE249,      // popup text for pure red
};
