/*
 * Draws the modal list of consoles on LVGL's top layer and keeps its rows in step with
 * device_table. Clicks leave through small callbacks into the discovery, connect and demo
 * functions; changes to the rows come back through the hooks that device_list_build() fills. The
 * object pointers live in one file-wide struct, and the functions behind those hooks test it
 * first, so they do nothing once the layer is closed. A row's position in the list is also its
 * index in the table, and both directions rely on that.
 */
#include "link/devlist/device_list_view.h"

#include "link/discovery.h"
#include "link/session.h"
#include "model/hooks.h"
#include "ui/ui_font.h"
#include "ui/ui_look.h"
#include "toolkit/lv_list.h"
#include "ui/ui_widgets.h"

namespace {

// Geometry in canvas pixels; the panel is centred on a 1600 x 1000 canvas.
constexpr lv_coord_t PANEL_X = 520, PANEL_Y = 273, PANEL_W = 560, PANEL_H = 453;

constexpr ColorRgb SHADE = 0x0B0C0E;
constexpr ColorRgb PANEL = 0x1E2126;
constexpr ColorRgb TEXT = 0xF5F7F9;
constexpr ColorRgb ROW = 0x353A41;
constexpr ColorRgb CHOSEN = 0x03B1E7;
constexpr ColorRgb CHOSEN_TEXT = 0x06121A;

constexpr FontSizeIndex FONT_TITLE = FontSizeIndex(6);   // 24 px
constexpr FontSizeIndex FONT_BUTTON = FontSizeIndex(4);  // 20 px

// The list sits at x 21, so its right edge is 21 + 518 = 539, in line with Refresh (409 + 130) and
// Demo (285 + 254). It ends at y 104 + 249 = 353, 21 px above the lower buttons at 374.
constexpr lv_coord_t LIST_W = 518, LIST_H = 249, LIST_PAD = 8, ROW_GAP = 6;
constexpr lv_coord_t ROW_PAD_X = 18, ROW_PAD_Y = 12;

// The three pointers are set together and cleared together. Panel and list descend from the layer,
// so deleting the layer frees them too.
struct DeviceListView {
    lv_obj_t *layer;
    lv_obj_t *panel;
    lv_obj_t *list;
};

DeviceListView view;

void set_colors(lv_obj_t *obj, ColorRgb bg, ColorRgb text)
{
    lv_obj_set_style_bg_color(obj, ui_color(bg), 0);
    lv_obj_set_style_bg_opa(obj, LV_OPA_COVER, 0);
    lv_obj_set_style_text_color(obj, ui_color(text), 0);
    // The row's label has its own colour from the factory; keep it in step.
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); ++i)
        lv_obj_set_style_text_color(lv_obj_get_child(obj, int32_t(i)), ui_color(text), 0);
}

void flat_button(UiButton b, ColorRgb bg, ColorRgb text, lv_event_cb_t cb)
{
    lv_obj_set_style_radius(b.obj, 8, 0);
    lv_obj_set_style_border_width(b.obj, 0, 0);
    lv_obj_set_style_shadow_width(b.obj, 0, 0);
    lv_obj_set_style_bg_grad_dir(b.obj, LV_GRAD_DIR_NONE, 0);
    set_colors(b.obj, bg, text);
    lv_obj_add_event_cb(b.obj, cb, LV_EVENT_CLICKED, nullptr);
}

void refresh_clicked(lv_event_t *) { on_refresh_clicked(); }
void connect_clicked(lv_event_t *) { on_connect_clicked(); }
void demo_clicked(lv_event_t *) { enter_demo(); }

// The row index travels inside the user-data pointer itself, so there is no memory to own or free.
void row_clicked(lv_event_t *e)
{
    on_device_selected(int(reinterpret_cast<intptr_t>(lv_event_get_user_data(e))));
}

// Repaints every row instead of remembering the last choice, so the old one loses its colour by
// itself. With three rows and row = 1, children 0 and 2 get ROW and child 1 gets CHOSEN; a row
// that matches no child, such as -1, leaves none chosen.
void highlight(int row)
{
    if (!view.list)
        return;
    uint32_t n = lv_obj_get_child_cnt(view.list);
    for (uint32_t i = 0; i < n; ++i) {
        bool chosen = int(i) == row;
        set_colors(lv_obj_get_child(view.list, int32_t(i)), chosen ? CHOSEN : ROW, chosen ? CHOSEN_TEXT : TEXT);
    }
}

// Rows are appended, so index has to equal the number of rows already present: highlight() counts
// children, while a click reports index.
void row_add(int index, const char *name)
{
    if (!view.list)
        return;
    // A console's own name: shown as it is, not translated.
    lv_obj_t *row = lv_list_add_btn(view.list, nullptr, name);
    lv_obj_set_style_text_font(row, font_for_size(FONT_BUTTON), 0);
    lv_obj_set_style_radius(row, 8, 0);
    lv_obj_set_style_border_width(row, 0, 0);
    lv_obj_set_style_pad_hor(row, ROW_PAD_X, 0);
    lv_obj_set_style_pad_ver(row, ROW_PAD_Y, 0);
    set_colors(row, ROW, TEXT);
    lv_obj_set_user_data(row, reinterpret_cast<void *>(intptr_t(index)));
    lv_obj_add_event_cb(row, row_clicked, LV_EVENT_CLICKED, reinterpret_cast<void *>(intptr_t(index)));
}

void rows_clear()
{
    if (view.list)
        lv_obj_clean(view.list);
}

void close_layer()
{
    if (!view.layer)
        return;
    // Connect and Demo close the layer from inside their own click.
    lv_obj_del_async(view.layer);
    // Cleared now although the deletion itself comes later: a hook called in between finds null
    // and leaves the dying objects alone.
    view = DeviceListView{};
}

}  // namespace

lv_obj_t *device_list_layer() { return view.layer; }
lv_obj_t *device_list_rows() { return view.list; }

void device_list_fit()
{
    if (!view.layer)
        return;
    lv_obj_t *top = lv_layer_top();
    lv_obj_set_size(view.layer, lv_obj_get_width(top), lv_obj_get_height(top));
    lv_obj_center(view.panel);
}

void device_list_build()
{
    lv_obj_t *top = lv_layer_top();
    view.layer = lv_obj_create(top);
    lv_obj_remove_style_all(view.layer);
    // Being clickable, the layer takes the presses that miss the panel, so the screen below gets
    // none.
    lv_obj_add_flag(view.layer, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_clear_flag(view.layer, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_pos(view.layer, 0, 0);
    lv_obj_set_size(view.layer, lv_obj_get_width(top), lv_obj_get_height(top));
    lv_obj_set_style_bg_color(view.layer, ui_color(SHADE), 0);
    lv_obj_set_style_bg_opa(view.layer, 200, 0);

    view.panel = lv_obj_create(view.layer);
    lv_obj_clear_flag(view.panel, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_pos(view.panel, PANEL_X, PANEL_Y);
    lv_obj_set_size(view.panel, PANEL_W, PANEL_H);
    lv_obj_set_style_bg_color(view.panel, ui_color(PANEL), 0);
    lv_obj_set_style_bg_opa(view.panel, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(view.panel, 16, 0);
    lv_obj_set_style_border_width(view.panel, 0, 0);
    // Without border and padding, the coordinates of the children below count from the panel's own
    // corner.
    lv_obj_set_style_pad_all(view.panel, 0, 0);
    lv_obj_set_style_shadow_color(view.panel, lv_color_black(), 0);
    lv_obj_set_style_shadow_width(view.panel, 40, 0);
    lv_obj_set_style_shadow_opa(view.panel, 180, 0);

    ui_make_label(view.panel, 30, 42, 0, "DEVICE LIST", FONT_TITLE, TEXT, UI_ALIGN_LEFT);

    flat_button(ui_make_button(view.panel, 409, 32, 130, 49, "Refresh", FONT_BUTTON), ROW, TEXT, refresh_clicked);
    flat_button(ui_make_button(view.panel, 21, 374, 254, 52, "Connect", FONT_BUTTON), CHOSEN, CHOSEN_TEXT,
                connect_clicked);
    flat_button(ui_make_button(view.panel, 285, 374, 254, 52, "Demo", FONT_BUTTON), ROW, TEXT, demo_clicked);

    // A list: rows stack in a column and scroll once there are more
    // consoles than fit.
    view.list = lv_list_create(view.panel);
    lv_obj_set_pos(view.list, 21, 104);
    lv_obj_set_size(view.list, LIST_W, LIST_H);
    lv_obj_set_style_bg_color(view.list, ui_color(SHADE), 0);
    lv_obj_set_style_bg_opa(view.list, LV_OPA_COVER, 0);
    lv_obj_set_style_border_width(view.list, 0, 0);
    lv_obj_set_style_radius(view.list, 10, 0);
    lv_obj_set_style_pad_all(view.list, LIST_PAD, 0);
    lv_obj_set_style_pad_row(view.list, ROW_GAP, 0);

    hooks.device_list_row_add = row_add;
    hooks.device_list_highlight = highlight;
    hooks.device_list_rows_clear = rows_clear;
    hooks.device_list_close = close_layer;
    // Consoles that answered before the layer existed.
    for (int i = 0; i < device_table.count; ++i)
        row_add(i, device_table.entries[i].name);
    // Comes after all the rows because row_add() paints each one unselected; -1 means there is no
    // choice to show.
    if (device_table.selected >= 0)
        highlight(device_table.selected);
}
