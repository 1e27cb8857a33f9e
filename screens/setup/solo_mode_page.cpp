// The SOLO MODE page: MIX SOLO (several solos at once) or LAST SOLO (a new
// solo clears the previous one), on parameter 8200.
#include "model/param.h"
#include "screens/setup/setup_pages.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"

namespace {

// Two tiles act as a switch for PARAM_SOLO_MODE, and their highlight follows the parameter. A tap
// writes the parameter and restyles at once, while a change reported through the subscription
// reaches the same solo_tiles_style. The widget pointers sit in solo_tiles, filled by the page
// builder and cleared by the tiles' delete events, so a change that arrives after the page is gone
// finds null and touches no widget.
struct SoloTile {
    lv_obj_t *tile, *caption;
};
SoloTile solo_tiles[2];  // 0 MIX SOLO, 1 LAST SOLO

void solo_tiles_style(uint16_t value)
{
    for (int i = 0; i < 2; i++) {
        if (!solo_tiles[i].tile) continue;
        // Value 1 selects tile 0 and any other value selects tile 1: for value 0 and i = 1 both
        // comparisons are false, so they are equal.
        bool selected = (value == 1) == (i == 0);
        lv_obj_set_style_bg_color(solo_tiles[i].tile, ui_c565(selected ? 0x09C9 : 0x1904), 0);
        lv_obj_set_style_border_width(solo_tiles[i].tile, selected ? 2 : 0, 0);
        lv_obj_set_style_border_color(solo_tiles[i].tile, ui_c565(UI_RGB_ACCENT), 0);
        lv_obj_set_style_border_opa(solo_tiles[i].tile, LV_OPA_COVER, 0);
        lv_obj_set_style_text_color(solo_tiles[i].caption, ui_c565(selected ? UI_RGB_ACCENT : 0xF7BF), 0);
    }
}

void solo_mode_changed_cb(uint16_t id, uint16_t value, void *ctx)
{
    (void)id, (void)ctx;
    solo_tiles_style(value);
}

void solo_tile_cb(lv_event_t *e)
{
    // The stored value is the inverse of the tile index: tile 0 carries null user data and gives
    // 1, tile 1 gives 0.
    uint16_t v = lv_event_get_user_data(e) ? 0 : 1;
    param_set(PARAM_SOLO_MODE, v);
    solo_tiles_style(v);
}

void solo_tile_deleted_cb(lv_event_t *e)
{
    int i = (int)(intptr_t)lv_event_get_user_data(e);
    solo_tiles[i] = SoloTile{nullptr, nullptr};
}

}  // namespace

void solo_mode_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    (void)h;
    static const char *const captions[2] = {"MIX SOLO", "LAST SOLO"};
    static const char *const texts[2] = {"Several solos at the same time", "A new solo clears the previous one"};
    // 84 is two 32 px margins plus the 20 px gap: w = 884 gives 400 px tiles at x + 32 and x +
    // 452.
    lv_coord_t tw = (lv_coord_t)((w - 84) / 2);
    for (int i = 0; i < 2; i++) {
        lv_obj_t *tile = ui_make_panel(parent, (lv_coord_t)(x + 32 + i * (tw + 20)), (lv_coord_t)(y + 8), tw, 128);
        lv_obj_add_flag(tile, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_set_style_bg_color(tile, ui_c565(0x31C8), LV_STATE_PRESSED);
        lv_obj_t *circle = ui_make_box(tile, 24, 32, 64, 64);
        lv_obj_set_style_radius(circle, LV_RADIUS_CIRCLE, 0);
        lv_obj_set_style_bg_color(circle, ui_c565(0x09C9), 0);
        lv_obj_set_style_bg_opa(circle, LV_OPA_COVER, 0);
        static const lv_coord_t mix_x[3] = {9, 23, 37};
        // Three 18 px rings 14 px apart overlap for MIX SOLO; LAST SOLO gets one ring, centred at
        // 23 in the 64 px circle.
        for (int r = 0; r < (i == 0 ? 3 : 1); r++) {
            lv_obj_t *ring = ui_make_box(circle, i == 0 ? mix_x[r] : 23, 23, 18, 18);
            lv_obj_set_style_radius(ring, LV_RADIUS_CIRCLE, 0);
            lv_obj_set_style_bg_opa(ring, LV_OPA_TRANSP, 0);
            lv_obj_set_style_border_width(ring, 3, 0);
            lv_obj_set_style_border_color(ring, ui_c565(UI_RGB_ACCENT), 0);
            lv_obj_set_style_border_opa(ring, LV_OPA_COVER, 0);
        }
        lv_obj_t *caption = ui_make_label(tile, 108, 30, 0, captions[i], 6, 0xF5F7F9, UI_ALIGN_LEFT);
        lv_obj_t *text = ui_make_label(tile, 108, 68, (lv_coord_t)(tw - 124), texts[i], 3, 0xB3B9C0, UI_ALIGN_LEFT);
        lv_label_set_long_mode(text, LV_LABEL_LONG_WRAP);
        solo_tiles[i] = SoloTile{tile, caption};
        lv_obj_add_event_cb(tile, solo_tile_cb, LV_EVENT_CLICKED, (void *)(intptr_t)i);
        lv_obj_add_event_cb(tile, solo_tile_deleted_cb, LV_EVENT_DELETE, (void *)(intptr_t)i);
    }
    param_subscribe(PARAM_SOLO_MODE, solo_mode_changed_cb, nullptr);
    uint16_t id = PARAM_SOLO_MODE;
    param_request(&id, 1);
    // Paints from the value held now, so a tile is highlighted before any change is reported.
    solo_tiles_style(param_get(PARAM_SOLO_MODE));
}
