// The image-header cache: an info-only image decoder registered after the
// PNG decoder (so it is asked first) that remembers the header of each of the
// first 64 image paths, so laying out an image does not open and parse its
// file again and again.
#pragma once

#include "toolkit/lv_img_decoder.h"

#define IMG_HEADER_CACHE_MAX 64

// Registers the cache decoder; call once, after lv_png_init.
lv_img_decoder_t *img_header_cache_init(void);

// The decoder's info callback: a cached header, or the rest of the chain's
// answer (cached when it is OK and there is room). Only file paths are
// cached; anything else is left to the next decoder.
lv_res_t img_header_cache_info_cb(lv_img_decoder_t *decoder, const void *src, lv_img_header_t *header);

// Number of cached paths.
int img_header_cache_count(void);

// Forgets every entry (tests and shutdown; entries are never evicted while
// the program runs).
void img_header_cache_clear(void);
