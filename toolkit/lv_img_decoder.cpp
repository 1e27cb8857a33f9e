// The decoder chain and the built-in decoder of in-memory true-colour images.
#include "toolkit/lv_img_decoder.h"

#include <string.h>

#include <vector>

namespace {

// Newest first. Decoders are few and live for the whole run; the list is
// never destroyed, so decoders stay reachable (and not leaked) at exit.
std::vector<lv_img_decoder_t *> &decoders()
{
    // Built on the first call, so a decoder can be registered from any start-up code, whatever the
    // order of static initialisation.
    static std::vector<lv_img_decoder_t *> *list = new std::vector<lv_img_decoder_t *>;
    return *list;
}

// Accepts just the three formats whose size builtin_open can work out. The header is written only
// on acceptance, so a refusal leaves it untouched for the next decoder.
lv_res_t builtin_info(lv_img_decoder_t *, const void *src, lv_img_header_t *header)
{
    if (lv_img_src_get_type(src) != LV_IMG_SRC_VARIABLE) return LV_RES_INV;
    const lv_img_dsc_t *img = (const lv_img_dsc_t *)src;
    lv_img_cf_t cf = (lv_img_cf_t)img->header.cf;
    if (cf != LV_IMG_CF_TRUE_COLOR && cf != LV_IMG_CF_TRUE_COLOR_ALPHA && cf != LV_IMG_CF_ALPHA_8BIT)
        return LV_RES_INV;
    *header = img->header;
    return LV_RES_OK;
}

lv_res_t builtin_open(lv_img_decoder_t *, lv_img_decoder_dsc_t *dsc)
{
    if (dsc->src_type != LV_IMG_SRC_VARIABLE) return LV_RES_INV;
    const lv_img_dsc_t *img = (const lv_img_dsc_t *)dsc->src;
    // Width and height have 11 bits each, so even 2047 x 2047 at 3 bytes a pixel gives 12,570,627
    // and fits. A 10 x 10 image with alpha needs 300 bytes.
    uint32_t px = (uint32_t)img->header.w * img->header.h;
    uint32_t need = 0;
    switch (img->header.cf) {
    case LV_IMG_CF_TRUE_COLOR: need = px * 2; break;
    case LV_IMG_CF_TRUE_COLOR_ALPHA: need = px * LV_IMG_PX_SIZE_ALPHA_BYTE; break;
    case LV_IMG_CF_ALPHA_8BIT: need = px; break;
    default: return LV_RES_INV;
    }
    // A descriptor that claims more pixels than it carries is refused, not read past.
    if (!img->data || img->data_size < need) return LV_RES_INV;
    // The pixels are borrowed, not copied: they must stay valid until the image is closed, and
    // builtin_close has nothing to free.
    dsc->img_data = img->data;
    return LV_RES_OK;
}

void builtin_close(lv_img_decoder_t *, lv_img_decoder_dsc_t *) {}

}  // namespace

// With bit-fields packed from the low bit, a descriptor's first byte holds cf below three zero
// bits, so it is at most 0x1F. A path starting with 'L' (0x4C) is a file; a UTF-8 lead byte such
// as 0xEF is a symbol.
lv_img_src_t lv_img_src_get_type(const void *src)
{
    if (!src) return LV_IMG_SRC_UNKNOWN;
    uint8_t first = *(const uint8_t *)src;
    if (first >= 0x20 && first <= 0x7F) return LV_IMG_SRC_FILE;
    if (first >= 0x80) return LV_IMG_SRC_SYMBOL;
    return LV_IMG_SRC_VARIABLE;
}

lv_res_t lv_img_decoder_get_info(const void *src, lv_img_header_t *header)
{
    memset(header, 0, sizeof(*header));
    if (!src) return LV_RES_INV;
    lv_img_src_t type = lv_img_src_get_type(src);
    if (type == LV_IMG_SRC_VARIABLE && ((const lv_img_dsc_t *)src)->data == nullptr) return LV_RES_INV;
    for (lv_img_decoder_t *d : decoders()) {
        if (!d->info_cb) continue;
        if (d->info_cb(d, src, header) == LV_RES_OK) return LV_RES_OK;
    }
    return LV_RES_INV;
}

lv_res_t lv_img_decoder_open(lv_img_decoder_dsc_t *dsc, const void *src, lv_color_t color, int32_t frame_id)
{
    // Cleared before any return, so after a failed open the decoder is null and
    // lv_img_decoder_close does nothing.
    memset(dsc, 0, sizeof(*dsc));
    if (!src) return LV_RES_INV;
    lv_img_src_t type = lv_img_src_get_type(src);
    if (type == LV_IMG_SRC_VARIABLE && ((const lv_img_dsc_t *)src)->data == nullptr) return LV_RES_INV;

    dsc->color = color;
    dsc->src_type = type;
    dsc->frame_id = frame_id;
    if (type == LV_IMG_SRC_FILE) {
        // The caller's path may go away while the image is open, so dsc keeps its own copy. Other
        // sources are kept by pointer and must outlive dsc.
        size_t n = strlen((const char *)src) + 1;
        char *copy = (char *)lv_mem_alloc(n);
        memcpy(copy, src, n);
        dsc->src = copy;
    } else {
        dsc->src = src;
    }

    // Work on a copy of the list: a decoder may register another while opening.
    std::vector<lv_img_decoder_t *> chain = decoders();
    for (lv_img_decoder_t *d : chain) {
        if (!d->info_cb || !d->open_cb) continue;
        if (d->info_cb(d, src, &dsc->header) != LV_RES_OK) continue;
        // Set before open_cb so the callback finds itself in dsc; cleared again on failure,
        // because a non-null decoder marks an open image.
        dsc->decoder = d;
        if (d->open_cb(d, dsc) == LV_RES_OK) return LV_RES_OK;
        // Undo what the failed attempt left before asking the next decoder.
        memset(&dsc->header, 0, sizeof(dsc->header));
        dsc->img_data = nullptr;
        dsc->error_msg = nullptr;
        dsc->user_data = nullptr;
        dsc->time_to_open = 0;
        dsc->decoder = nullptr;
    }
    if (type == LV_IMG_SRC_FILE) lv_mem_free((void *)dsc->src);
    dsc->src = nullptr;
    return LV_RES_INV;
}

lv_res_t lv_img_decoder_read_line(lv_img_decoder_dsc_t *dsc, lv_coord_t x, lv_coord_t y, lv_coord_t len, uint8_t *buf)
{
    // The built-in decoder sets no line callback, so its images fail here; their pixels are read
    // from img_data.
    if (!dsc->decoder || !dsc->decoder->read_line_cb) return LV_RES_INV;
    return dsc->decoder->read_line_cb(dsc->decoder, dsc, x, y, len, buf);
}

void lv_img_decoder_close(lv_img_decoder_dsc_t *dsc)
{
    if (!dsc->decoder) return;
    // Runs before the path is freed, so the callback can still read dsc->src.
    if (dsc->decoder->close_cb) dsc->decoder->close_cb(dsc->decoder, dsc);
    if (dsc->src_type == LV_IMG_SRC_FILE) lv_mem_free((void *)dsc->src);
    dsc->src = nullptr;
    dsc->decoder = nullptr;
}

lv_img_decoder_t *lv_img_decoder_create(void)
{
    lv_img_decoder_t *d = (lv_img_decoder_t *)lv_mem_alloc(sizeof(lv_img_decoder_t));
    // All callbacks start null, so the chain passes over the new decoder until its info_cb is set.
    memset(d, 0, sizeof(*d));
    decoders().insert(decoders().begin(), d);
    return d;
}

// A pointer not in the list is ignored and not freed. Close images opened by this decoder first,
// since closing calls through dsc->decoder.
void lv_img_decoder_delete(lv_img_decoder_t *decoder)
{
    auto &list = decoders();
    for (size_t i = 0; i < list.size(); i++) {
        if (list[i] == decoder) {
            list.erase(list.begin() + (long)i);
            lv_mem_free(decoder);
            return;
        }
    }
}

void lv_img_decoder_set_info_cb(lv_img_decoder_t *d, lv_img_decoder_info_f_t cb) { d->info_cb = cb; }
void lv_img_decoder_set_open_cb(lv_img_decoder_t *d, lv_img_decoder_open_f_t cb) { d->open_cb = cb; }
void lv_img_decoder_set_read_line_cb(lv_img_decoder_t *d, lv_img_decoder_read_line_f_t cb) { d->read_line_cb = cb; }
void lv_img_decoder_set_close_cb(lv_img_decoder_t *d, lv_img_decoder_close_f_t cb) { d->close_cb = cb; }

void _lv_img_decoder_init(void)
{
    auto &list = decoders();
    for (lv_img_decoder_t *d : list) lv_mem_free(d);
    list.clear();
    // Created into an empty list, the built-in decoder ends up last: later ones are inserted
    // before it and get the first say.
    lv_img_decoder_t *d = lv_img_decoder_create();
    lv_img_decoder_set_info_cb(d, builtin_info);
    lv_img_decoder_set_open_cb(d, builtin_open);
    lv_img_decoder_set_close_cb(d, builtin_close);
}
