// Drawing inside draw events: the draw context over the band being drawn and
// the descriptors of rectangles, text, lines, arcs and images, with the names
// and meanings of LVGL 8.3. Shapes are rasterised by cairo on an RGB565
// surface over the draw buffer; glyphs and images are blended directly.
#pragma once

#include "toolkit/lv_types.h"
#include "toolkit/lv_style.h"
#include "toolkit/lv_font.h"
#include "toolkit/lv_img_decoder.h"

struct _lv_draw_backend_t;

// What a draw event draws into. buf holds the pixels of *buf_area, rows of
// lv_area_get_width(buf_area) pixels; only *clip_area may be changed.
typedef struct _lv_draw_ctx_t {
    void *buf;
    lv_area_t *buf_area;
    const lv_area_t *clip_area;
    void *user_data;
    struct _lv_draw_backend_t *backend;  // private: cairo state of this buffer
} lv_draw_ctx_t;

// ---- Rectangles ------------------------------------------------------------

typedef struct _lv_draw_rect_dsc_t {
    lv_coord_t radius;          // LV_RADIUS_CIRCLE for a pill or circle
    lv_blend_mode_t blend_mode;
    lv_color_t bg_color;
    lv_opa_t bg_opa;
    lv_grad_dsc_t bg_grad;      // with stops_count 2 and dir set, replaces bg_color
    const void *bg_img_src;     // not drawn
    const void *bg_img_symbol_font;
    lv_color_t bg_img_recolor;
    lv_opa_t bg_img_opa;
    lv_opa_t bg_img_recolor_opa;
    uint8_t bg_img_tiled;
    lv_color_t border_color;
    lv_coord_t border_width;
    lv_opa_t border_opa;
    uint8_t border_post : 1;    // drawn after the children (clip corner)
    lv_border_side_t border_side : 5;
    lv_color_t outline_color;
    lv_coord_t outline_width;
    lv_coord_t outline_pad;
    lv_opa_t outline_opa;
    lv_color_t shadow_color;
    lv_coord_t shadow_width;
    lv_coord_t shadow_ofs_x;
    lv_coord_t shadow_ofs_y;
    lv_coord_t shadow_spread;
    lv_opa_t shadow_opa;
} lv_draw_rect_dsc_t;

void lv_draw_rect_dsc_init(lv_draw_rect_dsc_t *dsc);
// Shadow, background, border and outline of coords, clipped to clip_area.
void lv_draw_rect(lv_draw_ctx_t *draw_ctx, const lv_draw_rect_dsc_t *dsc, const lv_area_t *coords);

// ---- Text ------------------------------------------------------------------

enum {
    LV_TEXT_FLAG_NONE = 0x00,
    LV_TEXT_FLAG_RECOLOR = 0x01,  // not supported: text drawn as it is
    LV_TEXT_FLAG_EXPAND = 0x02,   // no line wrapping
    LV_TEXT_FLAG_FIT = 0x04,
};
typedef uint8_t lv_text_flag_t;

#define LV_DRAW_LABEL_NO_TXT_SEL (0xFFFF)

typedef struct _lv_draw_label_dsc_t {
    const lv_font_t *font;
    uint32_t sel_start;
    uint32_t sel_end;
    lv_color_t color;
    lv_color_t sel_color;
    lv_color_t sel_bg_color;
    lv_coord_t line_space;
    lv_coord_t letter_space;
    lv_coord_t ofs_x;
    lv_coord_t ofs_y;
    lv_opa_t opa;
    lv_base_dir_t bidi_dir;
    lv_text_align_t align;
    lv_text_flag_t flag;
    lv_text_decor_t decor : 3;
    lv_blend_mode_t blend_mode : 3;
} lv_draw_label_dsc_t;

typedef struct {
    int32_t line_start;
    int32_t y;
    int32_t coord_y;
} lv_draw_label_hint_t;

void lv_draw_label_dsc_init(lv_draw_label_dsc_t *dsc);
// Draws txt (UTF-8) laid out in coords (wrapped at its width unless
// LV_TEXT_FLAG_EXPAND), clipped to coords and clip_area.
void lv_draw_label(lv_draw_ctx_t *draw_ctx, const lv_draw_label_dsc_t *dsc, const lv_area_t *coords,
                   const char *txt, lv_draw_label_hint_t *hint);
// One glyph with its pen at pos_p (top of the line).
void lv_draw_letter(lv_draw_ctx_t *draw_ctx, const lv_draw_label_dsc_t *dsc, const lv_point_t *pos_p,
                    uint32_t letter);

// ---- Lines and arcs --------------------------------------------------------

typedef struct _lv_draw_line_dsc_t {
    lv_color_t color;
    lv_coord_t width;
    lv_coord_t dash_width;
    lv_coord_t dash_gap;
    lv_opa_t opa;
    lv_blend_mode_t blend_mode : 2;
    uint8_t round_start : 1;
    uint8_t round_end : 1;
    uint8_t raw_end : 1;
} lv_draw_line_dsc_t;

void lv_draw_line_dsc_init(lv_draw_line_dsc_t *dsc);
// A line between the centres of pixels point1 and point2.
void lv_draw_line(lv_draw_ctx_t *draw_ctx, const lv_draw_line_dsc_t *dsc, const lv_point_t *point1,
                  const lv_point_t *point2);

typedef struct _lv_draw_arc_dsc_t {
    lv_color_t color;
    lv_coord_t width;
    uint16_t start_angle;
    uint16_t end_angle;
    const void *img_src;  // not drawn
    lv_opa_t opa;
    lv_blend_mode_t blend_mode : 2;
    uint8_t rounded : 1;
} lv_draw_arc_dsc_t;

void lv_draw_arc_dsc_init(lv_draw_arc_dsc_t *dsc);
// An arc of the given width inside radius around center, from start_angle to
// end_angle in degrees (0 at the right, growing clockwise).
void lv_draw_arc(lv_draw_ctx_t *draw_ctx, const lv_draw_arc_dsc_t *dsc, const lv_point_t *center, uint16_t radius,
                 uint16_t start_angle, uint16_t end_angle);
void lv_draw_arc_get_area(lv_coord_t x, lv_coord_t y, uint16_t radius, uint16_t start_angle, uint16_t end_angle,
                          lv_coord_t w, bool rounded, lv_area_t *area);

// ---- Images ----------------------------------------------------------------

#define LV_IMG_ZOOM_NONE 256

typedef struct _lv_draw_img_dsc_t {
    int16_t angle;          // 0.1 degrees, clockwise
    uint16_t zoom;          // 256: no zoom
    lv_point_t pivot;       // of zoom and rotation, from the image's top left
    lv_color_t recolor;
    lv_opa_t recolor_opa;   // how much recolor replaces the image's colour
    lv_opa_t opa;
    lv_blend_mode_t blend_mode : 4;
    int32_t frame_id;
    uint8_t antialias : 1;
} lv_draw_img_dsc_t;

void lv_draw_img_dsc_init(lv_draw_img_dsc_t *dsc);
// Draws src (through the image cache) with its top left at coords' top left.
void lv_draw_img(lv_draw_ctx_t *draw_ctx, const lv_draw_img_dsc_t *dsc, const lv_area_t *coords, const void *src);
// The area an image of w x h at (0, 0) covers after zoom and rotation.
void _lv_img_buf_get_transformed_area(lv_area_t *res, lv_coord_t w, lv_coord_t h, int16_t angle, uint16_t zoom,
                                      const lv_point_t *pivot);

// ---- Masks -----------------------------------------------------------------
// The only masks are the rounded corners of clip-corner objects, active
// while their children draw.

// True when a mask is active that affects area (NULL: any mask at all).
bool lv_draw_mask_is_any(const lv_area_t *a);
uint8_t lv_draw_mask_get_cnt(void);

// ---- Private: the refresh's use of the backend ------------------------------

// Begins or ends drawing into draw_ctx's buffer (creates the cairo surface).
void _lv_draw_ctx_begin(lv_draw_ctx_t *draw_ctx);
void _lv_draw_ctx_end(lv_draw_ctx_t *draw_ctx);
// A rounded-corner mask over area: pixels outside the rounded shape get
// back what they held when the mask was pushed.
void _lv_draw_mask_corner_push(lv_draw_ctx_t *draw_ctx, const lv_area_t *area, lv_coord_t radius, const void *owner);
void _lv_draw_mask_corner_pop(lv_draw_ctx_t *draw_ctx, const void *owner);
// Fills area (clipped) with colour at opa, no cairo involved.
void _lv_draw_fill(lv_draw_ctx_t *draw_ctx, const lv_area_t *area, lv_color_t color, lv_opa_t opa);
