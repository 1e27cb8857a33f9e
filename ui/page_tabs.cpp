// Navigation header, detail-header helpers, navigation ring, connection icon.
#include "ui/page_tabs.h"

#include "link/link.h"
#include "link/upkeep.h"
#include "platform/window.h"
#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "ui/screen_manager.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"
#include "ui/ui_lang.h"

// Builds the header widgets and turns their clicks into screen changes. A click callback reads an
// integer packed into its event's user data; the ring callbacks then take a fresh NavModel, ask
// the pure functions of screen_logic for a NavAction and hand it to run(), which applies the side
// effects around screen_show. Connection icons work apart from this: registration, the delete
// callback and one shared timer cooperate through the icons array, so an icon must leave the array
// when its widget dies.
int header_arrow_flag;

namespace {

// Borrowed pointers: the widgets belong to their parents, and a null slot is free.
lv_obj_t *icons[CONN_ICON_SLOTS];
int icon_state;  // last shown: 0 offline, 1 online
lv_timer_t *icon_timer;

const char *const LOGO = "A:res/logo.png";

// Undoes the (void *)(intptr_t) cast made when a callback is attached, so the user data is a
// number and must not be dereferenced.
int arg(lv_event_t *e) { return (int)(intptr_t)lv_event_get_user_data(e); }

// Stores the RGB565 bits unconverted, which fits only a 16-bit lv_color_t; 0xFFFF is white.
lv_color_t c565(uint16_t v)
{
    lv_color_t c;
    c.full = v;
    return c;
}

// Selection, arrow flag and sub-view request are set before screen_show so that they are in place
// while the new screen is built. The DCA arrival call brackets the show, true before and false
// after. Negative select_row and dca_select mean "leave alone", since 0 is a valid row.
void run(const NavAction &a)
{
    if (!a.show) return;
    if (a.select_row >= 0) selected_channel_set(a.select_row);
    if (a.arrow_flag) header_arrow_flag = 1;
    if (a.keep_subview) hooks.output_keep_subview();
    if (a.dca_select >= 0) hooks.dca_screen_arrive(a.dca_select, true);
    screen_show(a.kind, a.row);
    if (a.dca_select >= 0) hooks.dca_screen_arrive(a.dca_select, false);
}

// Opening the file is the existence test; the handle is closed at once because the image widget
// loads by path.
bool logo_present()
{
    lv_fs_file_t f;
    if (lv_fs_open(&f, LOGO, LV_FS_MODE_RD) != LV_FS_RES_OK) return false;
    lv_fs_close(&f);
    return true;
}

int stepped_row(int target)
{
    // The INPUT screen's shown row decides the stepping direction.
    return chan_step_listed(target, hooks.input_current_row());
}

}  // namespace

void page_tab_bar_build(lv_obj_t *container, int current_page)
{
    const ModelDescriptor *m = model_desc;
    lv_coord_t W = lv_disp_get_hor_res(nullptr);
    bool full = platform_has_fullscreen();
    bool logo = logo_present();
    // The layout depends on which optional parts exist, so the logo and full-screen checks must
    // come before any tab is placed.
    TabBarLayout l = tab_bar_layout(W, m->page_count, full, logo, m->header_variant != 0);
    for (int i = 0; i < m->page_count; i++) {
        UiButton b = ui_make_button(container, tab_bar_tab_x(&l, i), 4, l.tab_w, 48, m->page_table[i].label, 4);
        if (i == current_page) style_title_bar(b.obj);
        // The page index travels as the user data that page_tab_click_cb reads back.
        lv_obj_add_event_cb(b.obj, page_tab_click_cb, LV_EVENT_CLICKED, (void *)(intptr_t)i);
    }
    if (logo) {
        lv_obj_t *img = lv_img_create(container);
        lv_img_set_src(img, LOGO);
        lv_obj_set_pos(img, (lv_coord_t)(l.status_x - 144), 10);
    } else if (m->header_variant) {
        // The text takes the same place as the logo, 144 px left of the status box, and appears
        // only when the image is absent and the model has a header variant.
        lv_obj_t *t = ui_make_label(container, l.status_x - 144, 10, 140, "TAVIR KP", 6, 0xFFFFFF,
                                    UI_ALIGN_CENTER);
        lv_obj_set_height(t, 36);
        lv_obj_set_style_pad_top(t, 3, 0);
    }
    lv_obj_t *status = ui_make_box(container, l.status_x, 4, l.status_w, 48);
    ui_set_bg_color_opaque(status, 0x102031);
    lv_obj_set_style_radius(status, 4, 0);
    if (full) {
        lv_obj_t *fs = lv_img_create(container);
        lv_img_set_src(fs, "A:res/common/img_fullscreen.png");
        lv_obj_set_pos(fs, (lv_coord_t)(l.status_x + 8), 8);
        lv_obj_set_style_img_recolor(fs, c565(0xFFFF), 0);
        lv_obj_set_style_img_recolor_opa(fs, LV_OPA_COVER, 0);
        // LVGL images do not take clicks by default; without this flag the callback would not
        // fire.
        lv_obj_add_flag(fs, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_add_event_cb(fs, fullscreen_button_click_cb, LV_EVENT_CLICKED, nullptr);
    }
    lv_obj_t *icon = lv_img_create(container);
    lv_obj_set_pos(icon, (lv_coord_t)(W - 44), 14);
    // Registration also paints the icon, so it needs no image source before this.
    conn_icon_register(icon);
}

void page_tab_click_cb(lv_event_t *e) { screen_select_page(arg(e)); }

void fullscreen_button_click_cb(lv_event_t *) { window_toggle_fullscreen(); }

namespace {
int32_t font_line_h(int index) { return lv_font_get_line_height(font_for_size((FontSizeIndex)index)); }
}  // namespace

void header_title_build(lv_obj_t *container, lv_obj_t *icon, const char *section, const char *name)
{
    lv_coord_t W = lv_disp_get_hor_res(nullptr), H = lv_disp_get_ver_res(nullptr);
    const char *word = lang_translate(section);
    lv_point_t s16, s14;
    // The translated word is measured in two font sizes, as its width changes with the language;
    // the layout then picks the font from both widths.
    lv_txt_get_size(&s16, word, font_for_size((FontSizeIndex)3), 0, 0, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
    lv_txt_get_size(&s14, word, font_for_size((FontSizeIndex)2), 0, 0, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
    HeaderTitleLayout t = header_title_layout(W, H, s16.x, s14.x, font_line_h);
    if (icon) {
        // 256 is LVGL's 1:1 zoom, so an unscaled icon is left untouched.
        if (t.icon_zoom != 256) lv_img_set_zoom(icon, (uint16_t)t.icon_zoom);
        lv_obj_set_pos(icon, (lv_coord_t)t.icon_x, (lv_coord_t)t.icon_y);
    }
    int32_t lh = font_line_h(t.font_index);
    ui_make_boxed_label(container, t.text_x, t.text_y, t.text_w, section, t.font_index, 0xFFFFFF, 2);
    ui_make_boxed_label(container, t.text_x, t.text_y + lh, t.text_w, name, t.font_index, 0xFFFFFF, 2);
}

// Restyles widgets that already exist; each pointer may be null, and its part is then skipped.
void header_close_button_style(lv_obj_t *back, lv_obj_t *hide, lv_obj_t *title_box, lv_obj_t *frame_box)
{
    if (back) {
        lv_obj_set_style_bg_color(back, c565(0x31C8), 0);
        lv_obj_set_style_bg_opa(back, LV_OPA_COVER, 0);
        lv_obj_set_style_bg_grad_dir(back, LV_GRAD_DIR_NONE, 0);
        lv_obj_set_style_radius(back, LV_RADIUS_CIRCLE, 0);
        lv_obj_set_style_bg_color(back, c565(0x4A8B), LV_STATE_PRESSED);
        lv_coord_t x = lv_obj_get_x(back), y = lv_obj_get_y(back);
        lv_coord_t w = lv_obj_get_width(back), h = lv_obj_get_height(back);
        // The button shrinks to a centred square so that the circle radius gives a true circle:
        // 60x40 becomes 40x40, moved right by 10. Position and size are both read before either is
        // changed.
        lv_coord_t side = w < h ? w : h;
        lv_obj_set_pos(back, (lv_coord_t)(x + (w - side) / 2), (lv_coord_t)(y + (h - side) / 2));
        lv_obj_set_size(back, side, side);
        lv_obj_t *sym = lv_label_create(back);
        lv_label_set_text(sym, LV_SYMBOL_CLOSE);
        lv_obj_set_style_text_font(sym, &lv_font_builtin_20, 0);
        lv_obj_set_style_text_color(sym, c565(0xF7BF), 0);
        // Keeps presses on the symbol going to the button beneath it.
        lv_obj_clear_flag(sym, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_center(sym);
    }
    if (hide) lv_obj_add_flag(hide, LV_OBJ_FLAG_HIDDEN);
    if (title_box) {
        lv_obj_set_style_bg_color(title_box, c565(0x1904), 0);
        lv_obj_set_style_bg_opa(title_box, LV_OPA_COVER, 0);
        lv_obj_set_style_bg_grad_dir(title_box, LV_GRAD_DIR_NONE, 0);
        lv_obj_set_style_border_width(title_box, 0, 0);
        lv_obj_set_style_radius(title_box, 8, 0);
    }
    if (frame_box) {
        lv_obj_set_style_bg_opa(frame_box, LV_OPA_TRANSP, 0);
        lv_obj_set_style_border_width(frame_box, 0, 0);
    }
}

/* ---- navigation callbacks ------------------------------------------------ */

void nav_open_bus_cb(lv_event_t *e) { screen_show(SCREEN_OUTPUT, arg(e)); }

// Selects the channel before the switch, the same order run() keeps.
void nav_open_channel_cb(lv_event_t *e)
{
    selected_channel_set(arg(e));
    screen_show(SCREEN_INPUT, arg(e));
}

void nav_open_channel_row_cb(lv_event_t *e) { nav_open_channel_cb(e); }
void nav_open_dca_cb(lv_event_t *) { screen_show(SCREEN_DCA, 0); }
void nav_open_fx_cb(lv_event_t *e) { screen_show(SCREEN_EFFECT, arg(e)); }
void fx_strip_open_cb(lv_event_t *e) { nav_open_fx_cb(e); }

// Does nothing on a model without effects, whereas nav_open_fx_cb opens the screen
// unconditionally.
void nav_open_fx_checked_cb(lv_event_t *e)
{
    if (nav_model_current().has_fx) screen_show(SCREEN_EFFECT, arg(e));
}

// Row -1 asks for the remembered row, so the current screen is shown again with the new FX
// selection.
void fx_strip_select_cb(lv_event_t *e)
{
    selected_fx_set(arg(e));
    screen_show(screen_get_kind(), -1);
}

void nav_open_processing_cb(lv_event_t *e)
{
    // Packs the editor page above the low byte, which holds the channel row: page 2 with row 5
    // gives 0x205.
    screen_show(SCREEN_PROCESSING, (arg(e) << 8) | (hooks.input_current_row() & 0xFF));
}

// The user data is a target row, not a final one; stepped_row may turn it into -1 or -2, which
// lead out of the channel list.
void nav_open_strip_cb(lv_event_t *e)
{
    NavModel m = nav_model_current();
    run(nav_strip_step(&m, stepped_row(arg(e))));
}

// The open editor page decides whether the arrow stays in PROCESSING or moves along the ring.
void input_header_nav_cb(lv_event_t *e)
{
    NavModel m = nav_model_current();
    run(nav_input_header_step(&m, hooks.input_editor_page(), stepped_row(arg(e))));
}

// The argument goes through unstepped, because nav_output_header decodes its negative codes
// itself.
void output_header_nav_cb(lv_event_t *e)
{
    NavModel m = nav_model_current();
    run(nav_output_header(&m, arg(e)));
}

void fx_header_nav_cb(lv_event_t *e)
{
    NavModel m = nav_model_current();
    run(nav_fx_header(&m, arg(e)));
}

void dca_header_nav_cb(lv_event_t *e)
{
    NavModel m = nav_model_current();
    run(nav_dca_header(&m, arg(e)));
}

/* ---- connection icon ----------------------------------------------------- */

bool conn_online(void) { return link_is_connected() && readout_complete(); }

// Full recolour opacity replaces the image's own colours, so the tint alone gives green or red.
void conn_icon_set(lv_obj_t *img, bool online)
{
    lv_img_set_src(img, online ? "A:res/setting/png_icon_wifi_conn.png" : "A:res/setting/png_icon_wifi_disconn.png");
    lv_obj_set_style_img_recolor(img, lv_color_hex(palette_remap(online ? 0x52FF7B : 0xFF0000)), 0);
    lv_obj_set_style_img_recolor_opa(img, LV_OPA_COVER, 0);
}

void conn_icon_register(lv_obj_t *img)
{
    // Created on the first registration and then kept, so one timer serves all later headers.
    if (!icon_timer) icon_timer = lv_timer_create(conn_icon_timer_cb, CONN_ICON_TIMER_MS, nullptr);
    for (lv_obj_t *&slot : icons)
        if (!slot) {
            // The delete callback is attached only to an icon that got a slot. With all four slots
            // taken, a further icon is painted once below but not followed by the timer.
            slot = img;
            lv_obj_add_event_cb(img, conn_icon_deleted_cb, LV_EVENT_DELETE, nullptr);
            break;
        }
    conn_icon_set(img, conn_online());
}

// Runs while LVGL deletes the widget, clearing the pointer before the timer can use it and freeing
// the slot for the next header.
void conn_icon_deleted_cb(lv_event_t *e)
{
    lv_obj_t *img = lv_event_get_target(e);
    for (lv_obj_t *&slot : icons)
        if (slot == img) slot = nullptr;
}

void conn_icon_timer_cb(lv_timer_t *)
{
    int online = conn_online() ? 1 : 0;
    // Repaints only on a change of state, so most ticks cost one comparison.
    if (online == icon_state) return;
    icon_state = online;
    for (lv_obj_t *img : icons)
        if (img) conn_icon_set(img, online != 0);
}

int conn_icon_count(void)
{
    int n = 0;
    for (lv_obj_t *img : icons) n += img != nullptr;
    return n;
}

// Fills out with channel indices in rising order; out must have room for the count the hook
// reports for that side.
int copy_channel_list(int side, int *out)
{
    const ModelDescriptor *m = model_desc;
    int n = 0, count = hooks.copy_channel_count(side);
    uint16_t mask = (side == 0 && m->link_mask_id) ? param_get(m->link_mask_id) : 0;
    for (int i = 0; i < count; i++) {
        // Mask bit i/2 stands for the pair of an even channel and the odd one after it. On side 0
        // a linked pair is offered once, by its even member: mask 0x2 drops channel 3 and keeps 2.
        if (side == 0 && m->link_mask_id && (i & 1) && (mask >> (i / 2) & 1)) continue;
        out[n++] = i;
    }
    return n;
}
