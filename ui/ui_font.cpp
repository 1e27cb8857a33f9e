// The font cache and caption fitting.
#include "ui/ui_font.h"

#include "platform/archive.h"
#include "ui/ui_lang.h"

namespace {

const int font_px[FONT_SIZE_COUNT] = {10, 12, 14, 16, 20, 8, 24, 30, 22, 32};

lv_ft_info_t font_cache[FONT_SIZE_COUNT];

bool archive_face(const char *name, const void **data, size_t *size)
{
    uint32_t n = 0;
    const uint8_t *p = archive_find(&shell_archive, name, &n);
    *data = p;
    *size = n;
    return p != nullptr;
}

}  // namespace

FontFaceOps font_face_ops = {archive_face};

int font_px_size(FontSizeIndex index)
{
    return index >= 0 && index < FONT_SIZE_COUNT ? font_px[index] : 0;
}

const lv_font_t *font_for_size(FontSizeIndex index)
{
    // Screens pass out-of-band markers (10 means "fit the title") through
    // these indexes; never let one reach past the cache.
    if (index < 0 || index >= FONT_SIZE_COUNT) return LV_FONT_DEFAULT;
    lv_ft_info_t &e = font_cache[index];
    // A non-null font marks a slot as loaded, so each size is built once and the face lookup is
    // skipped from then on.
    if (e.font) return e.font;

    const void *data = nullptr;
    size_t size = 0;
    if (!font_face_ops.find(UI_FACE_NAME, &data, &size) || !data || size == 0) return LV_FONT_DEFAULT;
    e.name = UI_FACE_NAME;
    // The slot keeps a pointer to the face's bytes, so they must stay in place for as long as the
    // font is used.
    e.mem = data;
    e.mem_size = size;
    e.weight = (uint16_t)font_px[index];
    e.style = FT_FONT_STYLE_NORMAL;
    e.font = nullptr;
    if (lv_ft_font_init(&e) && e.font) return e.font;
    e.font = nullptr;  // tried again on the next call
    return LV_FONT_DEFAULT;
}

FontSizeIndex font_fit_size(const char *text, lv_coord_t width, FontSizeIndex start)
{
    if (start < 0 || start > 3) return start;
    const char *shown = lang_translate(text ? text : "");
    // Indexes 0 to 3 are in ascending pixel order, so counting down shrinks the text. If it
    // measures 120 wide at 16 px and 105 at 14 px, a width of 110 returns 2. Index 0 is not
    // measured, being the answer when nothing larger fits.
    for (FontSizeIndex i = start; i > 0; i--) {
        lv_point_t size;
        lv_txt_get_size(&size, shown, font_for_size(i), 0, 0, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
        if (size.x <= width) return i;
    }
    return 0;
}
