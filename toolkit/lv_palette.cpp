// Main shades of the material palette.
#include "toolkit/lv_palette.h"

namespace {

// Looks up a colour by palette index; the table must stay in the order of the lv_palette_t values.
const uint32_t PALETTE_MAIN[_LV_PALETTE_LAST] = {
    0xF44336, 0xE91E63, 0x9C27B0, 0x673AB7, 0x3F51B5, 0x2196F3, 0x03A9F4, 0x00BCD4, 0x009688, 0x4CAF50,
    0x8BC34A, 0xCDDC39, 0xFFEB3B, 0xFFC107, 0xFF9800, 0xFF5722, 0x795548, 0x607D8B, 0x9E9E9E,
};

}  // namespace

lv_color_t lv_palette_main(lv_palette_t p)
{
    // The unsigned cast sends negative values here too, as well as LV_PALETTE_NONE.
    if ((unsigned)p >= _LV_PALETTE_LAST) return lv_color_black();
    return lv_color_hex(PALETTE_MAIN[p]);
}
