// The image cache: opened images kept by source so repeated drawing does not
// decode again. An entry's life grows with each use, weighted by how long the
// image took to open; the entry with the least life is replaced.
#include "toolkit/lv_img_decoder.h"

#include <string.h>

#include <vector>

namespace {

constexpr int32_t LIFE_GAIN = 1;     // per use
constexpr int32_t LIFE_LIMIT = 1000;  // cap, so old favourites can still age out

// Never destroyed: opened images stay reachable until the process ends.
std::vector<_lv_img_cache_entry_t> &cache()
{
    static std::vector<_lv_img_cache_entry_t> *entries = new std::vector<_lv_img_cache_entry_t>(LV_IMG_CACHE_DEF_SIZE);
    return *entries;
}

bool same_src(const void *a, const void *b)
{
    if (!a || !b) return false;
    lv_img_src_t ta = lv_img_src_get_type(a);
    if (ta != lv_img_src_get_type(b)) return false;
    if (ta == LV_IMG_SRC_FILE) return strcmp((const char *)a, (const char *)b) == 0;
    return a == b;
}

void entry_close(_lv_img_cache_entry_t &e)
{
    if (e.dec_dsc.decoder) lv_img_decoder_close(&e.dec_dsc);
    memset(&e, 0, sizeof(e));
}

}  // namespace

_lv_img_cache_entry_t *_lv_img_cache_open(const void *src, lv_color_t color, int32_t frame_id)
{
    auto &entries = cache();
    if (entries.empty()) {
        // No cache: keep one slot so the caller still gets an opened image.
        entries.resize(1);
    }
    // Everyone ages a little so that unused entries can be replaced.
    for (auto &e : entries)
        if (e.life > INT32_MIN + LIFE_GAIN) e.life -= LIFE_GAIN;

    for (auto &e : entries) {
        if (e.dec_dsc.decoder && same_src(e.dec_dsc.src, src) && e.dec_dsc.frame_id == frame_id &&
            (e.dec_dsc.header.cf < LV_IMG_CF_ALPHA_1BIT || e.dec_dsc.color.full == color.full)) {
            e.life += (int32_t)e.dec_dsc.time_to_open * LIFE_GAIN + 2 * LIFE_GAIN;
            if (e.life > LIFE_LIMIT) e.life = LIFE_LIMIT;
            return &e;
        }
    }

    _lv_img_cache_entry_t *victim = &entries[0];
    for (auto &e : entries) {
        if (!e.dec_dsc.decoder) { victim = &e; break; }
        if (e.life < victim->life) victim = &e;
    }
    entry_close(*victim);
    if (lv_img_decoder_open(&victim->dec_dsc, src, color, frame_id) != LV_RES_OK) {
        memset(victim, 0, sizeof(*victim));
        return nullptr;
    }
    victim->life = 0;
    return victim;
}

void lv_img_cache_set_size(uint16_t new_slot_num)
{
    auto &entries = cache();
    for (auto &e : entries) entry_close(e);
    entries.assign(new_slot_num, _lv_img_cache_entry_t{});
}

void lv_img_cache_invalidate_src(const void *src)
{
    for (auto &e : cache())
        if (e.dec_dsc.decoder && (src == nullptr || same_src(e.dec_dsc.src, src))) entry_close(e);
}
