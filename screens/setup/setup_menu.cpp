// The setup menu (screen kind 5).
#include "screens/setup/setup_menu.h"

#include <stdint.h>
#include <stdio.h>

#include "model/hooks.h"
#include "model/model.h"
#include "screens/processing/geq_insert_page.h"
#include "screens/screens.h"
#include "screens/setup/copy_logic.h"
#include "screens/setup/lock_page.h"
#include "screens/setup/network_page.h"
#include "screens/setup/scene_page.h"
#include "screens/setup/setup_menu_logic.h"
#include "screens/setup/setup_pages.h"
#include "screens/setup/system_page.h"
#include "ui/screen_manager.h"
#include "ui/ui_lang.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"

namespace {

// The GEQ INSERT page takes no height.
void geq_insert_page_entry(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    (void)h;
    geq_insert_page_build(parent, x, y, w);
}

}  // namespace

// The order must follow SetupMenuRow, since setup_menu_items reports places in this table as row
// numbers. A title has to equal the name in the model's list byte for byte, or the item is not
// listed.
const SetupMenuEntry setup_menu_table[SETUP_MENU_ROWS] = {
    {"SYSTEM", "", system_page_build},
    {"SCENE", "", scene_page_build},
    {"COPY", "", copy_page_build},
    {"MUTE GROUP", "MUTE GROUP", mute_group_page_build},
    {"PHANTOM GROUP", "PHANTOM GROUP", phantom_group_page_build},
    {"LAMP", "", lamp_page_build},
    {"GEQ INSERT", "GEQ INSERT", geq_insert_page_entry},
    {"SIGNAL", "SIGNAL", signal_page_build},
    {"SOLO MODE", "SOLO MODE", solo_mode_page_build},
};

namespace {

// Kept across visits: which item is selected and what the next entry owes.
struct MenuState {
    // An index into rows, not a table row: the model's list decides which page an item stands for.
    int selected;      // item index
    bool return_flag;  // the menu was left for another screen
    bool system_flag;  // SYSTEM was clicked
    int count;
    // rows[i] is the table row shown by item i, valid for i below count.
    int rows[SETUP_MENU_ROWS];
};
// The first visit comes from another screen too, so it asks for the device.
MenuState menu = {0, true, false, 0, {0}};

void menu_items_refresh(void)
{
    const char *titles[SETUP_MENU_ROWS];
    for (int r = 0; r < SETUP_MENU_ROWS; r++) titles[r] = setup_menu_table[r].title;
    const ModelDescriptor *m = model_desc;
    // The lamp row needs a lamp switch on the model, even when its list names LAMP.
    menu.count = setup_menu_items(setup_menu_list(m->setup_items), titles, SETUP_MENU_ROWS, SETUP_ROW_LAMP,
                                  m->lamp_switch_id != 0, menu.rows, SETUP_MENU_ROWS);
    // A selection that a shorter list no longer reaches falls back to item 0.
    menu.selected = setup_menu_index_clamp(menu.selected, menu.count);
}

// The screen that replaces the menu is already the current kind here.
void menu_deleted_cb(lv_event_t *e)
{
    (void)e;
    // Clicking an item shows the same screen kind again, so the flag is left alone and the rebuild
    // is not taken for a return from elsewhere.
    if (screen_get_kind() != SCREEN_SYSTEM) menu.return_flag = true;
}

void item_tile_build(lv_obj_t *parent, int i, bool selected)
{
    // Tiles are 64 px high with a 4 px gap: item 2 sits at 76 + 136 = 212.
    lv_obj_t *tile = ui_make_box(parent, 12, (lv_coord_t)(76 + 68 * i), 204, 64);
    lv_obj_add_flag(tile, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_style_radius(tile, 8, 0);
    if (selected) {
        lv_obj_set_style_bg_color(tile, ui_c565(0x09C9), 0);
        lv_obj_set_style_bg_opa(tile, LV_OPA_COVER, 0);
        // Same colour as at rest, so the selected tile does not change under a press.
        lv_obj_set_style_bg_color(tile, ui_c565(0x09C9), LV_STATE_PRESSED);
        lv_obj_t *bar = ui_make_box(tile, 0, 16, 4, 32);
        lv_obj_set_style_radius(bar, 2, 0);
        lv_obj_set_style_bg_color(bar, ui_c565(UI_RGB_ACCENT), 0);
        lv_obj_set_style_bg_opa(bar, LV_OPA_COVER, 0);
    } else {
        lv_obj_set_style_bg_opa(tile, LV_OPA_TRANSP, 0);
        lv_obj_set_style_bg_color(tile, ui_c565(0x31C8), LV_STATE_PRESSED);
        lv_obj_set_style_bg_opa(tile, LV_OPA_COVER, LV_STATE_PRESSED);
    }
    lv_obj_t *caption = ui_make_label(tile, 20, 18, 180, setup_menu_table[menu.rows[i]].title, 4,
                                      selected ? 0x03B1E7 : 0xF5F7F9, UI_ALIGN_LEFT);
    // A press on the text has to land on the tile, which holds the click handler.
    lv_obj_clear_flag(caption, LV_OBJ_FLAG_CLICKABLE);
    // The index itself travels in the user-data pointer, so there is nothing to allocate or free.
    lv_obj_add_event_cb(tile, setup_menu_item_cb, LV_EVENT_CLICKED, (void *)(intptr_t)i);
}

}  // namespace

bool setup_menu_build(lv_obj_t *parent, int row)
{
    (void)row;
    // The device is queried on coming back to item 0 from another screen, or after a click on item
    // 0. The flags are read here and cleared right after, so a later rebuild does not query again.
    if ((menu.return_flag && menu.selected == 0) || menu.system_flag) system_device_query_send();
    menu.return_flag = false;
    menu.system_flag = false;
    lv_obj_add_event_cb(parent, menu_deleted_cb, LV_EVENT_DELETE, nullptr);
    system_reply_handlers_register();

    menu_items_refresh();
    lv_disp_t *disp = lv_disp_get_default();
    lv_coord_t hor = lv_disp_get_hor_res(disp), ver = lv_disp_get_ver_res(disp);

    lv_obj_t *back = ui_make_box(parent, 4, 56, (lv_coord_t)(hor - 8), (lv_coord_t)(ver - 60));
    ui_set_bg_color_opaque(back, 0x212429);
    lv_obj_t *column = ui_make_box(parent, 4, 60, 220, (lv_coord_t)(ver - 68));
    ui_set_bg_color_raw(column, 0x1E2126);
    for (int i = 0; i < menu.count; i++) item_tile_build(parent, i, i == menu.selected);

    // With no item listed, rows holds nothing valid to index, and only the empty frame is shown.
    if (menu.count == 0) return true;
    const SetupMenuEntry &entry = setup_menu_table[menu.rows[menu.selected]];
    // Both layouts end 8 px above the bottom, as 132 + (ver - 140) and 60 + (ver - 68) are both
    // ver - 8; a second title costs the page 72 px of height.
    if (entry.second_title[0]) {
        ui_make_label(parent, 260, 84, (lv_coord_t)(hor - 300), entry.second_title, 9, 0xF5F7F9, UI_ALIGN_LEFT);
        if (entry.build) entry.build(parent, 228, 132, (lv_coord_t)(hor - 236), (lv_coord_t)(ver - 140));
    } else if (entry.build) {
        entry.build(parent, 228, 60, (lv_coord_t)(hor - 236), (lv_coord_t)(ver - 68));
    } else {
        // A page whose builder is not there yet keeps its title over an empty area.
        ui_make_label(parent, 260, 84, (lv_coord_t)(hor - 300), entry.title, 9, 0xF5F7F9, UI_ALIGN_LEFT);
    }
    return true;
}

void setup_menu_item_cb(lv_event_t *e)
{
    int i = (int)(intptr_t)lv_event_get_user_data(e);
    // A click on the selected item does nothing unless a sub-page is open; then the sub-page is
    // forgotten and the item's own page is built again.
    if (i == menu.selected && system_open_subpage() < 0) return;
    menu.selected = i;
    system_subpage_forget();
    if (i == 0) menu.system_flag = true;
    screen_show(SCREEN_SYSTEM, -1);
}

int setup_menu_selected_row(void)
{
    // Lists the items itself when no build has done so, so -1 is left for a model whose list
    // matches no title in the table.
    if (menu.count == 0) menu_items_refresh();
    return menu.count ? menu.rows[menu.selected] : -1;
}

void setup_menu_select_row(int row)
{
    // This only moves the selection and redraws nothing. A row the menu does not list leaves the
    // selection as it was.
    if (menu.count == 0) menu_items_refresh();
    for (int i = 0; i < menu.count; i++)
        if (menu.rows[i] == row) menu.selected = i;
}

lv_obj_t *setup_not_available(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, const char *title,
                              lv_coord_t dy)
{
    char text[96];
    snprintf(text, sizeof text, "%s: not available on this model", title);
    return ui_make_label(parent, x, (lv_coord_t)(y + dy), w, text, 6, 0x838183, UI_ALIGN_CENTER);
}

void setup_menu_reset_for_tests(void)
{
    // return_flag starts true as at start-up, so the next build queries the device again.
    menu = MenuState{0, true, false, 0, {0}};
}

void setup_pages_install(void)
{
    screen_builder_set(SCREEN_SYSTEM, setup_menu_build);
    hooks.copy_channel_count = copy_channel_count;
    hooks.lock_state_apply = lock_state_apply;
    hooks.lock_is_active = lock_is_active;
    hooks.device_name_changed = version_name_changed;
    hooks.factory_reset_dialog_close = factory_reset_dialog_close;
}
