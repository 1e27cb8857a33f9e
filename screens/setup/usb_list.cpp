// The USB list panel of the player: folder records or one folder's files,
// a page of rows at a time, the playing file highlighted, the scan counter.
#include <cstdio>

#include "screens/setup/media_logic.h"
#include "screens/setup/media_page.h"
#include "ui/ui_lang.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"

namespace {

// Draws the USB list in two stages. media_list_panel_build lays out the fixed frame and keeps its
// widgets in lp; media_list_build then fills in the texts and recreates the rows from the usb and
// media state. The row, back and paging callbacks change that state through media_list calls and,
// when these return true, queue a single deferred redraw. A null lp.rows means that no panel
// exists, and both filling and queueing then do nothing.
struct ListPanel {
    lv_obj_t *panel, *rows, *title, *count, *counter, *page_label, *page_up, *page_down, *back, *usb_icon;
    int rows_per_page;
    lv_coord_t row_w;
    // True from the moment a redraw is queued until media_list_refresh_cb runs, so several changes
    // in between share one redraw.
    bool refresh_pending;
};
ListPanel lp;

lv_obj_t *fill565(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, uint16_t c,
                  lv_coord_t radius)
{
    lv_obj_t *b = ui_make_box(parent, x, y, w, h);
    lv_obj_set_style_bg_color(b, ui_c565(c), 0);
    lv_obj_set_style_bg_opa(b, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(b, radius, 0);
    return b;
}

lv_obj_t *text_label(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, const char *text,
                     FontSizeIndex font, ColorRgb color, int align)
{
    lv_obj_t *l = ui_make_label(parent, x, y, w, "", font, color, align);
    // lv_label_set_text copies the string, so callers may pass a buffer on their own stack, as
    // file_row does with n.
    lv_label_set_text(l, text);
    return l;
}

lv_obj_t *symbol(lv_obj_t *parent, const char *sym, lv_color_t color)
{
    lv_obj_t *l = lv_label_create(parent);
    lv_obj_set_style_text_font(l, &lv_font_builtin_20, 0);
    lv_obj_set_style_text_color(l, color, 0);
    lv_label_set_text(l, sym);
    // A tap on the symbol has to land on the button or row underneath, which holds the callback.
    lv_obj_clear_flag(l, LV_OBJ_FLAG_CLICKABLE);
    return l;
}

lv_obj_t *round_button(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, lv_coord_t radius,
                       const char *sym, lv_event_cb_t cb, void *user_data)
{
    lv_obj_t *b = fill565(parent, x, y, w, h, 0x31C8, radius);
    lv_obj_set_style_bg_color(b, ui_c565(0x4A8B), LV_STATE_PRESSED);
    lv_obj_add_flag(b, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(b, cb, LV_EVENT_CLICKED, user_data);
    lv_obj_center(symbol(b, sym, ui_c565(0xF7BF)));
    return b;
}

void page_button_state(lv_obj_t *b, bool active)
{
    if (!b) return;
    // An inactive button keeps its place but is dimmed to 90 of 255 and no longer takes clicks.
    lv_obj_set_style_opa(b, active ? LV_OPA_COVER : 90, 0);
    if (active) lv_obj_add_flag(b, LV_OBJ_FLAG_CLICKABLE);
    else lv_obj_clear_flag(b, LV_OBJ_FLAG_CLICKABLE);
}

void file_row(lv_obj_t *row, int index, const MediaFileEntry *f)
{
    const lv_coord_t l = lp.row_w;
    // The playing file gets a bar and a speaker symbol where other rows show their number, hence
    // the early return.
    if (media_file_is_playing(f->id)) {
        lv_obj_set_style_bg_color(row, ui_c565(0x09C9), 0);
        lv_obj_set_style_bg_opa(row, LV_OPA_COVER, 0);
        fill565(row, 0, 8, 4, 38, 0x059C, 2);
        lv_obj_t *s = symbol(row, LV_SYMBOL_VOLUME_MAX, ui_c565(0x059C));
        lv_obj_align(s, LV_ALIGN_LEFT_MID, 22, 0);
        lv_obj_t *name = text_label(row, 64, 14, (lv_coord_t)(l - 88), f->name, 4, 0x03B1E7, UI_ALIGN_LEFT);
        lv_label_set_long_mode(name, LV_LABEL_LONG_DOT);
        return;
    }
    char n[12];
    // Rows are numbered from 1 across the whole list, not per page: index 13 shows "14". Twelve
    // bytes hold any 32-bit int with its sign and terminator.
    std::snprintf(n, sizeof n, "%d", index + 1);
    text_label(row, 12, 15, 44, n, 3, 0xB3B9C0, UI_ALIGN_CENTER);
    lv_obj_t *name = text_label(row, 64, 14, (lv_coord_t)(l - 88), f->name, 4, 0xF5F7F9, UI_ALIGN_LEFT);
    lv_label_set_long_mode(name, LV_LABEL_LONG_DOT);
}

void folder_row(lv_obj_t *row, const MediaFolderEntry *r)
{
    const lv_coord_t l = lp.row_w;
    lv_obj_align(symbol(row, LV_SYMBOL_DIRECTORY, ui_c565(0xF5A7)), LV_ALIGN_LEFT_MID, 24, 0);
    lv_obj_t *name = text_label(row, 64, 14, (lv_coord_t)(l - 204), r->name, 4, 0xF5F7F9, UI_ALIGN_LEFT);
    lv_label_set_long_mode(name, LV_LABEL_LONG_DOT);
    char n[12];
    std::snprintf(n, sizeof n, "%d", r->file_count);
    // The count is right-aligned in a box that ends 60 px before the row's edge, which leaves room
    // for the arrow.
    text_label(row, (lv_coord_t)(l - 150), 15, 90, n, 3, 0xB3B9C0, UI_ALIGN_RIGHT);
    lv_obj_align(symbol(row, LV_SYMBOL_RIGHT, ui_c565(0xB5D8)), LV_ALIGN_RIGHT_MID, -24, 0);
}

}  // namespace

// Gives 0 while no panel exists, even if rows_per_page still holds a number.
int media_list_rows(void) { return lp.rows ? lp.rows_per_page : 0; }

void media_list_forget_widgets(void)
{
    // The pending flag outlives the widgets because the queued call is still waiting in the
    // toolkit. Clearing it here would let a second redraw be queued beside the first.
    bool pending = lp.refresh_pending;
    lp = ListPanel{};
    lp.refresh_pending = pending;
}

// Unlike media_list_forget_widgets, this drops the pending flag too, so the next change can queue
// a redraw.
void media_list_reset(void) { lp = ListPanel{}; }

void media_list_panel_build(lv_obj_t *parent, lv_coord_t w, lv_coord_t h)
{
    // The horizontal offsets below are written from w, which is pw + 625. The rescan button at w -
    // 685 is therefore at pw - 60, and its 48 px leave 12 px to the panel's right edge.
    const lv_coord_t pw = (lv_coord_t)(w - 625);
    // Multiplying before dividing keeps the integer scaling exact enough: h = 1000 gives 879 * 875
    // / 879 = 875.
    const lv_coord_t p = (lv_coord_t)((h - 121) * 875 / 879);
    // 137 is the 73 px above the rows plus the 64 px footer, and 55 is one row with its separator.
    // p = 875 gives 738 / 55 = 13 rows; the result is then held between 4 and 24.
    int r = (p - 137) / 55;
    lp.rows_per_page = r < 4 ? 4 : r > 24 ? 24 : r;
    lp.row_w = pw;

    lp.panel = fill565(parent, 16, 121, pw, p, 0x1904, 12);
    lv_obj_set_style_clip_corner(lp.panel, true, 0);
    // The back button and the USB icon share this corner; media_list_build shows one and hides the
    // other.
    lp.back = round_button(lp.panel, 12, 12, 48, 48, LV_RADIUS_CIRCLE, LV_SYMBOL_LEFT, media_folder_back_cb, nullptr);
    lp.usb_icon = symbol(lp.panel, LV_SYMBOL_USB, ui_c565(0xB5D8));
    lv_obj_set_pos(lp.usb_icon, 24, 22);
    lp.title = text_label(lp.panel, 76, 12, (lv_coord_t)(w - 921), "USB", 4, 0xF5F7F9, UI_ALIGN_LEFT);
    lv_label_set_long_mode(lp.title, LV_LABEL_LONG_DOT);
    lp.count = text_label(lp.panel, 76, 40, 300, "", 2, 0xB3B9C0, UI_ALIGN_LEFT);
    lp.counter = text_label(lp.panel, (lv_coord_t)(w - 841), 24, 130, "", 3, 0xB3B9C0, UI_ALIGN_RIGHT);
    round_button(lp.panel, (lv_coord_t)(w - 685), 12, 48, 48, LV_RADIUS_CIRCLE, LV_SYMBOL_REFRESH, media_rescan_cb,
                 nullptr);
    fill565(lp.panel, 0, 72, pw, 1, 0x2986, 0);
    fill565(lp.panel, 0, (lv_coord_t)(p - 64), pw, 1, 0x2986, 0);
    lp.rows = ui_make_box(lp.panel, 0, 73, pw, (lv_coord_t)(lp.rows_per_page * 55));
    lv_obj_set_style_bg_opa(lp.rows, LV_OPA_TRANSP, 0);
    lp.page_label = text_label(lp.panel, 24, (lv_coord_t)(p - 42), 300, "", 3, 0xB3B9C0, UI_ALIGN_LEFT);
    // The user data is the paging direction, -1 for up and 1 for down, not a row index.
    lp.page_up = round_button(lp.panel, (lv_coord_t)(w - 809), (lv_coord_t)(p - 54), 80, 44, 8, LV_SYMBOL_UP,
                              media_list_page_cb, (void *)(intptr_t)-1);
    lp.page_down = round_button(lp.panel, (lv_coord_t)(w - 721), (lv_coord_t)(p - 54), 80, 44, 8, LV_SYMBOL_DOWN,
                                media_list_page_cb, (void *)(intptr_t)1);
}

void media_list_build(void)
{
    // A redraw queued earlier can still arrive after the widgets were forgotten, and it ends here.
    if (!lp.rows) return;
    // A negative open_folder means the folder list; otherwise it is the index of the open record
    // in usb.records.
    const bool in_folder = usb.open_folder >= 0;
    const int count = media_list_count();
    const int r = lp.rows_per_page;

    lv_label_set_text(lp.title, in_folder ? usb.records[usb.open_folder].name : "USB");
    char t[48];
    const char *unit = in_folder ? (count == 1 ? "track" : "tracks") : (count == 1 ? "folder" : "folders");
    std::snprintf(t, sizeof t, "%d %s", count, lang_translate(unit));
    lv_label_set_text(lp.count, t);
    if (in_folder) {
        lv_obj_clear_flag(lp.back, LV_OBJ_FLAG_HIDDEN);
        lv_obj_add_flag(lp.usb_icon, LV_OBJ_FLAG_HIDDEN);
    } else {
        lv_obj_add_flag(lp.back, LV_OBJ_FLAG_HIDDEN);
        lv_obj_clear_flag(lp.usb_icon, LV_OBJ_FLAG_HIDDEN);
    }

    int page, pages;
    media_list_pages(r, &page, &pages);
    // The format string itself is translated, so every translation must keep two %d, with the page
    // before the total.
    std::snprintf(t, sizeof t, lang_translate("Page %d / %d"), page, pages);
    lv_label_set_text(lp.page_label, t);
    page_button_state(lp.page_up, usb.first_row > 0);
    // With 13 rows and 30 entries, first_row 13 allows another page since 26 < 30, but first_row
    // 26 does not since 39 is past the end.
    page_button_state(lp.page_down, usb.first_row + r < count);

    // This deletes all the old rows, including one that was just clicked, so it must not run
    // inside a row's own event.
    lv_obj_clean(lp.rows);
    if (count == 0) {
        const char *none = in_folder ? "Empty folder" : media.drive_present ? "No folders" : "No USB drive";
        ui_make_label(lp.rows, 0, 110, lp.row_w, none, 4, 0xB3B9C0, UI_ALIGN_CENTER);
        return;
    }
    // The last page may be short: 30 entries from first_row 26 give four rows.
    for (int i = 0; i < r && usb.first_row + i < count; i++) {
        int index = usb.first_row + i;
        lv_obj_t *row = ui_make_box(lp.rows, 0, (lv_coord_t)(55 * i), lp.row_w, 54);
        lv_obj_set_style_bg_opa(row, LV_OPA_TRANSP, 0);
        lv_obj_set_style_bg_color(row, ui_c565(0x31C8), LV_STATE_PRESSED);
        lv_obj_set_style_bg_opa(row, LV_OPA_COVER, LV_STATE_PRESSED);
        lv_obj_add_flag(row, LV_OBJ_FLAG_CLICKABLE);
        // The callback gets the position in the whole list, so the click does not depend on
        // first_row staying the same.
        lv_obj_add_event_cb(row, media_file_clicked_cb, LV_EVENT_CLICKED, (void *)(intptr_t)index);
        if (in_folder) file_row(row, index, media_list_file(index));
        else folder_row(row, &usb.records[index]);
        // The line fills the one pixel left under a 54 px row, and is left out after the last row
        // of the page or list.
        if (i + 1 < r && index + 1 < count)
            fill565(lp.rows, 64, (lv_coord_t)(55 * i + 54), (lv_coord_t)(lp.row_w - 88), 1, 0x2986, 0);
    }
}

void media_list_refresh_cb(void *)
{
    // Cleared before the rebuild, so a change made from now on can queue its own redraw.
    lp.refresh_pending = false;
    media_list_build();
}

void media_scan_counter_show(void)
{
    if (!lp.counter) return;
    char t[32] = "";
    // The counter stays visible after a failed scan. In other cases the empty string wipes the old
    // figures.
    if (media_scan_running() || usb.failed) std::snprintf(t, sizeof t, "%d/%d", usb.entries, media.track_count);
    lv_label_set_text(lp.counter, t);
}

namespace {

// The list's own callbacks redraw later: the row that was clicked goes with
// the redraw.
void refresh_later(void)
{
    if (!lp.rows || lp.refresh_pending) return;
    lp.refresh_pending = true;
    // lv_async_call runs the callback from a later timer pass, when the click event has finished
    // with its row.
    lv_async_call(media_list_refresh_cb, nullptr);
}

}  // namespace

void media_file_clicked_cb(lv_event_t *e)
{
    if (media_list_click((int)(intptr_t)lv_event_get_user_data(e))) refresh_later();
}

void media_folder_back_cb(lv_event_t *)
{
    if (media_list_back()) refresh_later();
}

void media_list_page_cb(lv_event_t *e)
{
    // Paging moves by the number of rows this panel draws, so pages follow on without gaps or
    // repeats.
    if (media_list_page((int)(intptr_t)lv_event_get_user_data(e), lp.rows_per_page)) refresh_later();
}

void media_rescan_cb(lv_event_t *)
{
    // Unlike the callbacks above, this one queues no list redraw itself.
    media_rescan();
}
