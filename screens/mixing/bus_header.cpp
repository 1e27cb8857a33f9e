// Detail header row, right-column toggles and DELETE frees.
#include "screens/mixing/bus_header.h"

#include <stdio.h>

#include "model/model.h"
#include "screens/mixing/bus_logic.h"
#include "screens/mixing/detail_header.h"
#include "ui/bound_controls.h"
#include "ui/page_tabs.h"
#include "ui/ui_look.h"

namespace {

// Row widths of the arrow triangles (pixels), the widest in the middle.
int triangle_row_width(int j)
{
    // The distance d from the centre runs over the odd numbers from 15 down to 1 and back up, so
    // rows j and 15 - j get the same width. Rows 7 and 8 have d = 1 and (208 - 13) / 16 = 12
    // pixels, row 1 has d = 13 and 39 / 16 = 2. The end rows give 13 / 16 = 0, which the return
    // line lifts to 1 so that the corners still draw.
    int d = 2 * j - 15;
    if (d < 0) d = -d;
    int w = (208 - 13 * d) / 16;
    return w < 1 ? 1 : w;
}

// Stacks 16 one-pixel rows into a white triangle. x_design is the straight upright edge: a left
// arrow grows from it to the left (x - w), a right arrow to the right. Only the anchor goes
// through the design scaling; row height and widths are real pixels, so the shape stays the same
// at another display size.
void triangle_draw(lv_obj_t *parent, int32_t x_design, bool left)
{
    lv_coord_t x = design_x(x_design), y0 = design_y(26);
    for (int j = 0; j < 16; j++) {
        int w = triangle_row_width(j);
        lv_obj_t *row = ui_make_box(parent, (lv_coord_t)(left ? x - w : x), (lv_coord_t)(y0 + j), (lv_coord_t)w, 1);
        ui_set_bg_color_opaque(row, 0xFFFFFF);
    }
}

// ids must have room for 16 entries, the limit of the loop. A page without a strip table gives 0
// ids. level_param is called without a check, so a caller has to supply it as soon as a page lists
// strips.
int page_ids(const PageTableRow &page, uint16_t (*level_param)(uint16_t), uint16_t *ids)
{
    int n = 0;
    for (int i = 0; i < page.count && page.strips && n < 16; i++) ids[n++] = level_param(page.strips[i]);
    return n;
}

bool page_lists(const PageTableRow &page, int strip)
{
    for (int i = 0; i < page.count && page.strips; i++)
        if (page.strips[i] == strip) return true;
    return false;
}

void selector(lv_obj_t *parent, int32_t x, int32_t w, const char *caption, const uint16_t *ids, int n,
              const DetailSelector &s, bool title_bar)
{
    header_page_selector_create(parent, x, w, caption, ids, n, s.highlighted || title_bar, s.click, s.data);
}

}  // namespace

// The cap at 4 matters to detail_header_build: the result bounds the index into its column tables,
// which hold three or four entries, and 4 also switches it to the narrower layout.
int detail_header_page_count(void)
{
    const ModelDescriptor *m = model_desc;
    int n = 0;
    for (int i = 0; i < m->page_count; i++)
        if (m->page_table[i].kind == 0) n++;
    return n < 4 ? n : 4;
}

void detail_header_build(lv_obj_t *parent, const DetailHeaderSpec *s)
{
    const ModelDescriptor *m = model_desc;
    // Close button with its two framing boxes.
    lv_obj_t *close = ui_make_box(parent, design_x(4), design_y(4), design_x(60), design_y(60));
    ui_set_bg_color_opaque(close, 0xE70010);
    lv_obj_set_style_radius(close, 4, 0);
    lv_obj_add_flag(close, LV_OBJ_FLAG_CLICKABLE);
    if (s->close) lv_obj_add_event_cb(close, s->close, LV_EVENT_CLICKED, nullptr);
    lv_obj_t *img = lv_img_create(close);
    lv_img_set_src(img, "A:res/common/img_close.png");
    lv_obj_set_style_img_recolor(img, lv_color_white(), 0);
    lv_obj_set_style_img_recolor_opa(img, LV_OPA_COVER, 0);
    lv_obj_center(img);
    lv_obj_t *frame = ui_make_box(parent, design_x(68), design_y(4), design_x(116), design_y(60));
    ui_set_border_if_colored(frame, 1, 0x18D231, LV_OPA_COVER);
    lv_obj_t *title = ui_make_box(parent, design_x(105), design_y(4), design_x(79), design_y(60));
    ui_set_bg_color_opaque(title, 0x085D18);
    ui_set_border_if_colored(title, 1, 0x18D231, LV_OPA_COVER);
    header_close_button_style(close, img, title, frame);
    lv_obj_t *icon = lv_img_create(parent);
    if (s->status_icon) {
        conn_icon_register(icon);
    } else {
        lv_img_set_src(icon, "A:res/setting/png_icon_wifi_conn.png");
        lv_obj_set_style_img_recolor(icon, ui_color(0x52FF7B), 0);
        lv_obj_set_style_img_recolor_opa(icon, LV_OPA_COVER, 0);
    }
    header_title_build(parent, icon, s->section, s->name);

    // Fader-bank pages.
    int pages = detail_header_page_count();
    bool four = pages >= 4;
    // With four pages the last button stands apart at 970, right of the name button, which spans
    // 658 to 968. With up to three pages they end at 540 + 174 = 714 and the name takes 716 to
    // 1064. Moving one of these means moving the name, arrow and selector positions below as well.
    static const int32_t x4[4] = {188, 344, 501, 970}, w4[4] = {154, 155, 155, 155};
    static const int32_t x3[3] = {188, 364, 540};
    // k numbers the buttons placed and picks the column, while i walks the whole page table. They
    // drift apart as soon as a page of another kind lies between fader-bank pages.
    int k = 0;
    for (int i = 0; i < m->page_count && k < pages; i++) {
        const PageTableRow &page = m->page_table[i];
        if (page.kind != 0) continue;
        uint16_t ids[16];
        int n = page_ids(page, s->level_param, ids);
        bool hl = s->highlight_strip >= 0 && page_lists(page, s->highlight_strip);
        lv_event_cb_t click = nullptr;
        intptr_t data = 0;
        // A page opens something on a tap when its first strip is an input channel, and that strip
        // id becomes the callback's data. Pages that start with another family still show their
        // levels but get no callback.
        if (page.count && page.strips && strip_family(page.strips[0]) == STRIP_CHANNEL) {
            click = s->page_click;
            data = page.strips[0];
        }
        header_page_selector_create(parent, four ? x4[k] : x3[k], four ? w4[k] : 174, page.label, ids, n, hl, click,
                                    data);
        k++;
    }

    // The name between its arrows.
    int32_t name_x = four ? 658 : 716, name_w = four ? 310 : 348;
    UiButton name = ui_make_button(parent, design_x(name_x), design_y(4), design_x(name_w), design_y(60), "", 4);
    lv_label_set_text(name.label, s->name);
    // The arrows lie inside the name button's span, for example 659 to 707 and 919 to 967 within
    // 658 to 968. They are created after it and so sit on top, which lets them take the taps at
    // both ends of the name.
    int32_t ax[2] = {four ? 659 : 717, four ? 919 : 1015};
    for (int i = 0; i < 2; i++) {
        UiButton a = ui_make_button(parent, design_x(ax[i]), design_y(5), design_x(48), design_y(58), "", 3);
        if (s->arrow) lv_obj_add_event_cb(a.obj, s->arrow, LV_EVENT_CLICKED, (void *)s->arrow_data[i]);
    }
    triangle_draw(parent, four ? 690 : 748, true);
    triangle_draw(parent, four ? 936 : 1032, false);

    // AUX, DCA and MAIN.
    char caption[16];
    uint16_t ids[16];
    int n = 0;
    for (int b = 0; b < m->aux_count && n < 16; b++) ids[n++] = (uint16_t)(param_bus_base(b) + m->bus_level);
    snprintf(caption, sizeof caption, "AUX1-%d", m->aux_count);
    selector(parent, four ? 1127 : 1066, 155 + (four ? 0 : 20), caption, ids, n, s->aux, false);
    n = 0;
    for (int d = 0; d < m->dca_count && n < 16; d++)
        ids[n++] = (uint16_t)(m->dca_base + m->dca_level + d * m->dca_stride);
    snprintf(caption, sizeof caption, "DCA1-%d", m->dca_count);
    selector(parent, four ? 1284 : 1243, four ? 155 : 175, caption, ids, n, s->dca, s->dca_title_bar);
    // A model with a mono main hands over the left level alone, since it has no right side to
    // show.
    n = 0;
    ids[n++] = (uint16_t)(param_bus_base(BUS_INDEX_MAIN_L) + m->bus_level);
    if (!m->mono_main) ids[n++] = (uint16_t)(param_bus_base(BUS_INDEX_MAIN_R) + m->bus_level);
    selector(parent, four ? 1441 : 1420, four ? 155 : 176, "MAIN", ids, n, s->main, false);
}

// slot selects the same member bit in each DCA and each mute group: word slot / 16, bit slot % 16.
// Both blocks use bus_toggle_cell with different top edges, 98 and 240, and a second row 52 below.
// The cell values are passed to bit_toggle_create in design units, unlike the label positions
// here, which are converted first.
void detail_group_toggles_build(lv_obj_t *parent, int slot)
{
    const ModelDescriptor *m = model_desc;
    ui_make_label(parent, design_x(1444), design_y(72), design_x(148), "DCA GROUP", 3, 0xFFFFFF, UI_ALIGN_CENTER);
    int n = m->dca_count < 8 ? m->dca_count : 8;
    char caption[16];
    for (int d = 0; d < n; d++) {
        int32_t x, y, w;
        if (!bus_toggle_cell(d, n, 98, &x, &y, &w)) break;
        int bit;
        uint16_t id = bus_dca_toggle_param(slot, d, &bit);
        snprintf(caption, sizeof caption, "%d", d + 1);
        bit_toggle_create(parent, x, y, w, caption, id, bit);
    }
    ui_make_label(parent, design_x(1444), design_y(214), design_x(148), "MUTE GROUP", 3, 0xFFFFFF, UI_ALIGN_CENTER);
    int g_count = bus_mute_group_count();
    for (int g = 0; g < g_count; g++) {
        int32_t x, y, w;
        if (!bus_toggle_cell(g, g_count, 240, &x, &y, &w)) break;
        int bit;
        uint16_t id = bus_mute_toggle_param(slot, g, &bit);
        snprintf(caption, sizeof caption, "%d", g + 1);
        bit_toggle_create(parent, x, y, w, caption, id, bit);
    }
}

// Both buttons share one callback and are told apart by their user data, 0 or 1. which uses the
// same numbering to mark the active button; the OUTPUT screen stores the tapped number as its
// fader_view and passes it back here on the next build.
void detail_select_pair_build(lv_obj_t *parent, int which, lv_event_cb_t click)
{
    ui_make_label(parent, design_x(1444), design_y(556), design_x(148), "SELECT", 3, 0xFFFFFF, UI_ALIGN_CENTER);
    UiButton a = ui_make_button(parent, design_x(1444), design_y(582), design_x(148), design_y(48), "PARAMETERS", 3);
    UiButton b = ui_make_button(parent, design_x(1444), design_y(634), design_x(148), design_y(48), "FADER", 3);
    lv_obj_add_event_cb(a.obj, click, LV_EVENT_CLICKED, (void *)(intptr_t)0);
    lv_obj_add_event_cb(b.obj, click, LV_EVENT_CLICKED, (void *)(intptr_t)1);
    select_pair_style(a, b, which);
}

// Attach this to exactly one object per allocation. When two buttons share a record, as POS and
// PRE of a send strip do, a second registration would free the same block twice.
void bus_view_user_data_free_cb(lv_event_t *e) { lv_mem_free(lv_event_get_user_data(e)); }
void dca_view_user_data_free_cb(lv_event_t *e) { lv_mem_free(lv_event_get_user_data(e)); }
