// Basic types of the GUI toolkit layer: coordinates, results, opacity,
// colours and areas, with the names and meanings of the LVGL 8.3 API.
//
// Colour depth is 16 bits (RGB565) without byte swap; coordinates are 16 bit.
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

typedef int16_t lv_coord_t;

// Largest plain coordinate; larger values carry special meanings (sizes
// such as LV_SIZE_CONTENT and percentages).
#define LV_COORD_MAX ((lv_coord_t)((1 << 13) - 1))
#define LV_COORD_MIN (-LV_COORD_MAX)

enum {
    LV_RES_INV = 0,  // the object was deleted, or the action failed
    LV_RES_OK,       // the object is still valid, or the action succeeded
};
typedef uint8_t lv_res_t;

enum {
    LV_OPA_TRANSP = 0,
    LV_OPA_0 = 0,
    LV_OPA_10 = 25,
    LV_OPA_20 = 51,
    LV_OPA_30 = 76,
    LV_OPA_40 = 102,
    LV_OPA_50 = 127,
    LV_OPA_60 = 153,
    LV_OPA_70 = 178,
    LV_OPA_80 = 204,
    LV_OPA_90 = 229,
    LV_OPA_100 = 255,
    LV_OPA_COVER = 255,
};
typedef uint8_t lv_opa_t;

// Below LV_OPA_MIN a layer is not drawn; above LV_OPA_MAX it is drawn opaque.
#define LV_OPA_MIN 2
#define LV_OPA_MAX 253

// One RGB565 pixel, as it lies in the frame buffer.
typedef union {
    struct {
        uint16_t blue : 5;
        uint16_t green : 6;
        uint16_t red : 5;
    } ch;
    uint16_t full;
} lv_color16_t;
typedef lv_color16_t lv_color_t;

#define LV_COLOR_DEPTH 16
#define LV_COLOR_SIZE 16

static inline lv_color_t lv_color_make(uint8_t r, uint8_t g, uint8_t b)
{
    lv_color_t c;
    c.full = (uint16_t)(((r & 0xF8u) << 8) | ((g & 0xFCu) << 3) | (b >> 3));
    return c;
}

static inline lv_color_t lv_color_hex(uint32_t c)
{
    return lv_color_make((uint8_t)(c >> 16), (uint8_t)(c >> 8), (uint8_t)c);
}

static inline lv_color_t lv_color_hex3(uint32_t c)
{
    return lv_color_make((uint8_t)(((c >> 4) & 0xF0) | ((c >> 8) & 0x0F)),
                         (uint8_t)((c & 0xF0) | ((c & 0xF0) >> 4)),
                         (uint8_t)(((c & 0x0F) << 4) | (c & 0x0F)));
}

static inline lv_color_t lv_color_white(void) { return lv_color_make(0xFF, 0xFF, 0xFF); }
static inline lv_color_t lv_color_black(void) { return lv_color_make(0, 0, 0); }

static inline uint16_t lv_color_to16(lv_color_t c) { return c.full; }

// The colour's channels widened to 8 bits each (as 0xRRGGBB).
static inline uint32_t lv_color_to32(lv_color_t c)
{
    uint32_t r = (uint32_t)(c.ch.red * 263 + 7) >> 5;
    uint32_t g = (uint32_t)(c.ch.green * 259 + 3) >> 6;
    uint32_t b = (uint32_t)(c.ch.blue * 263 + 7) >> 5;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Mixes c1 over c2: mix = 255 gives c1, 0 gives c2.
static inline lv_color_t lv_color_mix(lv_color_t c1, lv_color_t c2, uint8_t mix)
{
    lv_color_t r;
    r.ch.red = (uint16_t)((c1.ch.red * mix + c2.ch.red * (255 - mix) + 128) / 255);
    r.ch.green = (uint16_t)((c1.ch.green * mix + c2.ch.green * (255 - mix) + 128) / 255);
    r.ch.blue = (uint16_t)((c1.ch.blue * mix + c2.ch.blue * (255 - mix) + 128) / 255);
    return r;
}

typedef struct {
    lv_coord_t x;
    lv_coord_t y;
} lv_point_t;

// A rectangle given by its inclusive corners.
typedef struct {
    lv_coord_t x1;
    lv_coord_t y1;
    lv_coord_t x2;
    lv_coord_t y2;
} lv_area_t;

static inline lv_coord_t lv_area_get_width(const lv_area_t *a) { return (lv_coord_t)(a->x2 - a->x1 + 1); }
static inline lv_coord_t lv_area_get_height(const lv_area_t *a) { return (lv_coord_t)(a->y2 - a->y1 + 1); }

static inline void lv_area_set(lv_area_t *a, lv_coord_t x1, lv_coord_t y1, lv_coord_t x2, lv_coord_t y2)
{
    a->x1 = x1;
    a->y1 = y1;
    a->x2 = x2;
    a->y2 = y2;
}

static inline void lv_area_copy(lv_area_t *dest, const lv_area_t *src) { *dest = *src; }

uint32_t lv_area_get_size(const lv_area_t *a);
// Writes the common part of a1 and a2 to res; false when they do not meet.
bool _lv_area_intersect(lv_area_t *res, const lv_area_t *a1, const lv_area_t *a2);
// Writes the smallest area holding both.
void _lv_area_join(lv_area_t *res, const lv_area_t *a1, const lv_area_t *a2);
bool _lv_area_is_point_on(const lv_area_t *a, const lv_point_t *p, lv_coord_t radius);
bool _lv_area_is_on(const lv_area_t *a1, const lv_area_t *a2);
// True when ain_p lies wholly inside aholder_p (with its corners rounded by radius).
bool _lv_area_is_in(const lv_area_t *ain_p, const lv_area_t *aholder_p, lv_coord_t radius);
void lv_area_move(lv_area_t *a, lv_coord_t x_ofs, lv_coord_t y_ofs);
void lv_area_increase(lv_area_t *a, lv_coord_t w_extra, lv_coord_t h_extra);

// Memory: plain malloc, realloc and free underneath.
void *lv_mem_alloc(size_t size);
void *lv_mem_realloc(void *p, size_t new_size);
void lv_mem_free(void *p);

#define LV_UNUSED(x) ((void)x)
