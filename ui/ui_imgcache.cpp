// The image-header cache decoder.
#include "ui/ui_imgcache.h"

#include <string.h>

namespace {

struct HeaderEntry {
    char *path;  // heap copy
    lv_img_header_t header;
};

struct HeaderCache {
    HeaderEntry entries[IMG_HEADER_CACHE_MAX];
    int count;
    bool asking;  // set while the rest of the chain is asked, so it does not come back here
};

HeaderCache cache;

}  // namespace

lv_img_decoder_t *img_header_cache_init(void)
{
    lv_img_decoder_t *d = lv_img_decoder_create();
    lv_img_decoder_set_info_cb(d, img_header_cache_info_cb);
    return d;
}

lv_res_t img_header_cache_info_cb(lv_img_decoder_t *, const void *src, lv_img_header_t *header)
{
    if (cache.asking) return LV_RES_INV;
    if (lv_img_src_get_type(src) != LV_IMG_SRC_FILE) return LV_RES_INV;
    const char *path = (const char *)src;
    for (int i = 0; i < cache.count; i++) {
        if (strcmp(cache.entries[i].path, path) == 0) {
            *header = cache.entries[i].header;
            return LV_RES_OK;
        }
    }

    cache.asking = true;
    lv_res_t res = lv_img_decoder_get_info(src, header);
    cache.asking = false;
    if (res == LV_RES_OK && cache.count < IMG_HEADER_CACHE_MAX) {
        size_t n = strlen(path) + 1;
        char *copy = (char *)lv_mem_alloc(n);
        if (copy) {  // without memory the header is only not cached
            memcpy(copy, path, n);
            cache.entries[cache.count].path = copy;
            cache.entries[cache.count].header = *header;
            cache.count++;
        }
    }
    return res;
}

int img_header_cache_count(void) { return cache.count; }

void img_header_cache_clear(void)
{
    for (int i = 0; i < cache.count; i++) lv_mem_free(cache.entries[i].path);
    memset(&cache, 0, sizeof cache);
}
