// The MUTE GROUP and PHANTOM GROUP pages: group numbers with their masters,
// RESET with a confirmation, and the member grid.
#include <stdio.h>

#include "model/param.h"
#include "screens/setup/group_logic.h"
#include "screens/setup/setup_menu.h"
#include "screens/setup/setup_pages.h"
#include "screens/setup/system_page.h"
#include "ui/matrix_grid.h"
#include "ui/ui_lang.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"

namespace {

// Puts the group tables of one mode on screen and turns taps into calls on the group logic.
// group_page_build resets the editor and fills the source list, then group_editor_build joins
// linked rows, creates the widgets and subscribes to the masters and masks. Whatever changes a
// value, group_editor_refresh repaints from the store, so the widgets keep no group state of their
// own. gp holds the widget pointers and the RESET state and is emptied when the RESET button is
// deleted, while selected_group stays for the next visit.
enum { RESET_CONFIRM_MS = 3000 };

struct GroupPage {
    lv_obj_t *number[GROUPS_MAX], *number_label[GROUPS_MAX];
    lv_obj_t *master[GROUPS_MAX], *master_label[GROUPS_MAX];
    lv_obj_t *reset, *reset_label;
    lv_timer_t *reset_timer;
    bool armed;
    // 0 before a build and after the page is deleted, which keeps group_editor_refresh from
    // touching the arrays then.
    int groups;
};
GroupPage gp;
int selected_group[2];  // per mode, kept across visits

int mode(void) { return group_editor()->mode; }

void group_editor_refresh(uint16_t id, uint16_t value, void *ctx)
{
    (void)id, (void)value, (void)ctx;
    const GroupMapDesc *d = group_desc(mode());
    for (int g = 0; g < gp.groups; g++) {
        if (!gp.number[g]) continue;
        bool sel = g == selected_group[mode()];
        lv_obj_set_style_border_width(gp.number[g], sel ? 2 : 0, 0);
        lv_obj_set_style_border_color(gp.number[g], ui_c565(UI_RGB_ACCENT), 0);
        lv_obj_set_style_border_opa(gp.number[g], LV_OPA_COVER, 0);
        lv_obj_set_style_text_color(gp.number_label[g], ui_c565(sel ? UI_RGB_ACCENT : 0xF7BF), 0);
        bool active = param_get((uint16_t)(d->base + d->stride * g)) != 0;
        ui_set_bg_color_raw(gp.master[g], active ? 0xE5484D : 0x353A41);
        lv_obj_set_style_text_color(gp.master_label[g], active ? ui_c565(0xFFFF) : ui_c565(0xB5D8), 0);
    }
    // The grid is built last, so a refresh during the build has none to repaint.
    if (matrix_grid_is_built()) {
        matrix_grid_highlight_column(selected_group[mode()]);
        matrix_grid_invalidate();
    }
}

void group_map_select_cb(int column)
{
    selected_group[mode()] = column;
    group_editor_refresh(0, 0, nullptr);
}

void group_number_cb(lv_event_t *e) { group_map_select_cb((int)(intptr_t)lv_event_get_user_data(e)); }

void group_master_cb(lv_event_t *e)
{
    group_master_toggle((int)(intptr_t)lv_event_get_user_data(e));
    group_editor_refresh(0, 0, nullptr);
}

void commit_cb(void)
{
    if (group_map_commit()) group_editor_refresh(0, 0, nullptr);
}

void reset_show(bool armed)
{
    gp.armed = armed;
    ui_set_bg_color_raw(gp.reset, armed ? 0xE5484D : 0x353A41);
    lv_label_set_text(gp.reset_label, armed ? "CONFIRM" : "RESET");
}

void reset_timeout_cb(lv_timer_t *t)
{
    (void)t;
    gp.reset_timer = nullptr;  // a one-shot timer deletes itself after this
    reset_show(false);
}

void group_reset_cb(lv_event_t *e)
{
    (void)e;
    // The first tap only arms the button; a second within 3000 ms applies the reset, otherwise
    // reset_timeout_cb disarms it.
    if (!gp.armed) {
        reset_show(true);
        gp.reset_timer = lv_timer_create(reset_timeout_cb, RESET_CONFIRM_MS, nullptr);
        lv_timer_set_repeat_count(gp.reset_timer, 1);
        return;
    }
    // Left running, the old timer would cut a later confirmation short: armed at 0 s, confirmed at
    // 1 s and armed again at 2 s, the button would disarm at 3 s.
    if (gp.reset_timer) lv_timer_del(gp.reset_timer);
    gp.reset_timer = nullptr;
    group_reset_apply();
    reset_show(false);
    group_editor_refresh(0, 0, nullptr);
}

void reset_deleted_cb(lv_event_t *e)
{
    (void)e;
    // The timeout writes to the RESET box and its label, so it must not outlive them.
    if (gp.reset_timer) lv_timer_del(gp.reset_timer);
    gp = GroupPage{};
}

void row_label(int row, char *buf, int len)
{
    const GroupEditor *ed = group_editor();
    snprintf(buf, (size_t)len, "%s", row < ed->count ? ed->entries[row].name : "");
}

void column_label(int column, char *buf, int len) { snprintf(buf, (size_t)len, "%d", column + 1); }

void group_editor_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    const GroupMapDesc *d = group_desc(mode());
    bool phantom = mode() == GROUP_MODE_PHANTOM;
    const char *title = phantom ? "PHANTOM GROUP" : "MUTE GROUP";
    // The backdrop covers the menu's page title; the page draws its own header.
    lv_obj_t *page = ui_make_box(parent, x, (lv_coord_t)(y - 72), w, (lv_coord_t)(h + 72));
    ui_set_bg_color_raw(page, 0x0B0C0E);
    lv_obj_add_flag(page, LV_OBJ_FLAG_CLICKABLE);
    system_subpage_header(page, 0, 0, w, (lv_coord_t)(h + 72), title);
    // Must come before the row count is read for the grid, as a merge removes an entry.
    source_list_merge_links();

    int n = group_count_of(mode());
    gp.groups = n;
    lv_point_t tsize;
    lv_txt_get_size(&tsize, title, font_for_size(9), 0, 0, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
    int start = tsize.x + w / 50 + 96;
    int gap = w * 12 / 1600;
    // The number buttons share the width between the title and RESET, which takes w / 10 plus a
    // margin of 32. With w = 1600, a title 300 wide and 8 groups, start is 428, the gap is 12 and
    // o is 872 / 8 = 109.
    int o = (w - w / 10 - 32 - w * 24 / 1600 - start - gap * (n - 1)) / n;
    if (o > 200) o = 200;
    if (o < 60) o = 60;  // a narrow page keeps usable buttons
    char text[8];
    for (int g = 0; g < n; g++) {
        lv_obj_t *b = ui_make_box(page, (lv_coord_t)(start + g * (o + gap)), 12, (lv_coord_t)o, 64);
        lv_obj_add_flag(b, LV_OBJ_FLAG_CLICKABLE);
        ui_set_bg_color_raw(b, 0x1E2126);
        lv_obj_set_style_radius(b, 12, 0);
        snprintf(text, sizeof text, "%d", g + 1);
        gp.number_label[g] = ui_make_plain_label(b, text, font_for_size(6), 0xF5F7F9);
        lv_obj_align(gp.number_label[g], LV_ALIGN_LEFT_MID, (lv_coord_t)(o / 12), 0);
        lv_obj_add_event_cb(b, group_number_cb, LV_EVENT_CLICKED, (void *)(intptr_t)g);
        gp.number[g] = b;
        // The master box sits in the right part of the number box: for o = 109 it starts at 27 and
        // is 74 wide, leaving 8 at the edge.
        lv_obj_t *mb = ui_make_box(b, (lv_coord_t)(o / 4), 10, (lv_coord_t)(o - o / 4 - 8), 44);
        lv_obj_add_flag(mb, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_set_style_radius(mb, 8, 0);
        gp.master_label[g] =
            ui_make_plain_label(mb, lang_translate(phantom ? "ON" : "MUTE"), font_for_size(3), 0xB5D8);
        lv_obj_center(gp.master_label[g]);
        lv_obj_add_event_cb(mb, group_master_cb, LV_EVENT_CLICKED, (void *)(intptr_t)g);
        gp.master[g] = mb;
        // The master and the mask words are both watched, so a change made outside this page is
        // repainted too.
        param_subscribe((uint16_t)(d->base + d->stride * g), group_editor_refresh, nullptr);
        for (int wd = 0; wd < group_editor()->mask_words; wd++)
            param_subscribe((uint16_t)(d->base + d->stride * g + 1 + wd), group_editor_refresh, nullptr);
    }

    gp.reset = ui_make_box(page, (lv_coord_t)(w - w / 10 - 32), 16, (lv_coord_t)(w / 10), 56);
    lv_obj_add_flag(gp.reset, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_style_radius(gp.reset, 8, 0);
    gp.reset_label = ui_make_plain_label(gp.reset, "RESET", font_for_size(4), 0xF5F7F9);
    lv_obj_center(gp.reset_label);
    lv_obj_add_event_cb(gp.reset, group_reset_cb, LV_EVENT_CLICKED, nullptr);
    lv_obj_add_event_cb(gp.reset, reset_deleted_cb, LV_EVENT_DELETE, nullptr);
    reset_show(false);

    // Inside a page h + 72 high the panel ends at 88 + h - 28 = h + 60, 12 above the bottom.
    lv_obj_t *panel = ui_make_panel(page, 24, 88, (lv_coord_t)(w - 48), (lv_coord_t)(h - 28));
    lv_obj_t *hint = ui_make_label(panel, (lv_coord_t)(w - 48 - 640 - 16), 6, 640,
                                   "HOLD A GROUP NUMBER TO FILL OR CLEAR ITS COLUMN", 2, 0xB3B9C0, UI_ALIGN_RIGHT);
    (void)hint;

    static MatrixGridSpec spec;
    // Static storage keeps the address valid after the return; this reset drops values left by an
    // earlier build of either mode.
    spec = MatrixGridSpec{};
    spec.mode = 0;
    spec.rows = group_editor()->count;
    spec.columns = n;
    spec.get = group_cell_get;
    spec.set = group_cell_set;
    spec.commit = commit_cb;
    spec.row_label = row_label;
    spec.column_label = column_label;
    spec.color = group_row_color;
    spec.column_click = group_map_select_cb;
    spec.highlighted_column = selected_group[mode()];
    spec.title = phantom ? "CHANNEL" : "MEMBER";
    spec.column_width = phantom ? 110 : 64;
    spec.row_height = phantom ? 46 : 36;
    spec.header_width = 140;
    int inputs = 0;
    while (inputs < group_editor()->count && group_editor()->entries[inputs].row_group == 0) inputs++;
    // inputs now counts the leading row_group 0 entries, which works because source_list_build
    // adds those first. In phantom mode that is the whole list.
    matrix_grid_layout_rows(&spec, inputs,
                            matrix_cells_per_row(h - 64, spec.row_height, lv_disp_get_ver_res(nullptr)));
    matrix_grid_build(panel, 16, 24, w - 80, h - 64, &spec);
    group_editor_refresh(0, 0, nullptr);
}

void group_page_build(int m, lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    // Comes first because mode() reads the editor and the steps below depend on it.
    group_editor_reset(m);
    gp = GroupPage{};
    // Base 0 means the model has no such table; the list stays empty and nothing is subscribed.
    if (!group_desc(m)->base) {
        setup_not_available(parent, x, y, w, m == GROUP_MODE_PHANTOM ? "PHANTOM GROUP" : "MUTE GROUP", 40);
        return;
    }
    source_list_build();
    group_editor_build(parent, x, y, w, h);
}

}  // namespace

void mute_group_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    group_page_build(GROUP_MODE_MUTE, parent, x, y, w, h);
}

void phantom_group_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    group_page_build(GROUP_MODE_PHANTOM, parent, x, y, w, h);
}
