// Draw descriptors filled from an object's styles, and the extra draw size
// its styles need.
#include "toolkit/lv_obj.h"
#include "toolkit/lv_draw.h"

// Scales one opacity by another: 200 with 128 gives 25600 >> 8 = 100. The shift divides by 256,
// not 255, so 255 with 255 gives 254. Callers therefore skip it when the second opacity is at
// least LV_OPA_MAX.
static inline lv_opa_t opa_mul(lv_opa_t a, lv_opa_t b) { return (lv_opa_t)(((uint32_t)a * b) >> 8); }

// The opacities in d are input as well as output. A group the caller has set to LV_OPA_TRANSP is
// skipped and its style values are not read; any other value asks for the group to be filled. The
// caller must therefore initialise d first.
void lv_obj_init_draw_rect_dsc(lv_obj_t *obj, uint32_t part, lv_draw_rect_dsc_t *d)
{
    lv_opa_t opa = lv_obj_get_style_opa_recursive(obj, part);
    // An object this faint draws nothing. Clearing the opacities is enough to say so, and the
    // other fields keep what the caller put there.
    if (opa <= LV_OPA_MIN) {
        d->bg_opa = d->border_opa = d->outline_opa = d->shadow_opa = d->bg_img_opa = LV_OPA_TRANSP;
        return;
    }
    d->radius = lv_obj_get_style_radius(obj, part);
    d->blend_mode = lv_obj_get_style_blend_mode(obj, part);

    if (d->bg_opa != LV_OPA_TRANSP) {
        d->bg_opa = lv_obj_get_style_bg_opa(obj, part);
        if (d->bg_opa > LV_OPA_MIN) {
            d->bg_color = lv_obj_get_style_bg_color(obj, part);
            const lv_grad_dsc_t *grad = lv_obj_get_style_bg_grad(obj, part);
            // A gradient descriptor with a direction wins over the separate gradient properties.
            // Without one, a two-stop gradient is built from the main and gradient colours, and
            // its direction may still be none.
            if (grad && grad->dir != LV_GRAD_DIR_NONE) {
                d->bg_grad = *grad;
            } else {
                d->bg_grad.dir = lv_obj_get_style_bg_grad_dir(obj, part);
                d->bg_grad.stops_count = 2;
                d->bg_grad.stops[0].color = d->bg_color;
                // The stop is a byte, so it is clamped before the cast: 300 becomes 255 instead of
                // wrapping to 44.
                d->bg_grad.stops[0].frac = (uint8_t)LV_CLAMP(0, lv_obj_get_style_bg_main_stop(obj, part), 255);
                d->bg_grad.stops[1].color = lv_obj_get_style_bg_grad_color(obj, part);
                d->bg_grad.stops[1].frac = (uint8_t)LV_CLAMP(0, lv_obj_get_style_bg_grad_stop(obj, part), 255);
            }
            // Set after both branches, so the style's dither mode replaces the one copied with
            // *grad.
            d->bg_grad.dither = lv_obj_get_style_bg_dither_mode(obj, part);
        }
    }
    if (d->border_opa != LV_OPA_TRANSP) {
        d->border_width = lv_obj_get_style_border_width(obj, part);
        // With zero width the opacity keeps the caller's value, so a reader of d must check the
        // width too.
        if (d->border_width) {
            d->border_opa = lv_obj_get_style_border_opa(obj, part);
            if (d->border_opa > LV_OPA_MIN) {
                d->border_side = lv_obj_get_style_border_side(obj, part);
                d->border_color = lv_obj_get_style_border_color(obj, part);
            }
        }
    }
    if (d->outline_opa != LV_OPA_TRANSP) {
        d->outline_width = lv_obj_get_style_outline_width(obj, part);
        if (d->outline_width) {
            d->outline_opa = lv_obj_get_style_outline_opa(obj, part);
            if (d->outline_opa > LV_OPA_MIN) {
                d->outline_pad = lv_obj_get_style_outline_pad(obj, part);
                d->outline_color = lv_obj_get_style_outline_color(obj, part);
            }
        }
    }
    if (d->shadow_opa != LV_OPA_TRANSP) {
        d->shadow_width = lv_obj_get_style_shadow_width(obj, part);
        d->shadow_spread = lv_obj_get_style_shadow_spread(obj, part);
        // Either value is enough, as a shadow with spread but no blur still shows.
        if (d->shadow_width || d->shadow_spread) {
            d->shadow_opa = lv_obj_get_style_shadow_opa(obj, part);
            if (d->shadow_opa > LV_OPA_MIN) {
                d->shadow_ofs_x = lv_obj_get_style_shadow_ofs_x(obj, part);
                d->shadow_ofs_y = lv_obj_get_style_shadow_ofs_y(obj, part);
                d->shadow_color = lv_obj_get_style_shadow_color(obj, part);
            }
        }
    }
    // Runs last because the opacities above are overwritten from the styles. Skipped groups stay
    // at 0, since 0 times anything is 0.
    if (opa < LV_OPA_MAX) {
        d->bg_opa = opa_mul(d->bg_opa, opa);
        d->border_opa = opa_mul(d->border_opa, opa);
        d->shadow_opa = opa_mul(d->shadow_opa, opa);
        d->outline_opa = opa_mul(d->outline_opa, opa);
    }
}

// Fills d only while the text can be seen. After an early return just d->opa is up to date, so
// callers must check it before using the other fields.
void lv_obj_init_draw_label_dsc(lv_obj_t *obj, uint32_t part, lv_draw_label_dsc_t *d)
{
    d->opa = lv_obj_get_style_text_opa(obj, part);
    if (d->opa <= LV_OPA_MIN) return;
    lv_opa_t opa = lv_obj_get_style_opa_recursive(obj, part);
    if (opa < LV_OPA_MAX) d->opa = opa_mul(d->opa, opa);
    // Checked again because two opacities that each pass can multiply to almost nothing.
    if (d->opa <= LV_OPA_MIN) return;
    d->color = lv_obj_get_style_text_color(obj, part);
    d->letter_space = lv_obj_get_style_text_letter_space(obj, part);
    d->line_space = lv_obj_get_style_text_line_space(obj, part);
    d->decor = lv_obj_get_style_text_decor(obj, part);
    d->blend_mode = lv_obj_get_style_blend_mode(obj, part);
    d->font = lv_obj_get_style_text_font(obj, part);
    d->align = lv_obj_get_style_text_align(obj, part);
}

// Follows the same opacity steps as the label version, then adds a neutral transform: no rotation,
// no zoom.
void lv_obj_init_draw_img_dsc(lv_obj_t *obj, uint32_t part, lv_draw_img_dsc_t *d)
{
    d->opa = lv_obj_get_style_img_opa(obj, part);
    if (d->opa <= LV_OPA_MIN) return;
    lv_opa_t opa = lv_obj_get_style_opa_recursive(obj, part);
    if (opa < LV_OPA_MAX) d->opa = opa_mul(d->opa, opa);
    if (d->opa <= LV_OPA_MIN) return;
    d->angle = 0;
    d->zoom = LV_IMG_ZOOM_NONE;
    // The pivot is the middle of the object's own area, relative to its top left corner: 101 x 50
    // gives 50, 25.
    d->pivot.x = (lv_coord_t)(lv_area_get_width(&obj->coords) / 2);
    d->pivot.y = (lv_coord_t)(lv_area_get_height(&obj->coords) / 2);
    d->recolor_opa = lv_obj_get_style_img_recolor_opa(obj, part);
    d->recolor = lv_obj_get_style_img_recolor(obj, part);
    d->blend_mode = lv_obj_get_style_blend_mode(obj, part);
}

void lv_obj_init_draw_line_dsc(lv_obj_t *obj, uint32_t part, lv_draw_line_dsc_t *d)
{
    d->width = lv_obj_get_style_line_width(obj, part);
    // Returns before d->opa is written, so with zero width the opacity is still the caller's and
    // the width is what tells that nothing is drawn.
    if (d->width == 0) return;
    d->opa = lv_obj_get_style_line_opa(obj, part);
    lv_opa_t opa = lv_obj_get_style_opa_recursive(obj, part);
    if (opa < LV_OPA_MAX) d->opa = opa_mul(d->opa, opa);
    if (d->opa <= LV_OPA_MIN) return;
    d->color = lv_obj_get_style_line_color(obj, part);
    d->dash_width = lv_obj_get_style_line_dash_width(obj, part);
    d->dash_gap = lv_obj_get_style_line_dash_gap(obj, part);
    d->round_start = lv_obj_get_style_line_rounded(obj, part);
    // One style value rounds both ends.
    d->round_end = d->round_start;
    d->blend_mode = lv_obj_get_style_blend_mode(obj, part);
}

void lv_obj_init_draw_arc_dsc(lv_obj_t *obj, uint32_t part, lv_draw_arc_dsc_t *d)
{
    d->width = lv_obj_get_style_arc_width(obj, part);
    // As for lines, a zero width leaves d->opa untouched.
    if (d->width == 0) return;
    d->opa = lv_obj_get_style_arc_opa(obj, part);
    lv_opa_t opa = lv_obj_get_style_opa_recursive(obj, part);
    if (opa < LV_OPA_MAX) d->opa = opa_mul(d->opa, opa);
    if (d->opa <= LV_OPA_MIN) return;
    d->color = lv_obj_get_style_arc_color(obj, part);
    d->img_src = lv_obj_get_style_arc_img_src(obj, part);
    d->rounded = lv_obj_get_style_arc_rounded(obj, part);
    d->blend_mode = lv_obj_get_style_blend_mode(obj, part);
}

// Returns how far the part's shadow and outline reach beyond the object, as one distance for the
// four sides. The larger reach wins instead of the sum, because both are measured from the same
// shape.
lv_coord_t lv_obj_calculate_ext_draw_size(lv_obj_t *obj, uint32_t part)
{
    lv_coord_t s = 0;
    lv_coord_t sw = lv_obj_get_style_shadow_width(obj, part);
    if (sw) {
        lv_opa_t sh_opa = lv_obj_get_style_shadow_opa(obj, part);
        if (sh_opa > LV_OPA_MIN) {
            // The blur reaches half its width beyond the shape.
            lv_coord_t e = (lv_coord_t)(sw / 2 + 1 + lv_obj_get_style_shadow_spread(obj, part));
            lv_coord_t ox = LV_ABS(lv_obj_get_style_shadow_ofs_x(obj, part));
            lv_coord_t oy = LV_ABS(lv_obj_get_style_shadow_ofs_y(obj, part));
            // One distance has to cover both axes, so the larger offset counts, whatever its sign.
            // Width 20, spread 2 and offsets 3 and -5 give 10 + 1 + 2 + 5 = 18.
            e = (lv_coord_t)(e + LV_MAX(ox, oy));
            s = LV_MAX(s, e);
        }
    }
    lv_coord_t ow = lv_obj_get_style_outline_width(obj, part);
    if (ow && lv_obj_get_style_outline_opa(obj, part) > LV_OPA_MIN) {
        lv_coord_t e = (lv_coord_t)(ow + lv_obj_get_style_outline_pad(obj, part));
        s = LV_MAX(s, e);
    }
    return s;
}
