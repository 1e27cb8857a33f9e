// The image widget: an image from a file path, an image descriptor or a
// symbol, with recolour, zoom, rotation and pivot, under the names and
// meanings of LVGL 8.3.
#pragma once

#include "toolkit/lv_obj.h"
#include "toolkit/lv_draw.h"

typedef enum {
    LV_IMG_SIZE_MODE_VIRTUAL = 0,  // the object's content size ignores zoom and rotation
    LV_IMG_SIZE_MODE_REAL,
} lv_img_size_mode_t;

typedef struct {
    lv_obj_t obj;
    const void *src;    // a copy for file paths and symbols
    lv_point_t offset;
    lv_coord_t w;       // of the source, 0 when it cannot be read
    lv_coord_t h;
    uint16_t angle;
    lv_point_t pivot;
    uint16_t zoom;
    uint8_t src_type : 2;
    uint8_t cf : 5;
    uint8_t antialias : 1;
    uint8_t obj_size_mode : 2;
} lv_img_t;

extern const lv_obj_class_t lv_img_class;

lv_obj_t *lv_img_create(lv_obj_t *parent);
// A path ("A:dir/file.png"), an lv_img_dsc_t * or a symbol text.
void lv_img_set_src(lv_obj_t *obj, const void *src);
void lv_img_set_offset_x(lv_obj_t *obj, lv_coord_t x);
void lv_img_set_offset_y(lv_obj_t *obj, lv_coord_t y);
// 0.1 degrees.
void lv_img_set_angle(lv_obj_t *obj, int16_t angle);
void lv_img_set_pivot(lv_obj_t *obj, lv_coord_t x, lv_coord_t y);
// 256: none; 128: half; 512: double.
void lv_img_set_zoom(lv_obj_t *obj, uint16_t zoom);
void lv_img_set_antialias(lv_obj_t *obj, bool antialias);
void lv_img_set_size_mode(lv_obj_t *obj, lv_img_size_mode_t mode);
const void *lv_img_get_src(lv_obj_t *obj);
lv_coord_t lv_img_get_offset_x(lv_obj_t *obj);
lv_coord_t lv_img_get_offset_y(lv_obj_t *obj);
uint16_t lv_img_get_angle(lv_obj_t *obj);
void lv_img_get_pivot(lv_obj_t *obj, lv_point_t *pivot);
uint16_t lv_img_get_zoom(lv_obj_t *obj);
bool lv_img_get_antialias(lv_obj_t *obj);
