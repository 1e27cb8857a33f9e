// Image sources, headers and the decoder chain, with the names and meanings
// of LVGL 8.3. Decoders are asked newest first; one with no open callback
// only answers header queries and is skipped when an image is opened.
#pragma once

#include "toolkit/lv_types.h"

enum {
    LV_IMG_CF_UNKNOWN = 0,
    LV_IMG_CF_RAW,
    LV_IMG_CF_RAW_ALPHA,
    LV_IMG_CF_RAW_CHROMA_KEYED,
    LV_IMG_CF_TRUE_COLOR,               // RGB565, 2 bytes a pixel (low byte first)
    LV_IMG_CF_TRUE_COLOR_ALPHA,         // RGB565 then 8-bit alpha, 3 bytes a pixel
    LV_IMG_CF_TRUE_COLOR_CHROMA_KEYED,
    LV_IMG_CF_INDEXED_1BIT,
    LV_IMG_CF_INDEXED_2BIT,
    LV_IMG_CF_INDEXED_4BIT,
    LV_IMG_CF_INDEXED_8BIT,
    LV_IMG_CF_ALPHA_1BIT,
    LV_IMG_CF_ALPHA_2BIT,
    LV_IMG_CF_ALPHA_4BIT,
    LV_IMG_CF_ALPHA_8BIT,
};
typedef uint8_t lv_img_cf_t;

#define LV_IMG_PX_SIZE_ALPHA_BYTE 3

typedef struct {
    uint32_t cf : 5;
    uint32_t always_zero : 3;  // tells an image descriptor from a path or symbol
    uint32_t reserved : 2;
    uint32_t w : 11;
    uint32_t h : 11;
} lv_img_header_t;

// An image in memory.
typedef struct {
    lv_img_header_t header;
    uint32_t data_size;
    const uint8_t *data;
} lv_img_dsc_t;

typedef enum {
    LV_IMG_SRC_VARIABLE,  // pointer to an lv_img_dsc_t
    LV_IMG_SRC_FILE,      // path string "L:..."
    LV_IMG_SRC_SYMBOL,    // UTF-8 text of a symbol glyph
    LV_IMG_SRC_UNKNOWN,
} lv_img_src_t;

// Tells the kind of source from its first byte.
lv_img_src_t lv_img_src_get_type(const void *src);

struct _lv_img_decoder_t;
struct _lv_img_decoder_dsc_t;

typedef lv_res_t (*lv_img_decoder_info_f_t)(struct _lv_img_decoder_t *decoder, const void *src, lv_img_header_t *header);
typedef lv_res_t (*lv_img_decoder_open_f_t)(struct _lv_img_decoder_t *decoder, struct _lv_img_decoder_dsc_t *dsc);
typedef lv_res_t (*lv_img_decoder_read_line_f_t)(struct _lv_img_decoder_t *decoder, struct _lv_img_decoder_dsc_t *dsc,
                                                 lv_coord_t x, lv_coord_t y, lv_coord_t len, uint8_t *buf);
typedef void (*lv_img_decoder_close_f_t)(struct _lv_img_decoder_t *decoder, struct _lv_img_decoder_dsc_t *dsc);

typedef struct _lv_img_decoder_t {
    lv_img_decoder_info_f_t info_cb;
    lv_img_decoder_open_f_t open_cb;
    lv_img_decoder_read_line_f_t read_line_cb;
    lv_img_decoder_close_f_t close_cb;
    void *user_data;
} lv_img_decoder_t;

typedef struct _lv_img_decoder_dsc_t {
    lv_img_decoder_t *decoder;  // the decoder that opened the image
    const void *src;            // the source (a file path is copied and owned here)
    lv_color_t color;           // colour for alpha-only formats
    int32_t frame_id;
    lv_img_src_t src_type;
    lv_img_header_t header;
    // The whole decoded image when the decoder provides it at once (else
    // NULL and lines come from read_line_cb). For opened PNGs: TRUE_COLOR_ALPHA.
    const uint8_t *img_data;
    uint32_t time_to_open;      // ms the open took (the cache weighs entries by it)
    const char *error_msg;
    void *user_data;
} lv_img_decoder_dsc_t;

lv_res_t lv_img_decoder_get_info(const void *src, lv_img_header_t *header);
// Opens src with the first decoder that accepts it; dsc must be closed with
// lv_img_decoder_close when LV_RES_OK is returned.
lv_res_t lv_img_decoder_open(lv_img_decoder_dsc_t *dsc, const void *src, lv_color_t color, int32_t frame_id);
lv_res_t lv_img_decoder_read_line(lv_img_decoder_dsc_t *dsc, lv_coord_t x, lv_coord_t y, lv_coord_t len, uint8_t *buf);
void lv_img_decoder_close(lv_img_decoder_dsc_t *dsc);

lv_img_decoder_t *lv_img_decoder_create(void);
void lv_img_decoder_delete(lv_img_decoder_t *decoder);
void lv_img_decoder_set_info_cb(lv_img_decoder_t *decoder, lv_img_decoder_info_f_t info_cb);
void lv_img_decoder_set_open_cb(lv_img_decoder_t *decoder, lv_img_decoder_open_f_t open_cb);
void lv_img_decoder_set_read_line_cb(lv_img_decoder_t *decoder, lv_img_decoder_read_line_f_t read_line_cb);
void lv_img_decoder_set_close_cb(lv_img_decoder_t *decoder, lv_img_decoder_close_f_t close_cb);

// Starts the chain with the built-in decoder of in-memory true-colour images;
// lv_init calls it. Calling it again drops every other decoder.
void _lv_img_decoder_init(void);

// The PNG decoder (libpng): files and in-memory PNG data, opened as
// TRUE_COLOR_ALPHA.
void lv_png_init(void);

// ---- Image cache ----------------------------------------------------------
// Opened images are kept (up to LV_IMG_CACHE_DEF_SIZE) so drawing the same
// image again does not decode it again.
#define LV_IMG_CACHE_DEF_SIZE 24

typedef struct {
    lv_img_decoder_dsc_t dec_dsc;
    int32_t life;  // entries that are used often and were slow to open live longer
} _lv_img_cache_entry_t;

// The cached, opened image for src (opened now if needed); NULL when no
// decoder can open it. The entry stays owned by the cache.
_lv_img_cache_entry_t *_lv_img_cache_open(const void *src, lv_color_t color, int32_t frame_id);
void lv_img_cache_set_size(uint16_t new_slot_num);
// Forgets src (NULL: every entry).
void lv_img_cache_invalidate_src(const void *src);
