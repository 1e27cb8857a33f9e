// Theme remap, RGB565 cut and design-space conversion.
#include <gtest/gtest.h>

#include "ui/ui_design.h"
#include "ui/ui_palette.h"

namespace {

// Both colours are 24-bit 0xRRGGBB values; `out` is the remapped colour before any cut to RGB565.
struct RemapCase {
    ColorRgb in;
    ColorRgb out;
    const char *why;
};

// Many neighbouring rows sit one step either side of a threshold, so a limit moved by one fails a
// named row. R 95 G 40 B 40 has chroma 55 and max 95, missing both extra conditions; max 96 meets
// the second. The grey weights add up to 10, so grey level 12 gives s = 120.
const RemapCase remap_cases[] = {
    // worked values
    {0xFFFFFF, 0xF5F7F9, "white"},
    {0x000000, 0x050607, "black"},
    {0xFF0000, 0xE5484D, "pure red"},
    {0x00FF00, 0x3DBE6B, "pure green"},
    {0x0000FF, 0x03B1E7, "pure blue, bright blue band"},
    {0xFFB000, 0x03B1E7, "orange becomes the accent"},
    {0x10414A, 0x1E2126, "dark teal"},
    {0x393C41, 0x1E2126, "panel grey"},
    {0x52595A, 0x353A41, "header grey"},
    // saturation edge: passes the 17 % test but needs chroma > 63 or max > 95
    {0x5F2828, 0x1E2126, "R 95 G 40 B 40 is grey"},
    {0x602828, 0x5A1E20, "R 96 G 40 B 40 is dark red"},
    // blue band brightness
    {0x000064, 0x0B3A4D, "blue max 100"},
    {0x00008F, 0x0B3A4D, "blue max 143"},
    {0x000090, 0x03B1E7, "blue max 144"},
    {0x00005A, 0x0B3A4D, "blue max 90"},
    {0x000059, 0x1E2126, "blue max 89"},
    {0x000050, 0x1E2126, "blue max 80"},
    // hue band boundaries (bright colours)
    {0xFF3C00, 0xE5484D, "hue 14 red"},
    {0xFF4000, 0x03B1E7, "hue 15 accent"},
    {0xFFC800, 0x03B1E7, "hue 47 accent"},
    {0xFFCC00, 0xF2B53A, "hue 48 amber"},
    {0xD9FF00, 0xF2B53A, "hue 69 amber"},
    {0xD5FF00, 0x3DBE6B, "hue 70 green"},
    {0x00FFD1, 0x3DBE6B, "hue 169 green"},
    {0x00FFD5, 0x03B1E7, "hue 170 blue rule"},
    {0x3C00FF, 0x03B1E7, "hue 254 blue rule"},
    {0x4000FF, 0x4000FF, "hue 255 unchanged"},
    {0xFF005A, 0xFF005A, "hue 339 unchanged"},
    {0xFF0055, 0xE5484D, "hue 340 red"},
    {0xFF00FF, 0xFF00FF, "magenta unchanged"},
    // dark shades
    {0x800000, 0x5A1E20, "dark red"},
    {0x008000, 0x1E4D30, "dark green"},
    {0x806000, 0x0B3A4D, "dark orange (hue 45) is the dark accent"},
    {0x707000, 0x4A3A12, "dark yellow"},
    // grey thresholds of 3R + 6G + B
    {0x0C0C0C, 0x0B0C0E, "s 120"},
    {0x0B0B0B, 0x050607, "s 110"},
    {0xFEFEFE, 0xF5F7F9, "s 2540"},
    {0xD8D8D8, 0xF5F7F9, "s 2160"},
    {0xD7D7D7, 0xC4C9CE, "s 2150"},
};

TEST(PaletteRemap, Table)
{
    for (const RemapCase &c : remap_cases)
        EXPECT_EQ(palette_remap(c.in), c.out) << c.why << std::hex << " in 0x" << c.in;
}

// The cut drops low bits without rounding, keeping 5, 6 and 5. 0x070307 loses everything, while
// 0x080408 leaves one in each field: 0x0800 + 0x0020 + 0x0001 = 0x0821.
TEST(PaletteRemap, Rgb565Cut)
{
    const struct {
        ColorRgb in;
        uint16_t out;
    } cases[] = {
        {0xF5F7F9, 0xF7BF}, {0xE5484D, 0xE249}, {0x3DBE6B, 0x3DED}, {0x03B1E7, 0x059C},
        {0x1E2126, 0x1904}, {0x353A41, 0x31C8}, {0xFFFFFF, 0xFFFF}, {0x070307, 0x0000},
        {0x080408, 0x0821},
    };
    for (const auto &c : cases) EXPECT_EQ(rgb565(c.in), c.out) << std::hex << c.in;
}

TEST(PaletteRemap, DrawColorAndBorderTest)
{
    // The raw flag bypasses the theme, so full red is only cut: 31 in the top five bits is 0xF800.
    EXPECT_EQ(ui_draw_color(0xFF0000 | UI_DRAW_COLOR_RAW), 0xF800);
    EXPECT_EQ(ui_draw_color(0xFF0000), 0x059C);
    EXPECT_EQ(ui_draw_color(0x123456), 0x059C);

    EXPECT_FALSE(palette_is_colored(0xFFFFFF));
    EXPECT_FALSE(palette_is_colored(0x393C41));  // grey: spread 8 of 65
    EXPECT_FALSE(palette_is_colored(0x000000));
    // Only the spread relative to the maximum counts here, 55 of 95, with no brightness condition.
    // The remap still treats this same colour as grey.
    EXPECT_TRUE(palette_is_colored(0x5F2828));   // dark saturated colours pass
    EXPECT_TRUE(palette_is_colored(0x0000FF));
}

// The design space is 1600 by 1000, so x scales by 1280 / 1600 and y by 800 / 1000 on this canvas.
TEST(DesignSpace, On1280x800Canvas)
{
    EXPECT_EQ(design_x_for(800, 1280), 640);
    EXPECT_EQ(design_y_for(22, 800), 17);       // 17.6 truncated
    EXPECT_EQ(design_x_for(1600, 1280), 1280);
    EXPECT_EQ(design_y_for(1000, 800), 800);
    // an offset is added before the conversion
    EXPECT_EQ(design_x_for(1, 1280), 0);
    // 5 * 0.8 is exactly 4. Converting 4 first gives 3.2, cut to 3, plus one real pixel. The two
    // orders agree here but not everywhere: 5 + 1 gives 4 one way and 5 the other.
    EXPECT_EQ(design_x_for(4 + 1, 1280), 4);
    EXPECT_EQ(design_x_for(4, 1280) + 1, 4);
    EXPECT_EQ(design_x_for(-3, 1280), -2);      // toward zero
    EXPECT_EQ(design_x_for(800, 1600), 800);
}

}  // namespace
