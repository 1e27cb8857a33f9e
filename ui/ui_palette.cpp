// The theme remap and the colour predicates built on it.
#include "ui/ui_palette.h"

const ThemePalette theme_palette = {
    0x5A1E20, 0xE5484D,
    0x0B3A4D, 0x03B1E7,
    0x4A3A12, 0xF2B53A,
    0x1E4D30, 0x3DBE6B,
    0x1E2126,
    {0x050607, 0x0B0C0E, 0x1E2126, 0x272B30, 0x353A41, 0x4A5059, 0x8D949C, 0xC4C9CE, 0xF5F7F9},
};

namespace {

// Upper limits of the weighted brightness 3R + 6G + B for greys 0..7; the
// ninth grey takes the rest.
const int grey_limits[8] = {120, 420, 600, 820, 1040, 1360, 1760, 2160};

ColorRgb remap_grey(int r, int g, int b)
{
    int s = 3 * r + 6 * g + b;
    for (int i = 0; i < 8; i++)
        if (s < grey_limits[i]) return theme_palette.grey[i];
    return theme_palette.grey[8];
}

}  // namespace

ColorRgb palette_remap(ColorRgb c)
{
    int r = (int)(c >> 16 & 0xFF);
    int g = (int)(c >> 8 & 0xFF);
    int b = (int)(c & 0xFF);
    int max = r > g ? (r > b ? r : b) : (g > b ? g : b);
    int min = r < g ? (r < b ? r : b) : (g < b ? g : b);
    int chroma = max - min;

    bool saturated = max > 0 && chroma * 100 / max > 17 && (chroma > 63 || max > 95);
    if (!saturated) return remap_grey(r, g, b);

    // Ties with red count as red, ties between green and blue as green.
    int hue;
    if (r == max)
        hue = ((g - b) * 60 / chroma + 360) % 360;
    else if (g >= (r > b ? r : b))
        hue = (b - r) * 60 / chroma + 120;
    else
        hue = (r - g) * 60 / chroma + 240;

    bool dark = max < 144;
    const ThemePalette &p = theme_palette;
    if (hue < 15 || hue >= 340) return dark ? p.red_dark : p.red_bright;
    if (hue < 48) return dark ? p.accent_dark : p.accent_bright;  // orange turns accent blue
    if (hue < 70) return dark ? p.amber_dark : p.amber_bright;
    if (hue < 170) return dark ? p.green_dark : p.green_bright;
    if (hue >= 255) return c;                                       // purple and magenta stay
    if (max >= 144) return p.accent_bright;
    return max >= 90 ? p.accent_dark : p.blue_dim;
}

bool palette_is_colored(ColorRgb c)
{
    int r = (int)(c >> 16 & 0xFF);
    int g = (int)(c >> 8 & 0xFF);
    int b = (int)(c & 0xFF);
    int max = r > g ? (r > b ? r : b) : (g > b ? g : b);
    int min = r < g ? (r < b ? r : b) : (g < b ? g : b);
    return max != 0 && (max - min) * 100 / max > 17;
}

uint16_t ui_draw_color(uint32_t c)
{
    if (c & UI_DRAW_COLOR_RAW) return rgb565(c & 0xFFFFFFu);
    return rgb565(palette_remap(0xFFB000));
}
