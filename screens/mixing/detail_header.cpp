// Header page buttons with mini level bars, the SELECT pair look, section
// titles, and the DELETE that frees event user data.
#include "screens/mixing/detail_header.h"

#include "model/model.h"
#include "screens/mixing/input_layout_logic.h"
#include "ui/ui_look.h"

namespace {

// Draws the small parts that the detail screens share. A page selector button gets one level bar
// per parameter id, and each bar has a heap record that serves both as the listener's context and
// as the user data of the bar's delete event. That event ends the subscription and frees the
// record, so the bar object's life decides the record's. The listener sizes the bar and places or
// hides its dot on each change. The other builders keep no state and turn design units into
// labels, rules and boxes.
lv_obj_t *box565(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, uint16_t c565)
{
    lv_obj_t *b = ui_make_box(parent, x, y, w, h);
    lv_obj_set_style_bg_color(b, ui_c565(c565), 0);
    lv_obj_set_style_bg_opa(b, LV_OPA_COVER, 0);
    return b;
}

lv_obj_t *box_rgb(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, ColorRgb c)
{
    lv_obj_t *b = ui_make_box(parent, x, y, w, h);
    ui_set_bg_color_opaque(b, c);
    return b;
}

void level_bar_deleted_cb(lv_event_t *e)
{
    HeaderLevelBar *b = (HeaderLevelBar *)lv_event_get_user_data(e);
    // Must come before the free, or a later parameter change would call the listener with a freed
    // record.
    param_unsubscribe(b->sub);
    lv_mem_free(b);
}

}  // namespace

UiButton header_page_selector_create(lv_obj_t *parent, int32_t x, int32_t width, const char *caption,
                                     const uint16_t *ids, int count, bool highlighted, lv_event_cb_t click,
                                     intptr_t user_data)
{
    UiButton btn = ui_make_button(parent, design_x(x), design_y(4), design_x(width), design_y(60), "", 2);
    if (highlighted) style_title_bar(btn.obj);
    ui_make_boxed_label(parent, design_x(x), design_y(5), design_x(width), caption, 2, 0xFFFFFF, 2);
    bool variant = model_desc->model_variant != 0;
    for (int k = 0; k < count; k++) {
        lv_coord_t bx = design_x(header_bar_x(x, width, k, count));
        // The allocator returns raw memory, so the record is value-initialised next. The delete
        // handler passes sub on even for a bar that never subscribed, so it needs a defined value.
        HeaderLevelBar *r = (HeaderLevelBar *)lv_mem_alloc(sizeof(HeaderLevelBar));
        *r = HeaderLevelBar{};
        // Track, dot and bar are children of parent, not of the button. Only the bar's deletion
        // ends the subscription, yet the listener touches all three, so they have to be deleted
        // together.
        r->track = box_rgb(parent, bx, design_y(29), 4, design_y(27), 0x396539);
        if (variant) {
            r->dot = box_rgb(parent, (lv_coord_t)(bx - 1), design_y(30), 6, 7, 0x00F200);
            lv_obj_set_style_radius(r->dot, LV_RADIUS_CIRCLE, 0);
        } else {
            r->dot = box_rgb(parent, bx, design_y(56), 4, 6, 0x00F200);
        }
        r->bar = box_rgb(parent, bx, design_y(32), 4, design_y(27), 0x00F200);
        if (variant) {
            lv_obj_set_style_radius(r->bar, 2, 0);
            lv_obj_set_style_radius(r->track, 2, 0);
            // The bar was created after the dot and would cover it. This variant shows the dot at
            // every level, so it is raised to the top.
            lv_obj_move_foreground(r->dot);
        }
        lv_obj_add_event_cb(r->bar, level_bar_deleted_cb, LV_EVENT_DELETE, r);
        // A null ids array counts as an id of 0 for each bar.
        uint16_t id = ids ? ids[k] : 0;
        if (id) {
            r->sub = param_subscribe(id, header_level_bar_cb, r);
            // The boxes were made with starting sizes only; this first call brings them to the
            // present value.
            header_level_bar_cb(id, param_get(id), r);
        } else {
            header_level_bar_cb(0, 1200, r);
        }
    }
    if (click) lv_obj_add_event_cb(btn.obj, click, LV_EVENT_CLICKED, (void *)user_data);
    return btn;
}

void header_level_bar_cb(uint16_t, uint16_t value, void *ctx)
{
    HeaderLevelBar *b = (HeaderLevelBar *)ctx;
    lv_obj_clear_flag(b->track, LV_OBJ_FLAG_HIDDEN);
    // Keeps the low 14 bits: 0x84B0 becomes 0x04B0, which is 1200.
    int32_t level = value & 0x3FFF;
    if (level > 1300) level = 1300;
    // Receives the unmasked value, unlike the dot logic below, which uses the masked and capped
    // level.
    int32_t h = header_bar_height(value, design_y(27));
    if (h >= 1) {
        lv_obj_clear_flag(b->bar, LV_OBJ_FLAG_HIDDEN);
        lv_obj_set_height(b->bar, (lv_coord_t)h);
        // Moving the top up by the height keeps the bottom edge at design_y(59), so the bar grows
        // upward.
        lv_obj_set_y(b->bar, (lv_coord_t)(design_y(59) - h));
        lv_obj_add_flag(b->dot, LV_OBJ_FLAG_HIDDEN);
    } else {
        lv_obj_add_flag(b->bar, LV_OBJ_FLAG_HIDDEN);
        // The dot marks a level of exactly 0. A level above 0 that yields no whole pixel shows
        // neither bar nor dot.
        if (level == 0)
            lv_obj_clear_flag(b->dot, LV_OBJ_FLAG_HIDDEN);
        else
            lv_obj_add_flag(b->dot, LV_OBJ_FLAG_HIDDEN);
    }
    if (model_desc->model_variant) {
        lv_obj_clear_flag(b->dot, LV_OBJ_FLAG_HIDDEN);
        // Overrides the hiding above and lets the dot ride with the level: design_y(56) at 0,
        // higher by half of design_y(26) at 650 and by all of it at 1300. The cap on level keeps
        // it from going further.
        lv_obj_set_y(b->dot, (lv_coord_t)(design_y(56) - level * design_y(26) / 1300));
    }
}

void select_pair_style(UiButton first, UiButton second, int which)
{
    lv_obj_t *parent = lv_obj_get_parent(first.obj);
    // LVGL works out positions lazily; without this the coordinates read next could be stale.
    lv_obj_update_layout(first.obj);
    lv_coord_t x1 = lv_obj_get_x(first.obj), y1 = lv_obj_get_y(first.obj);
    // Takes second as the right and lower button, under the same parent as first, because the
    // coordinates are relative to the parent.
    lv_coord_t x2 = (lv_coord_t)(lv_obj_get_x(second.obj) + lv_obj_get_width(second.obj));
    lv_coord_t y2 = (lv_coord_t)(lv_obj_get_y(second.obj) + lv_obj_get_height(second.obj));
    lv_coord_t mx = design_x(4), my = design_y(4);
    lv_obj_t *back = box565(parent, (lv_coord_t)(x1 - mx), (lv_coord_t)(y1 - my), (lv_coord_t)(x2 - x1 + 2 * mx),
                            (lv_coord_t)(y2 - y1 + 2 * my), 0x1904);
    lv_obj_set_style_radius(back, 12, 0);
    // Just below the first button, so the pair draws over it.
    lv_obj_move_to_index(back, (int32_t)lv_obj_get_index(first.obj));
    UiButton pair[2] = {first, second};
    for (int i = 0; i < 2; i++) {
        // A which other than 0 or 1 leaves both buttons unlit.
        bool chosen = i == which;
        ui_set_bg_color_raw(pair[i].obj, chosen ? 0x0B3A4D : 0x1E2126);
        lv_obj_set_style_radius(pair[i].obj, 9, 0);
        lv_obj_set_style_border_width(pair[i].obj, 0, 0);
        if (pair[i].label) lv_obj_set_style_text_color(pair[i].label, ui_c565(chosen ? 0x059C : 0xB5D8), 0);
    }
}

void section_caption_create(lv_obj_t *parent, int32_t y, const char *caption)
{
    ui_make_label(parent, design_x(263), design_y(y), design_x(600), caption, 2, 0xB3B9C0, UI_ALIGN_LEFT);
}

void section_header_create(lv_obj_t *parent, int32_t y, const char *caption, int32_t rule_x)
{
    // The caption has the room from 263 to rule_x and the rule runs on to 1234, so rule_x must lie
    // between the two.
    ui_make_label(parent, design_x(263), design_y(y), design_x(rule_x - 263), caption, 2, 0xB3B9C0, UI_ALIGN_LEFT);
    box565(parent, design_x(rule_x), design_y(y + 9), design_x(1234 - rule_x), 1, 0x2986);
}

void processing_header_create(lv_obj_t *parent)
{
    ui_make_label(parent, design_x(263), design_y(266), design_x(120), "PROCESSING", 2, 0xB3B9C0, UI_ALIGN_LEFT);
    // Rule and arrow match section_title_create with x1 = 385, x2 = 1234 and y = 266: the rule is
    // 1234 - 385 - 12 = 837 long and the arrow box starts at 1234 - 20 = 1214.
    box565(parent, design_x(385), design_y(275), design_x(837), 2, 0x059C);
    ui_make_label(parent, design_x(1214), design_y(265), design_x(20), ">", 3, 0x03B1E7, UI_ALIGN_RIGHT);
}

void section_title_create(lv_obj_t *parent, int32_t x0, int32_t y, int32_t x1, int32_t x2, const char *caption,
                          bool arrow)
{
    ui_make_label(parent, design_x(x0), design_y(y), design_x(x1 - x0), caption, 2, 0xB3B9C0, UI_ALIGN_LEFT);
    if (!arrow) {
        box565(parent, design_x(x1), design_y(y + 9), design_x(x2 - x1), 1, 0x2986);
        return;
    }
    // The rule stops 12 units short of x2, where the right-aligned arrow ends.
    box565(parent, design_x(x1), design_y(y + 9), design_x(x2 - x1 - 12), 2, 0x059C);
    ui_make_label(parent, design_x(x2 - 20), design_y(y - 1), design_x(20), ">", 3, 0x03B1E7, UI_ALIGN_RIGHT);
}

// The user data must come from lv_mem_alloc and be registered with this handler only once, or it
// would be freed twice.
void input_view_user_data_free_cb(lv_event_t *e) { lv_mem_free(lv_event_get_user_data(e)); }
