// The SYSTEM page: the tile grid, the sub-page header, opening and closing
// sub-pages, and the text-reply handlers of every setup page.
#include "screens/setup/system_page.h"

#include <string.h>

#include "link/frame.h"
#include "link/reply.h"
#include "link/session.h"
#include "link/text.h"
#include "screens/setup/lock_page.h"
#include "screens/setup/network_page.h"
#include "screens/setup/routing_pages.h"
#include "screens/setup/setup_menu.h"
#include "ui/screen_manager.h"
#include "ui/screen_logic.h"
#include "ui/ui_lang.h"
#include "ui/ui_look.h"
#include "ui/ui_popup.h"
#include "ui/ui_widgets.h"

// Runs the SYSTEM item as one screen with two faces: the tile grid, or the sub-page whose slot is
// in open_subpage. A tile tap stores the slot and shows the screen again, and system_page_build
// picks the face through the builder column of this table. The columns and tile_symbols are
// indexed by SystemSlot, so a new slot needs an entry at the same position in all of them. Text
// replies enter through two registered handlers, which pass them to the parsers and to the network
// or password code, and redraw the VERSION sub-page if it is open.
const SystemSubpageTable system_subpages = {
    {"NETWORK", "RESET", "LOCK", "RECORD", "PHONES", "LANGUAGE", "VERSION", "INPUT", "OUTPUT"},
    {"LAN and Wi-Fi", "Restore factory settings", "Password and screen lock", "Channels to the recorder",
     "Headphone source", "Português / English", "Model and firmware", "Input channel mapping",
     "Output channel mapping"},
    {network_page_build, nullptr, lock_page_build, record_routing_page_build, phones_page_build, language_page_build,
     version_page_build, input_mapping_page_build, output_mapping_page_build},
};

namespace {

// The null at the RECORD slot makes tile_build draw a filled dot instead of a font symbol.
const char *const tile_symbols[SYSTEM_SLOTS] = {
    LV_SYMBOL_WIFI, LV_SYMBOL_REFRESH, LV_SYMBOL_EYE_CLOSE, nullptr,         LV_SYMBOL_VOLUME_MAX,
    LV_SYMBOL_EDIT, LV_SYMBOL_SETTINGS, LV_SYMBOL_DOWNLOAD, LV_SYMBOL_UPLOAD,
};

// -1 stands for the tile grid. The slot is kept outside the widgets because a redraw rebuilds
// them.
int open_subpage = -1;  // lives for the whole run

// Opening a sub-page does nothing more here; the hook is where a sub-page
// would learn it was opened.
void system_subpage_open_hook(int slot) { (void)slot; }

void tile_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t e, int i)
{
    lv_obj_t *tile = ui_make_panel(parent, x, y, e, 128);
    lv_obj_add_flag(tile, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_style_bg_color(tile, ui_c565(0x31C8), LV_STATE_PRESSED);
    // The slot number travels inside the user-data pointer itself, and system_tile_cb casts it
    // back; nothing is allocated or freed.
    lv_obj_add_event_cb(tile, system_tile_cb, LV_EVENT_CLICKED, (void *)(intptr_t)i);

    lv_obj_t *circle = ui_make_box(tile, 24, 32, 64, 64);
    lv_obj_set_style_radius(circle, LV_RADIUS_CIRCLE, 0);
    lv_obj_set_style_bg_opa(circle, LV_OPA_COVER, 0);
    lv_obj_set_style_bg_color(circle, ui_c565(i == SYSTEM_SLOT_RESET ? 0x38A2 : 0x09C9), 0);
    if (tile_symbols[i]) {
        lv_obj_t *sym = ui_make_plain_label(circle, tile_symbols[i], &lv_font_builtin_24, 0);
        lv_obj_set_style_text_color(sym, ui_color(i == SYSTEM_SLOT_RESET ? 0xE5484D : 0x03B1E7), 0);
        lv_obj_center(sym);
    } else {
        lv_obj_t *dot = ui_make_box(circle, 22, 22, 20, 20);
        lv_obj_set_style_radius(dot, LV_RADIUS_CIRCLE, 0);
        lv_obj_set_style_bg_opa(dot, LV_OPA_COVER, 0);
        lv_obj_set_style_bg_color(dot, ui_c565(0xE249), 0);
    }
    ui_make_label(tile, 108, 30, (lv_coord_t)(e - 124), system_subpages.title[i], 6, 0xF5F7F9, UI_ALIGN_LEFT);
    lv_obj_t *d = ui_make_label(tile, 108, 68, (lv_coord_t)(e - 124), system_subpages.description[i], 3, 0xB3B9C0,
                                UI_ALIGN_LEFT);
    lv_label_set_long_mode(d, LV_LABEL_LONG_DOT);
}

}  // namespace

void system_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    // The range test comes first because the slot indexes the table. A slot without a builder,
    // such as RESET, falls through to the grid.
    if (open_subpage >= 0 && open_subpage < SYSTEM_SLOTS && system_subpages.build[open_subpage]) {
        system_subpages.build[open_subpage](parent, x, y, w, h);
        return;
    }
    ui_make_label(parent, (lv_coord_t)(x + 32), (lv_coord_t)(y + 24), (lv_coord_t)(w - 64), "SYSTEM", 9, 0xF5F7F9,
                  UI_ALIGN_LEFT);
    // 104 is two 32 px margins plus two 20 px gaps: w = 1004 gives e = 300. Slot 5 then lands in
    // column 2, row 1, at x + 672 and y + 244.
    lv_coord_t e = (lv_coord_t)((w - 104) / 3);
    for (int i = 0; i < SYSTEM_SLOTS; i++)
        tile_build(parent, (lv_coord_t)(x + 32 + (e + 20) * (i % 3)), (lv_coord_t)(y + 96 + 148 * (i / 3)), e, i);
}

void system_tile_cb(lv_event_t *e)
{
    int i = (int)(intptr_t)lv_event_get_user_data(e);
    // RESET returns before open_subpage changes, so its dialog leaves the page state as it was.
    if (i == SYSTEM_SLOT_RESET) {
        factory_reset_dialog_show();
        return;
    }
    // The slot is stored and the lock and network pages are reset before screen_show, because the
    // page builder reads this state.
    open_subpage = i;
    lock_dialog_mode_reset();
    system_subpage_open_hook(i);
    network_page_reset();
    screen_show(SCREEN_SYSTEM, -1);
}

void system_back_cb(lv_event_t *e)
{
    (void)e;
    system_subpage_close();
}

void system_subpage_close(void)
{
    // This test has to come before the assignment below, which would make it true every time. With
    // no sub-page open, the close also selects the SYSTEM row in the menu.
    if (open_subpage < 0) setup_menu_select_row(SETUP_ROW_SYSTEM);
    open_subpage = -1;
    screen_show(SCREEN_SYSTEM, -1);
}

int system_open_subpage(void)
{
    // open_subpage may still hold a slot while another menu row is selected, so the row is checked
    // first.
    if (setup_menu_selected_row() != SETUP_ROW_SYSTEM) return -1;
    return open_subpage;
}

void system_subpage_forget(void) { open_subpage = -1; }

void system_subpage_redraw(int slot)
{
    // Replies can arrive at any moment. Without both tests a late one would bring up the SYSTEM
    // screen over whatever the user is looking at.
    if (screen_get_kind() == SCREEN_SYSTEM && system_open_subpage() == slot) screen_show(SCREEN_SYSTEM, -1);
}

lv_coord_t system_subpage_header(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h,
                                 const char *title)
{
    lv_obj_t *back = ui_make_box(parent, (lv_coord_t)(x + 24), (lv_coord_t)(y + 16), 56, 56);
    lv_obj_add_flag(back, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_style_radius(back, LV_RADIUS_CIRCLE, 0);
    lv_obj_set_style_bg_opa(back, LV_OPA_COVER, 0);
    lv_obj_set_style_bg_color(back, ui_c565(0x31C8), 0);
    lv_obj_set_style_bg_color(back, ui_c565(0x4A8B), LV_STATE_PRESSED);
    lv_obj_t *sym = ui_make_plain_label(back, LV_SYMBOL_LEFT, &lv_font_builtin_20, 0);
    lv_obj_set_style_text_color(sym, ui_color(0xF5F7F9), 0);
    lv_obj_center(sym);
    lv_obj_add_event_cb(back, system_back_cb, LV_EVENT_CLICKED, nullptr);
    // A null or empty title falls back to "SYSTEM". The width leaves 96 px on the left for the
    // back button and 32 px on the right.
    ui_make_label(parent, (lv_coord_t)(x + 96), (lv_coord_t)(y + 24), (lv_coord_t)(w - 128),
                  title && title[0] ? title : "SYSTEM", 9, 0xF5F7F9, UI_ALIGN_LEFT);
    // This is the vertical middle of the area under the 76 px header: y = 0 and h = 876 give 476.
    return (lv_coord_t)(y + 76 + (h - 76) / 2);
}

// ---- Replies ----------------------------------------------------------

void system_reply_handlers_register(void)
{
    register_reply_handler(MSG_TEXT_QUERY, device_info_reply_cb);
    register_reply_handler(MSG_TEXT_COMMAND, text_command_reply_cb);
}

void device_info_reply_cb(uint32_t kind, const uint8_t *payload, size_t length)
{
    (void)kind;
    const char *text = (const char *)payload;
    // The values are parsed straight into the shared name and firmware buffers, so the VERSION
    // page has them when it is redrawn below.
    bool device = device_info_parse(text, length, device_name_buffer(), device_firmware_buffer());
    // A redraw rebuilds the screen and empties the registry, so the network
    // keys of the same text are applied before it.
    network_info_apply(text, length);
    if (device) system_subpage_redraw(SYSTEM_SLOT_VERSION);
}

void text_command_reply_cb(uint32_t kind, const uint8_t *payload, size_t length)
{
    (void)kind;
    TextReply r;
    text_reply_classify((const char *)payload, length, &r);
    switch (r.kind) {
    case TEXT_REPLY_COMMAND:
        password_reply_handle(&r);
        break;
    case TEXT_REPLY_DEVNAME:
        // r.name holds DEVICE_TEXT_MAX bytes, the same limit device_info_parse uses for this
        // buffer. The two limits must change together, as strcpy checks no size.
        strcpy(device_name_buffer(), r.name);
        system_subpage_redraw(SYSTEM_SLOT_VERSION);
        break;
    case TEXT_REPLY_SAVED:
        // A settings answer has no CMD to tell which request it belongs to, so the toast is shown
        // only if network_was_opened() holds.
        if (network_was_opened()) ui_toast_show("Configuration saved!\nTake effect after reboot!", 0x00FF00);
        break;
    case TEXT_REPLY_FAILED:
        if (network_was_opened()) ui_toast_show("Configuration failed!", 0xFF0000);
        break;
    case TEXT_REPLY_IGNORED:
        break;
    }
}

void system_device_query_send(void)
{
    TextCommand q;
    text_command_init(&q);
    text_command_add_str(&q, "DEVNAME", nullptr);
    text_command_add_str(&q, "FW_VER", nullptr);
    text_command_add_str(&q, "FW_BUILD", nullptr);
    // The message kind decides the route of the answer: MSG_TEXT_QUERY is registered to
    // device_info_reply_cb, so it does not pass through text_reply_classify.
    text_command_send(&q, MSG_TEXT_QUERY);
}
