// Area arithmetic and the memory wrappers.
#include "toolkit/lv_types.h"

#include <stdlib.h>

uint32_t lv_area_get_size(const lv_area_t *a)
{
    if (a->x2 < a->x1 || a->y2 < a->y1) return 0;
    return (uint32_t)lv_area_get_width(a) * (uint32_t)lv_area_get_height(a);
}

bool _lv_area_intersect(lv_area_t *res, const lv_area_t *a1, const lv_area_t *a2)
{
    lv_area_t r;
    r.x1 = a1->x1 > a2->x1 ? a1->x1 : a2->x1;
    r.y1 = a1->y1 > a2->y1 ? a1->y1 : a2->y1;
    r.x2 = a1->x2 < a2->x2 ? a1->x2 : a2->x2;
    r.y2 = a1->y2 < a2->y2 ? a1->y2 : a2->y2;
    *res = r;
    return r.x1 <= r.x2 && r.y1 <= r.y2;
}

void _lv_area_join(lv_area_t *res, const lv_area_t *a1, const lv_area_t *a2)
{
    lv_area_t r;
    r.x1 = a1->x1 < a2->x1 ? a1->x1 : a2->x1;
    r.y1 = a1->y1 < a2->y1 ? a1->y1 : a2->y1;
    r.x2 = a1->x2 > a2->x2 ? a1->x2 : a2->x2;
    r.y2 = a1->y2 > a2->y2 ? a1->y2 : a2->y2;
    *res = r;
}

// Whether p lies inside a whose corners are rounded by radius.
bool _lv_area_is_point_on(const lv_area_t *a, const lv_point_t *p, lv_coord_t radius)
{
    if (p->x < a->x1 || p->x > a->x2 || p->y < a->y1 || p->y > a->y2) return false;
    int32_t w = lv_area_get_width(a), h = lv_area_get_height(a);
    int32_t r = radius;
    int32_t rmax = (w < h ? w : h) / 2;
    if (r > rmax) r = rmax;
    if (r <= 0) return true;
    // Centre of the corner circle that p is nearest to, if p is in a corner box.
    int32_t cx, cy;
    if (p->x < a->x1 + r) cx = a->x1 + r;
    else if (p->x > a->x2 - r) cx = a->x2 - r;
    else return true;
    if (p->y < a->y1 + r) cy = a->y1 + r;
    else if (p->y > a->y2 - r) cy = a->y2 - r;
    else return true;
    int32_t dx = p->x - cx, dy = p->y - cy;
    return dx * dx + dy * dy <= r * r;
}

bool _lv_area_is_on(const lv_area_t *a1, const lv_area_t *a2)
{
    return a1->x1 <= a2->x2 && a1->x2 >= a2->x1 && a1->y1 <= a2->y2 && a1->y2 >= a2->y1;
}

bool _lv_area_is_in(const lv_area_t *ain, const lv_area_t *aholder, lv_coord_t radius)
{
    if (ain->x1 < aholder->x1 || ain->y1 < aholder->y1 || ain->x2 > aholder->x2 ||
        ain->y2 > aholder->y2)
        return false;
    if (radius == 0) return true;
    lv_point_t corners[4] = {{ain->x1, ain->y1}, {ain->x2, ain->y1}, {ain->x1, ain->y2}, {ain->x2, ain->y2}};
    for (const lv_point_t &p : corners)
        if (!_lv_area_is_point_on(aholder, &p, radius)) return false;
    return true;
}

void lv_area_move(lv_area_t *a, lv_coord_t x_ofs, lv_coord_t y_ofs)
{
    a->x1 = (lv_coord_t)(a->x1 + x_ofs);
    a->x2 = (lv_coord_t)(a->x2 + x_ofs);
    a->y1 = (lv_coord_t)(a->y1 + y_ofs);
    a->y2 = (lv_coord_t)(a->y2 + y_ofs);
}

void lv_area_increase(lv_area_t *a, lv_coord_t w_extra, lv_coord_t h_extra)
{
    a->x1 = (lv_coord_t)(a->x1 - w_extra);
    a->x2 = (lv_coord_t)(a->x2 + w_extra);
    a->y1 = (lv_coord_t)(a->y1 - h_extra);
    a->y2 = (lv_coord_t)(a->y2 + h_extra);
}

void *lv_mem_alloc(size_t size) { return malloc(size ? size : 1); }
void *lv_mem_realloc(void *p, size_t new_size) { return realloc(p, new_size ? new_size : 1); }
void lv_mem_free(void *p) { free(p); }
