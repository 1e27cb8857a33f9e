// The GEQ INSERT page.
//
// Everything it decides comes from geq_insert_logic; this file only builds
// the widgets, turns clicks into those decisions and sends the write lists.
// One page at a time: the module state below lives while the page object
// exists, except the postponed writes, which the page's deletion flushes.
#include "screens/processing/geq_insert_page.h"

#include <cstdio>
#include <cstring>

#include "model/model.h"
#include "model/param.h"
#include "screens/dropdown_style.h"
#include "link/names.h"
#include "screens/mixing/channel_names.h"
#include "screens/processing/geq_insert_logic.h"
#include "ui/ui_font.h"
#include "ui/ui_lang.h"
#include "ui/ui_look.h"
#include "ui/ui_popup.h"
#include "ui/ui_widgets.h"

namespace {

enum { OPTION_TEXT_MAX = GEQ_INSERT_OPTIONS_MAX * (2 * NAME_TEXT_MAX + 2) };

struct InsertControls {
    lv_obj_t *status;
    lv_obj_t *dropdown;
    lv_obj_t *apply;
    lv_obj_t *apply_label;
    lv_obj_t *recover;
    uint8_t codes[GEQ_INSERT_OPTIONS_MAX];  // 0 NONE; channel + 1, bit 7 a pair
    int count;
    char override_text[80];
};

struct PageState {
    lv_obj_t *page;
    lv_obj_t *dialog_layer;
    lv_obj_t *dialog_reset, *dialog_cancel;
    lv_obj_t *notice;
    lv_timer_t *notice_timer;
    lv_timer_t *pending_timer;
    InsertRequest request;
    InsertWriteList list;  // the commit whose postponed writes wait
    int updating;
    int a_channel;
    bool link_off;
    InsertControls ins[2];
};
PageState st;

GeqInsertWords block_now(void)
{
    const ModelDescriptor *m = model_desc;
    return GeqInsertWords{m->geq_insert_base, param_get(m->geq_insert_base),
                          param_get((uint16_t)(m->geq_insert_base + 1)), m->row_count};
}

bool row_eligible(int row)
{
    const ModelDescriptor *m = model_desc;
    if (row >= m->input_count && !(m->row_labels && m->row_labels[row])) return false;
    int partner = m->row_partner ? m->row_partner[row] : -1;
    return page_lists_input(strip_id(STRIP_CHANNEL, row)) ||
           (partner >= 0 && page_lists_input(strip_id(STRIP_CHANNEL, partner)));
}

void pair_name(int row, char *dst, size_t n)
{
    channel_pair_display_name(dst, n, row, 1);
}

/* ---------------------------------------------------------------- notice */

void notice_expire_cb(lv_timer_t *)
{
    st.notice_timer = nullptr;  // a one-shot timer deletes itself
    if (st.notice) lv_obj_del(st.notice);
}

// Whoever deletes the notice (its timer, a new notice, a layer being
// cleaned) also ends its timer, so no pointer outlives the box.
void notice_deleted_cb(lv_event_t *e)
{
    if (lv_event_get_target(e) != st.notice) return;
    st.notice = nullptr;
    if (st.notice_timer) lv_timer_del(st.notice_timer);
    st.notice_timer = nullptr;
}

void notice_show(const char *text, InsertNoticeColor color)
{
    if (!st.page) return;
    if (st.notice) lv_obj_del(st.notice);
    lv_obj_t *box = lv_obj_create(lv_disp_get_layer_top(nullptr));
    lv_obj_set_size(box, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
    lv_obj_set_style_pad_left(box, 48, 0);
    lv_obj_set_style_pad_right(box, 48, 0);
    lv_obj_set_style_pad_top(box, 16, 0);
    lv_obj_set_style_pad_bottom(box, 16, 0);
    lv_obj_t *label = lv_label_create(box);
    lv_label_set_text(label, lang_translate(text));
    lv_obj_set_style_text_font(label, font_for_size(3), 0);
    const ColorRgb c = color == INSERT_RED ? 0xFF0000 : color == INSERT_GREEN ? 0x00FF00 : 0xFFFFFF;
    ui_style_popup(box, label, c);
    ui_set_bg_color_raw(box, 0x212021);
    lv_obj_set_style_radius(box, 10, 0);
    lv_obj_center(box);
    st.notice = box;
    lv_obj_add_event_cb(box, notice_deleted_cb, LV_EVENT_DELETE, nullptr);
    st.notice_timer = lv_timer_create(notice_expire_cb, GEQ_INSERT_NOTICE_MS, nullptr);
    lv_timer_set_repeat_count(st.notice_timer, 1);
}

/* ---------------------------------------------------------------- commit */

void send_postponed(void)
{
    for (int i = 0; i < st.list.count; i++)
        if (st.list.w[i].postponed) param_set(st.list.w[i].id, st.list.w[i].value);
    st.list.count = 0;
    st.updating = 0;
}

void pending_timer_cb(lv_timer_t *)
{
    st.pending_timer = nullptr;
    send_postponed();
    geq_insert_page_refresh();
}

void commit(const InsertRequest &r)
{
    InsertWriteList l;
    geq_insert_commit_list(block_now(), r, &l);
    if (l.count == 0) return;  // nothing to do (or a list outside the block): no success to report
    InsertWrite imm[GEQ_INSERT_WRITE_MAX];
    int n = geq_insert_immediate_sorted(l, imm);
    for (int i = 0; i < n; i++) param_set(imm[i].id, imm[i].value);
    const char *msg = r.clear ? GEQ_INSERT_MSG_CLEARED : GEQ_INSERT_MSG_APPLIED;
    if (geq_insert_list_has_postponed(l)) {
        st.list = l;
        st.updating = l.count;
        st.pending_timer = lv_timer_create(pending_timer_cb, GEQ_INSERT_PENDING_MS, nullptr);
        lv_timer_set_repeat_count(st.pending_timer, 1);
    } else {
        st.updating = 0;
        geq_insert_page_refresh();
    }
    notice_show(msg, INSERT_GREEN);
}

/* ---------------------------------------------------------------- dialog */

void dialog_close(void)
{
    if (!st.dialog_layer) return;
    lv_obj_t *layer = st.dialog_layer;
    st.dialog_layer = nullptr;
    st.dialog_reset = st.dialog_cancel = nullptr;
    lv_obj_del(layer);
}

void confirm_cb(lv_event_t *e)
{
    const bool reset = (intptr_t)lv_event_get_user_data(e) == 1;
    // The layer goes first: the button that sent this event is its child.
    dialog_close();
    if (!reset || st.updating) return;
    if (geq_insert_request_stale(block_now(), st.request)) {
        notice_show(GEQ_INSERT_MSG_STALE, INSERT_RED);
        return;
    }
    commit(st.request);
}

void layer_click_cb(lv_event_t *e)
{
    if (lv_event_get_target(e) != st.dialog_layer) return;  // a click inside the box
    confirm_cb(e);
}

void dialog_show(const InsertRequest &r)
{
    dialog_close();
    st.request = r;
    InsertDialogText t = geq_insert_dialog_text(block_now(), r);
    lv_obj_t *layer = ui_make_box(lv_disp_get_layer_top(nullptr), 0, 0, lv_disp_get_hor_res(nullptr),
                                  lv_disp_get_ver_res(nullptr));
    lv_point_t sz;
    lv_txt_get_size(&sz, lang_translate(t.text), font_for_size(3), 0, 0, 576, LV_TEXT_FLAG_NONE);
    char title[64];
    snprintf(title, sizeof title, lang_translate("Reset %s?"), t.title);
    lv_obj_t *box = dialog_box_create(layer, 640, (lv_coord_t)(sz.y + 200), title);
    lv_obj_t *text = ui_make_label(box, 32, 80, 576, t.text, 3, 0xF5F7F9, UI_ALIGN_LEFT);
    lv_label_set_long_mode(text, LV_LABEL_LONG_WRAP);
    UiButton reset = dialog_button_add(box, 0, "RESET", 0xE5484D);
    UiButton cancel = dialog_button_add(box, 1, "CANCEL", 0);
    lv_obj_add_event_cb(reset.obj, confirm_cb, LV_EVENT_CLICKED, (void *)(intptr_t)1);
    lv_obj_add_event_cb(cancel.obj, confirm_cb, LV_EVENT_CLICKED, (void *)(intptr_t)0);
    lv_obj_add_event_cb(layer, layer_click_cb, LV_EVENT_CLICKED, (void *)(intptr_t)0);
    st.dialog_layer = layer;
    st.dialog_reset = reset.obj;
    st.dialog_cancel = cancel.obj;
}

void run(const InsertAction &a)
{
    if (a.kind == INSERT_NOTICE)
        notice_show(a.notice, a.color);
    else if (a.kind == INSERT_DIALOG)
        dialog_show(a.request);
    else
        commit(a.request);
}

/* ---------------------------------------------------------------- buttons */

void apply_cb(lv_event_t *e)
{
    const int k = (int)(intptr_t)lv_event_get_user_data(e);
    InsertControls &c = st.ins[k];
    int sel = st.page ? lv_dropdown_get_selected(c.dropdown) : 0;
    uint8_t code = sel >= 0 && sel < c.count ? c.codes[sel] : 0;
    run(geq_insert_apply_decide(block_now(), k, code & 0x7F, (code & 0x80) != 0, st.link_off, st.updating != 0));
}

void recover_cb(lv_event_t *e)
{
    const int k = (int)(intptr_t)lv_event_get_user_data(e);
    run(geq_insert_recover_decide(block_now(), k, st.updating != 0));
}

void refresh_listener(uint16_t, uint16_t, void *)
{
    if (st.page && !st.updating) geq_insert_page_refresh();
}

void page_deleted_cb(lv_event_t *)
{
    dialog_close();
    if (st.pending_timer) lv_timer_del(st.pending_timer);
    st.pending_timer = nullptr;
    // Gone first: the writes below notify the page's own listeners, which
    // must not touch widgets that are being deleted.
    st.page = nullptr;
    for (auto &c : st.ins) c = InsertControls{};
    // Leaving the page never loses the new assignment.
    send_postponed();
}

void set_clickable(lv_obj_t *o, bool on)
{
    if (on)
        lv_obj_add_flag(o, LV_OBJ_FLAG_CLICKABLE);
    else
        lv_obj_clear_flag(o, LV_OBJ_FLAG_CLICKABLE);
}

void status_set(lv_obj_t *label, const char *name, const char *state)
{
    char text[96];
    if (name)
        snprintf(text, sizeof text, "%s  -  %s", name, lang_translate(state));
    else
        snprintf(text, sizeof text, "%s", lang_translate(state));
    lv_label_set_text(label, text);
    uint16_t c = strcmp(state, "ACTIVE") == 0 ? 0x3DED : strcmp(state, "LINK OFF") == 0 ? 0xF5A7 : 0xB5D8;
    lv_obj_set_style_text_color(label, ui_c565(c), 0);
}

}  // namespace

bool geq_insert_channel_is_pair(int n)
{
    const ModelDescriptor *m = model_desc;
    if (n < 0 || n + 1 >= m->row_count) return false;
    if (m->row_partner && m->row_partner[n] == n + 1) return true;
    return n % 2 == 0 && n < 32 && m->link_mask_id && (param_get(m->link_mask_id) >> (n / 2) & 1);
}

void geq_insert_page_refresh(void)
{
    if (!st.page) return;
    const GeqInsertWords w = block_now();
    const int a = geq_insert_channel_of(w.a, w.limit), b = geq_insert_channel_of(w.b, w.limit);
    const bool stereo = geq_insert_stereo(w);
    st.a_channel = a;
    st.link_off = stereo && !geq_insert_channel_is_pair(a - 1);
    char name[2 * NAME_TEXT_MAX + 4];

    // Statuses.
    if (!a) {
        status_set(st.ins[0].status, nullptr, "NOT ASSIGNED");
    } else {
        if (stereo)
            pair_name(a - 1, name, sizeof name);
        else
            channel_display_name(a - 1, name, sizeof name);
        status_set(st.ins[0].status, name,
                   stereo && st.link_off ? "LINK OFF" : (w.a & GEQ_INSERT_BYPASS_BIT) ? "BYPASSED" : "ACTIVE");
    }
    if (stereo) {
        status_set(st.ins[1].status, nullptr, "STEREO LINK (A)");
    } else if (b) {
        channel_display_name(b - 1, name, sizeof name);
        status_set(st.ins[1].status, name, (w.b & GEQ_INSERT_BYPASS_BIT) ? "BYPASSED" : "ACTIVE");
    } else {
        status_set(st.ins[1].status, nullptr, "NOT ASSIGNED");
    }

    // Options: every eligible row, whatever the length of its name.
    static char options[OPTION_TEXT_MAX];
    for (int k = 0; k < 2; k++) {
        InsertControls &c = st.ins[k];
        InsertOptionRow rows[GEQ_INSERT_OPTIONS_MAX];
        int n = geq_insert_option_rows(k, w.limit, row_eligible, geq_insert_channel_is_pair, rows);
        size_t len = (size_t)snprintf(options, sizeof options, "%s", lang_translate("NONE"));
        c.codes[0] = 0;
        c.count = 1;
        const int cur = k == 0 ? a : b;
        int selected = 0;
        for (int i = 0; i < n; i++) {
            if (rows[i].pair)
                pair_name(rows[i].row, name, sizeof name);
            else
                channel_display_name(rows[i].row, name, sizeof name);
            len += (size_t)snprintf(options + len, sizeof options - len, "\n%s", name);
            c.codes[c.count] = (uint8_t)((rows[i].row + 1) | (rows[i].pair ? 0x80 : 0));
            if (cur && rows[i].row + 1 == cur) selected = c.count;
            c.count++;
        }
        lv_dropdown_set_options(c.dropdown, options);
        lv_dropdown_set_selected(c.dropdown, (uint16_t)selected);
    }

    // Insert A: a text over the selection while the pair no longer holds.
    InsertControls &ca = st.ins[0];
    if (st.link_off) {
        pair_name(a - 1, ca.override_text, sizeof ca.override_text);
        lv_dropdown_set_text(ca.dropdown, ca.override_text);
    } else if (a && geq_insert_channel_is_pair(a - 1) && !stereo) {
        channel_display_name(a - 1, ca.override_text, sizeof ca.override_text);
        lv_dropdown_set_text(ca.dropdown, ca.override_text);
    } else {
        lv_dropdown_set_text(ca.dropdown, nullptr);
    }
    if (st.link_off) {
        char t[32];
        snprintf(t, sizeof t, lang_translate("KEEP CH%d ON A"), a);
        lv_label_set_text(ca.apply_label, t);
    } else {
        lv_label_set_text(ca.apply_label, lang_translate("APPLY"));
    }

    // Insert B follows A while they are a stereo pair.
    InsertControls &cb = st.ins[1];
    if (stereo) {
        pair_name(a - 1, name, sizeof name);
        snprintf(cb.override_text, sizeof cb.override_text, lang_translate("PAIR %s (A)"), name);
        lv_dropdown_set_text(cb.dropdown, cb.override_text);
    } else {
        lv_dropdown_set_text(cb.dropdown, nullptr);
    }
    set_clickable(cb.dropdown, !stereo);
    set_clickable(cb.apply, !stereo);
    set_clickable(cb.recover, !stereo);
}

void geq_insert_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w)
{
    const ModelDescriptor *m = model_desc;
    for (auto &c : st.ins) c = InsertControls{};
    if (m->geq_insert_base == 0) {
        ui_make_label(parent, x, (lv_coord_t)(y + 40), w, "GEQ INSERT: not available on this model", 6, 0x838183,
                      UI_ALIGN_CENTER);
        return;
    }
    st.page = ui_make_box(parent, x, y, w, 1);
    lv_obj_add_event_cb(st.page, page_deleted_cb, LV_EVENT_DELETE, nullptr);
    for (int k = 0; k < 2; k++) {
        InsertControls &c = st.ins[k];
        const lv_coord_t t = (lv_coord_t)(y + 169 * k);
        lv_obj_t *panel = ui_make_box(parent, (lv_coord_t)(x + 16), (lv_coord_t)(t + 16), (lv_coord_t)(w - 32), 153);
        ui_set_bg_color_raw(panel, 0x1E2126);
        lv_obj_set_style_radius(panel, 12, 0);
        ui_make_label(parent, (lv_coord_t)(x + 32), (lv_coord_t)(t + 32), 0, k ? "INSERT B" : "INSERT A", 9, 0xFFFFFF,
                      UI_ALIGN_LEFT);
        c.status = ui_make_label(parent, (lv_coord_t)(x + 32), (lv_coord_t)(t + 38), (lv_coord_t)(w - 64), "", 6,
                                 0xB5D8B5, UI_ALIGN_RIGHT);
        c.dropdown = lv_dropdown_create(parent);
        lv_obj_set_pos(c.dropdown, (lv_coord_t)(x + 32), (lv_coord_t)(t + 93));
        lv_obj_set_size(c.dropdown, 240, 56);
        lv_obj_t *arrow = lv_label_create(c.dropdown);
        lv_label_set_text(arrow, LV_SYMBOL_DOWN);
        lv_obj_align(arrow, LV_ALIGN_RIGHT_MID, -12, 0);
        lv_dropdown_set_symbol(c.dropdown, nullptr);
        dropdown_style(c.dropdown, arrow);
        // The symbol glyphs live in the built-in fonts, not in the UI face.
        lv_obj_set_style_text_font(arrow, &lv_font_builtin_20, 0);
        lv_obj_set_style_pad_right(c.dropdown, 40, 0);
        lv_obj_t *list = lv_dropdown_get_list(c.dropdown);
        lv_obj_set_style_max_height(list, 260, 0);
        lv_obj_set_style_text_line_space(list, 16, 0);
        lv_obj_set_style_text_font(list, font_for_size(4), 0);
        lv_obj_set_style_width(list, 4, LV_PART_SCROLLBAR);
        lv_obj_set_style_radius(list, LV_RADIUS_CIRCLE, LV_PART_SCROLLBAR);
        c.apply = ui_make_flat_button(parent, (lv_coord_t)(x + 288), (lv_coord_t)(t + 93), 180, 56, "APPLY", 4);
        ui_set_bg_color_raw(c.apply, 0x03B1E7);
        lv_obj_set_style_border_width(c.apply, 0, 0);
        c.apply_label = lv_obj_get_child(c.apply, 0);
        if (c.apply_label) lv_obj_set_style_text_color(c.apply_label, ui_c565(0x0083), 0);
        c.recover = ui_make_flat_button(parent, (lv_coord_t)(x + 484), (lv_coord_t)(t + 93), 180, 56, "RECOVER", 4);
        lv_obj_set_style_border_width(c.recover, 0, 0);
        lv_obj_add_event_cb(c.apply, apply_cb, LV_EVENT_CLICKED, (void *)(intptr_t)k);
        lv_obj_add_event_cb(c.recover, recover_cb, LV_EVENT_CLICKED, (void *)(intptr_t)k);
    }
    lv_obj_t *help = ui_make_label(parent, (lv_coord_t)(x + 32), (lv_coord_t)(y + 354), (lv_coord_t)(w - 32),
                                   "Changing the channel resets the GEQ to flat (0 dB). Each insert is a 15-band "
                                   "graphic EQ placed on one input channel. A stereo pair (fixed or linked "
                                   "channels) uses both inserts: A = left, B = right.",
                                   3, 0xB5B5C6, UI_ALIGN_LEFT);
    lv_label_set_long_mode(help, LV_LABEL_LONG_WRAP);
    lv_obj_set_style_text_color(help, ui_c565(0xB5D8), 0);
    param_subscribe(m->geq_insert_base, refresh_listener, nullptr);
    param_subscribe((uint16_t)(m->geq_insert_base + 1), refresh_listener, nullptr);
    if (m->link_mask_id) param_subscribe(m->link_mask_id, refresh_listener, nullptr);
    geq_insert_page_refresh();
}

GeqInsertPageView geq_insert_page_view(void)
{
    GeqInsertPageView v{};
    v.page = st.page;
    for (int k = 0; k < 2; k++) {
        v.status[k] = st.ins[k].status;
        v.dropdown[k] = st.ins[k].dropdown;
        v.apply[k] = st.ins[k].apply;
        v.recover[k] = st.ins[k].recover;
    }
    v.dialog_layer = st.dialog_layer;
    v.dialog_reset = st.dialog_reset;
    v.dialog_cancel = st.dialog_cancel;
    v.notice = st.notice;
    v.updating = st.updating;
    return v;
}
