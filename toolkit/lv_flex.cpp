// The flex layout: track breaking, grow, and the three placements.
#include "toolkit/lv_flex.h"

namespace {

// Where the first of cnt blocks of total size content starts inside max, and
// how much extra gap goes between them. Free space below zero falls back the
// way flexbox does: the "space" placements start or centre.
void place_content(lv_flex_align_t place, int32_t max, int32_t content, uint32_t cnt, int32_t *start,
                   int32_t *extra_gap)
{
    int32_t free_space = max - content;
    *start = 0;
    *extra_gap = 0;
    if (cnt == 0) return;
    if (free_space < 0) {
        if (place == LV_FLEX_ALIGN_SPACE_BETWEEN) place = LV_FLEX_ALIGN_START;
        else if (place == LV_FLEX_ALIGN_SPACE_AROUND || place == LV_FLEX_ALIGN_SPACE_EVENLY)
            place = LV_FLEX_ALIGN_CENTER;
    }
    switch (place) {
    case LV_FLEX_ALIGN_END:
        *start = free_space;
        break;
    case LV_FLEX_ALIGN_CENTER:
        *start = free_space / 2;
        break;
    case LV_FLEX_ALIGN_SPACE_EVENLY:
        *extra_gap = free_space / (int32_t)(cnt + 1);
        *start = *extra_gap;
        break;
    case LV_FLEX_ALIGN_SPACE_AROUND:
        *extra_gap = free_space / (int32_t)cnt;
        *start = *extra_gap / 2;
        break;
    case LV_FLEX_ALIGN_SPACE_BETWEEN:
        if (cnt > 1) *extra_gap = free_space / (int32_t)(cnt - 1);
        break;
    default:
        break;
    }
}

struct Track {
    uint32_t first;       // in placing order
    uint32_t count;
    int32_t fix_size;     // non-growing items plus the gaps between all items
    uint32_t grow_sum;
    int32_t cross_size;   // the largest item
};

_lv_flex_item_t *item_at(const _lv_flex_params_t *p, _lv_flex_item_t *items, uint32_t n, uint32_t k)
{
    return &items[p->reverse ? n - 1 - k : k];
}

// Collects the track starting at placing index first.
Track find_track(const _lv_flex_params_t *p, _lv_flex_item_t *items, uint32_t n, uint32_t first)
{
    Track t = {first, 0, 0, 0, 0};
    bool bounded = p->main_max < LV_COORD_MAX;
    for (uint32_t k = first; k < n; k++) {
        const _lv_flex_item_t *it = item_at(p, items, n, k);
        int32_t size = it->grow ? 0 : it->main_size;
        int32_t add = (t.count ? p->item_gap : 0) + size;
        // A track always takes at least one item.
        if (p->wrap && bounded && t.count > 0 && t.fix_size + add > p->main_max) break;
        t.fix_size += add;
        t.grow_sum += it->grow;
        if (it->cross_size > t.cross_size) t.cross_size = it->cross_size;
        t.count++;
    }
    return t;
}

}  // namespace

void _lv_flex_place(const _lv_flex_params_t *p, _lv_flex_item_t *items, uint32_t n, lv_point_t *used)
{
    bool bounded = p->main_max < LV_COORD_MAX;

    // First pass: how many tracks and how much cross space they take.
    uint32_t track_cnt = 0;
    int32_t tracks_cross = 0;
    for (uint32_t k = 0; k < n;) {
        Track t = find_track(p, items, n, k);
        tracks_cross += t.cross_size + (track_cnt ? p->track_gap : 0);
        track_cnt++;
        k += t.count;
    }

    int32_t cross_pos = 0, track_extra = 0;
    // Without wrapping the one track spans the whole cross size, so the cross
    // placement is relative to the container.
    bool single = !p->wrap;
    if (!single) place_content(p->track_place, p->cross_max, tracks_cross, track_cnt, &cross_pos, &track_extra);

    int32_t used_main = 0;
    for (uint32_t k = 0; k < n;) {
        Track t = find_track(p, items, n, k);
        int32_t track_cross = t.cross_size;
        if (single && p->cross_max > track_cross) track_cross = p->cross_max;

        int32_t free_space = bounded ? p->main_max - t.fix_size : 0;
        int32_t main_pos = 0, item_extra = 0;
        int32_t grown_total = 0;
        if (t.grow_sum > 0) {
            // Growing items share what is free; the last one takes the rounding rest.
            int32_t share_left = free_space > 0 ? free_space : 0;
            uint32_t grow_left = t.grow_sum;
            for (uint32_t j = 0; j < t.count; j++) {
                _lv_flex_item_t *it = item_at(p, items, n, k + j);
                if (!it->grow) continue;
                int32_t s = (int32_t)((int64_t)share_left * it->grow / grow_left);
                share_left -= s;
                grow_left -= it->grow;
                it->main_size = (lv_coord_t)s;
                grown_total += s;
            }
        } else if (bounded) {
            place_content(p->main_place, p->main_max, t.fix_size, t.count, &main_pos, &item_extra);
        }

        for (uint32_t j = 0; j < t.count; j++) {
            _lv_flex_item_t *it = item_at(p, items, n, k + j);
            it->main_pos = (lv_coord_t)main_pos;
            main_pos += it->main_size + p->item_gap + item_extra;
            int32_t c = cross_pos;
            if (p->cross_place == LV_FLEX_ALIGN_END) c += track_cross - it->cross_size;
            else if (p->cross_place == LV_FLEX_ALIGN_CENTER) c += (track_cross - it->cross_size) / 2;
            it->cross_pos = (lv_coord_t)c;
        }
        if (t.fix_size + grown_total > used_main) used_main = t.fix_size + grown_total;
        cross_pos += track_cross + p->track_gap + track_extra;
        k += t.count;
    }
    if (used) {
        used->x = (lv_coord_t)used_main;
        used->y = (lv_coord_t)tracks_cross;
    }
}
