// The fader bank, the AUX and DCA banks and the FADER page.
#include "screens/mixing/banks.h"

#include <stdio.h>
#include <string.h>

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/channel_names.h"
#include "screens/mixing/mix_ops.h"
#include "screens/mixing/phantom.h"
#include "screens/mixing/strips.h"
#include "screens/screens.h"
#include "ui/bound_controls.h"
#include "ui/fader.h"
#include "ui/level_meter.h"
#include "ui/screen_logic.h"
#include "ui/screen_manager.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"

namespace {

// Lays out the mixer's bank screens and the FADER page, and binds their controls to parameter ids
// worked out from the model descriptor. The builders measure the display, split the space into
// cells, fill these from the page table and finish with the main strips and the meter bridge. On
// the FADER page a row-space number stands for a channel, main side, FX or AUX, and it drives the
// highlight, the name colour and the screen a name button opens. Page mode, sends-on-faders bus,
// highlight and remembered selections outlive a screen, so callbacks change them and then show the
// page again. strips_install registers the builders.
enum {
    BANK_MEMORY_ROWS = 32,
    HIGHLIGHT_MAX = 48,
    STRIP_SET_MAX = 64,
    LIST_MAX = 48,
    SEND_ENTRY_MAX = 48,
    SEND_ROWS_MAX = 40,
    BUS_BUTTON_MAX = 20,
};

/* ---- state that lives for the run ---------------------------------------- */

bool memory_ready;
// Selection stored per bank row, with -1 for none. The contents count once memory_ready is set,
// because bank_memory_step fills both arrays with -1 at that point.
int16_t memory_channel[BANK_MEMORY_ROWS];
int16_t memory_fx[BANK_MEMORY_ROWS];
// Row of the bank built last. bank_screen_build writes it too, so coming back from an AUX or DCA
// bank on another row counts as a change of row.
int last_bank_row = -1;

int page_mode;            // 0 channels, 1 stereo rows, FX and AUX
// AUX buses come first and FX buses follow: with 8 AUX buses, 10 is the third FX bus. -1 means the
// mode is off.
int sof_bus = -1;         // sends-on-faders bus
// Row-space number of the marked strip, or -1 for none. It is kept as a number and not as an
// object, so the mark can be drawn again after a rebuild.
int highlighted = -1;

// A box and the row-space number it stands for. obj becomes null once LVGL deletes the box, and
// the entry keeps its place until the table is restarted.
struct Highlight {
    lv_obj_t *obj;
    int32_t index;
};
Highlight highlights[HIGHLIGHT_MAX];
int highlight_count;

// Static together with strip_names, because a StripParamSet keeps a pointer to its label and not a
// copy of the text.
StripParamSet strip_sets[STRIP_SET_MAX];
char strip_names[STRIP_SET_MAX][34];

// One cell of the sends-on-faders view: the name shown, the row it highlights, whether L and R
// marks are drawn, and the id of the send parameter.
struct SendEntry {
    char name[34];
    int32_t row_space;
    bool marks;
    uint16_t id;
};
SendEntry send_entries[SEND_ENTRY_MAX];

/* ---- small helpers -------------------------------------------------------- */

void *ip(intptr_t v) { return (void *)v; }

// A zero width in the descriptor means the model gives none, and the variant then decides between
// 160 and 180.
int main_width(void)
{
    const ModelDescriptor *m = model_desc;
    if (m->bank_main_width) return m->bank_main_width;
    return m->model_variant ? 160 : 180;
}

int bridge_height(void) { return model_desc->bank_meter_height ? model_desc->bank_meter_height : 180; }

// A page row outside the page table is a page without strips.
const PageTableRow *page_of(int row)
{
    const ModelDescriptor *m = model_desc;
    if (row < 0 || row >= m->page_count || !m->page_table) return nullptr;
    return &m->page_table[row];
}

// Also answers 0 for a null page or a page without a strip list, so loops bounded by this count
// can read strips without a check of their own.
int page_strip_count(const PageTableRow *p) { return p && p->strips ? p->count : 0; }

// A kind 0 page with more than 8 strips switches the banks to 7 columns. Over two rows that gives
// 14 cells, against 8 with 4 columns.
int bank_columns(void)
{
    const ModelDescriptor *m = model_desc;
    for (int i = 0; i < m->page_count; i++)
        if (m->page_table[i].kind == 0 && m->page_table[i].count > 8) return 7;
    return 4;
}

const char *row_label(int row)
{
    const ModelDescriptor *m = model_desc;
    if (row < 0 || row >= m->row_count || !m->row_labels) return nullptr;
    return m->row_labels[row];
}

bool is_digi(int row)
{
    const char *l = row_label(row);
    return l && strcmp(l, "DIGI") == 0;
}

// -1 means no partner, and it is also the answer for a row outside the table or a model without
// partner data. Callers test for >= 0 before they use the result.
int partner_of(int row)
{
    const ModelDescriptor *m = model_desc;
    if (row < 0 || row >= m->row_count || !m->row_partner) return -1;
    return m->row_partner[row];
}

uint16_t main_block(int side)
{
    const ModelDescriptor *m = model_desc;
    return (uint16_t)(m->main_base + (side ? m->main_r_index : m->main_l_index) * m->bus_stride);
}

// Sits 4 pixels above the bottom edge. The builders subtract the same bridge_height from the space
// for strips, so the two must agree or they overlap.
void bridge(lv_obj_t *parent, int32_t HR, int32_t VR)
{
    int32_t B = bridge_height();
    meter_bridge_build(parent, 4, VR - B - 4, HR - 8, B);
    level_meters_start();
}

// Width of cell k of n cells over width w with gap g, the remainder spread
// one pixel each over the last cells; x of cell k from x0.
void split_cell(int32_t w, int n, int32_t g, int k, int32_t x0, int32_t *x, int32_t *cw)
{
    // n must be above zero. Example: w 1408, n 13, g 6 leaves 1336 pixels, so base is 102 and
    // extra is 10. Cells 0 to 2 are 102 wide and cells 3 to 12 are 103.
    int32_t base = (w - g * (n - 1)) / n;
    int32_t extra = (w - g * (n - 1)) % n;
    int32_t first_wide = n - extra;
    // Counts the wider cells to the left of k. In the example with x0 4, cell 12 has 9 of them and
    // starts at 4 + 12 * 108 + 9 = 1309, so it ends at 1412, which is x0 + w.
    int32_t before = k > first_wide ? k - first_wide : 0;
    *x = x0 + k * (base + g) + before;
    *cw = base + (k >= first_wide ? 1 : 0);
}

/* ---- highlight ------------------------------------------------------------ */

void highlight_add(lv_obj_t *obj, int index)
{
    // With the table full the box still exists and takes presses, but highlight_cb no longer
    // restyles it.
    if (highlight_count >= HIGHLIGHT_MAX) return;
    highlights[highlight_count].obj = obj;
    highlights[highlight_count].index = index;
    highlight_count++;
}

// Restyles the whole table and not just the pressed box, which is how the former mark goes away.
// Entries sharing the index light up together.
void highlight_cb(lv_event_t *e)
{
    highlighted = (int)(intptr_t)lv_event_get_user_data(e);
    for (int i = 0; i < highlight_count; i++)
        if (highlights[i].obj) select_box_style(highlights[i].obj, highlights[i].index == highlighted);
}

// Runs when a box is deleted and clears its pointer, so that highlight_cb doesn't style a dead
// object. Matching by object means a box from an earlier page leaves the new entries alone.
void highlight_forget_cb(lv_event_t *e)
{
    lv_obj_t *o = lv_event_get_target(e);
    for (int i = 0; i < highlight_count; i++)
        if (highlights[i].obj == o) highlights[i].obj = nullptr;
}

// Must be created before the controls of its cell. They are siblings under the same parent, and
// LVGL draws later siblings on top.
lv_obj_t *select_box(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, int index)
{
    lv_obj_t *box = ui_make_box(parent, x, y, w, h);
    select_box_style(box, index == highlighted);
    lv_obj_add_flag(box, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(box, highlight_cb, LV_EVENT_PRESSED, ip(index));
    lv_obj_add_event_cb(box, highlight_forget_cb, LV_EVENT_DELETE, nullptr);
    highlight_add(box, index);
    return box;
}

/* ---- fader bank ----------------------------------------------------------- */

void bank_memory_step(int r)
{
    // A row outside the memory leaves the selection and last_bank_row as they are.
    if (r < 0 || r >= BANK_MEMORY_ROWS) return;
    if (!memory_ready) {
        for (int i = 0; i < BANK_MEMORY_ROWS; i++) memory_channel[i] = memory_fx[i] = -1;
        memory_ready = true;
    }
    // Restores only on a change of row, so rebuilding the same bank keeps a selection made since
    // the last build. On a first visit the FX selection is dropped and the current channel stays.
    if (r != last_bank_row) {
        if (memory_channel[r] < 0) selected_fx_set(-1);
        else selected_channel_set(memory_channel[r]);
        if (memory_fx[r] >= 0) selected_fx_set(memory_fx[r]);
    }
    last_bank_row = r;
    // Stores what is selected after the restore. A later choice therefore reaches the memory when
    // this row is built again, not at the moment it is made.
    memory_channel[r] = (int16_t)selected_channel_get();
    memory_fx[r] = (int16_t)selected_fx_get();
}

// Placement cursor for the column: n counts the rows already added and sets where the next one
// goes.
struct SendsColumn {
    lv_obj_t *parent;
    int32_t x;
    int n;
};

// Rows are 26 pixels apart from y 98, so the fourth lies at 176. lv_label_set_text copies the
// text, which lets the caller reuse one name buffer for the whole column.
void send_row(SendsColumn *c, uint16_t id, const char *label)
{
    int32_t y = 98 + 26 * c->n;
    send_slider_create(c->parent, c->x + 11, y, 95, 6, id);
    lv_obj_t *l = ui_make_boxed_label(c->parent, c->x + 112, y - 8, 46, "", 2, 0xFFFFFF, 1);
    lv_label_set_text(l, label);
    c->n++;
}

// Shows the sends of the selected FX, or else of the selected channel. Without a valid selection
// the empty box remains. It reads the shared selection, so bank_memory_step has to run first.
void sends_column(lv_obj_t *parent, int32_t x, int32_t S, const PageTableRow *page)
{
    const ModelDescriptor *m = model_desc;
    lv_obj_t *box = ui_make_box(parent, x, 56, 160, S);
    ui_set_bg_color(box, 0x102031, LV_OPA_COVER);
    lv_obj_set_style_radius(box, 4, 0);
    lv_obj_t *title = ui_make_boxed_label(parent, x, 56, 160, "", 4, 0xFFFFFF, 2);
    SendsColumn c = {parent, x, 0};
    char name[80], a[34], b[34];

    int fx = selected_fx_get();
    // An FX selection on a model with a zero fx_stride skips this branch and ends at the next
    // return, because fx is still >= 0 there.
    if (fx >= 0 && m->fx_stride) {
        if (fx >= m->fx_count) return;
        fx_display_name(fx, name, sizeof name);
        lv_label_set_text(title, name);
        uint16_t B = (uint16_t)(m->fx_base + fx * m->fx_stride);
        for (int k = 0; k < m->aux_count; k++) {
            aux_display_name(k, name, sizeof name);
            send_row(&c, (uint16_t)(B + m->fx_aux_send + k), name);
        }
        main_display_name(0, name, sizeof name);
        send_row(&c, (uint16_t)(B + m->fx_main_l), name);
        main_display_name(1, name, sizeof name);
        send_row(&c, (uint16_t)(B + m->fx_main_r), name);
        return;
    }
    int row = selected_channel_get();
    if (fx >= 0 || row < 0 || row > 255 || row >= m->row_count) return;
    bool shown_here = false;
    // Stops at 16 because the bank builder cuts its strips there too. The short-circuit on a zero
    // count also covers a null page.
    for (int i = 0; i < page_strip_count(page) && i < 16; i++) shown_here = shown_here || page->strips[i] == row;
    // A linked pair is edited through its even row: 7 becomes 6 and the title shows both names.
    // shown_here was worked out before this, from the row actually selected.
    if (param_is_linked_channel(chan_block_base(row), nullptr, nullptr)) {
        row &= ~1;
        channel_display_name(row, a, sizeof a);
        channel_display_name(row + 1, b, sizeof b);
        snprintf(name, sizeof name, "%s/%s", a, b);
    } else {
        channel_display_name(row, name, sizeof name);
    }
    lv_label_set_text(title, name);
    uint16_t B = chan_block_base(row);
    int p = partner_of(row);
    uint16_t P = p >= 0 ? chan_block_base(p) : 0;
    // The row's own strip on this page already copies its sends and MAIN L
    // to the partner; a second entry would send every partner write twice.
    bool copy = p >= 0 && !shown_here;
    for (int k = 0; k < m->aux_count; k++) {
        uint16_t id = (uint16_t)(B + m->ch_aux_send + k);
        // The mirror carries a change of this send to the same send of the partner row.
        if (copy) param_mirror_add(id, (uint16_t)(P + m->ch_aux_send + k));
        aux_display_name(k, name, sizeof name);
        send_row(&c, id, name);
    }
    for (int k = 0; k < m->fx_count; k++) {
        uint16_t id = (uint16_t)(B + m->ch_fx_send + k);
        if (copy) param_mirror_add(id, (uint16_t)(P + m->ch_fx_send + k));
        fx_display_name(k, name, sizeof name);
        send_row(&c, id, name);
    }
    uint16_t l_id = (uint16_t)(B + m->ch_main_l), r_id = (uint16_t)(B + m->ch_main_r);
    // With a partner, MAIN L is edited in the first block of the pair and MAIN R in the second,
    // whichever of the two rows is selected.
    if (p >= 0) {
        uint16_t lo = chan_pair_first_base(row), hi = chan_pair_second_base(row);
        l_id = (uint16_t)(lo + m->ch_main_l);
        r_id = (uint16_t)(hi + m->ch_main_r);
        // The row's own strip mirrors L from its own block. When the selected row isn't the first
        // of the pair, l_id lies in the other block, so the mirror is needed even if the strip is
        // on the page.
        if (copy || l_id != B + m->ch_main_l) param_mirror_add(l_id, (uint16_t)(hi + m->ch_main_l));
        param_mirror_add_reset(r_id, (uint16_t)(lo + m->ch_main_r), 0);
    }
    main_display_name(0, name, sizeof name);
    send_row(&c, l_id, name);
    main_display_name(1, name, sizeof name);
    send_row(&c, r_id, name);
}

/* ---- FADER page ----------------------------------------------------------- */

int32_t page_px(int32_t v, int32_t HR) { return HR >= 1600 ? v : v * HR / 1600; }

// While a bus is on the faders the first press just leaves that mode and keeps page_mode. The next
// press switches between the two sets of strips.
void mode_button_cb(lv_event_t *)
{
    if (sof_bus >= 0) {
        bus_solo_set(sof_bus, false);
        sof_bus = -1;
    } else {
        page_mode = !page_mode;
    }
    highlighted = -1;
    screen_show(SCREEN_FADER_PAGE, -1);
}

void bus_button_cb(lv_event_t *e)
{
    int i = (int)(intptr_t)lv_event_get_user_data(e);
    // Pressing the active bus again leaves its solo alone. For another bus the old solo goes off
    // before the new one goes on.
    if (i != sof_bus) {
        if (sof_bus >= 0) bus_solo_set(sof_bus, false);
        bus_solo_set(i, true);
    }
    sof_bus = i;
    highlighted = -1;
    screen_show(SCREEN_FADER_PAGE, -1);
}

// Shared by the POS and PRE buttons of one cell. The delete event of POS frees it and PRE merely
// borrows it, so the two buttons have to go together.
struct TapRecord {
    lv_obj_t *pos, *pos_label, *pre, *pre_label;
    uint16_t id;
    ParamSubHandle sub;
};

// Bit 15 of a send value selects PRE: 0x8123 lights PRE and 0x0123 lights POS. It runs on
// parameter changes and once by hand when the cell is built.
void tap_look_cb(uint16_t, uint16_t value, void *ctx)
{
    TapRecord *t = (TapRecord *)ctx;
    bool pre = (value & 0x8000) != 0;
    ui_button_set_look(UiButton{t->pos, t->pos_label}, pre ? 0 : 4);
    ui_button_set_look(UiButton{t->pre, t->pre_label}, pre ? 3 : 0);
}

// Unsubscribes before freeing. In the other order a parameter change could call tap_look_cb with a
// freed record.
void tap_delete_cb(lv_event_t *e)
{
    TapRecord *t = (TapRecord *)lv_event_get_user_data(e);
    param_unsubscribe(t->sub);
    lv_mem_free(t);
}

void send_pos_cb(lv_event_t *e)
{
    const TapRecord *t = (const TapRecord *)lv_event_get_user_data(e);
    // Clears bit 15 and keeps the level bits: 0x8123 becomes 0x0123. The buttons aren't touched
    // here, as the subscription repaints them.
    param_set(t->id, (uint16_t)(param_get(t->id) & 0x7FFF));
}

void send_pre_cb(lv_event_t *e)
{
    const TapRecord *t = (const TapRecord *)lv_event_get_user_data(e);
    param_set(t->id, (uint16_t)(param_get(t->id) | 0x8000));
}

struct CellGeo {
    int32_t p, w2, h2, n, b;
};

// Shared by both kinds of FADER page cell so that they line up. A cell 374 high with inset 5 has
// 364 inside, of which the name takes 47 and the button row 43.
CellGeo cell_geo(int32_t w, int32_t h)
{
    CellGeo g;
    g.p = model_desc->page_select_inset ? model_desc->page_select_inset : 5;
    g.w2 = w - 2 * g.p;
    g.h2 = h - 2 * g.p;
    g.n = 13 * g.h2 / 100;
    g.b = 12 * g.h2 / 100;
    return g;
}

void name_button(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, const char *label, int index)
{
    UiButton nb = ui_make_button(parent, x, y, w, h, "", 3);
    lv_label_set_text(nb.label, label);
    // LVGL shortens a label with dots only within a set width, so the width below is required. It
    // leaves 3 pixels on either side.
    lv_label_set_long_mode(nb.label, LV_LABEL_LONG_DOT);
    lv_obj_set_width(nb.label, w > 6 ? w - 6 : w);
    lv_obj_set_style_text_align(nb.label, LV_TEXT_ALIGN_CENTER, 0);
    lv_obj_center(nb.label);
    // A press marks the strip at once, while the screen opens on the click, when the button is let
    // go.
    lv_obj_add_event_cb(nb.obj, highlight_cb, LV_EVENT_PRESSED, ip(index));
    lv_obj_add_event_cb(nb.obj, on_page_button_clicked, LV_EVENT_CLICKED, ip(index));
    channel_color_bind(nb.obj, name_slot_of_row(index), 0);
}

// Builds one sends-on-faders cell from top to bottom: name, POS and PRE, then the fader with its
// value label. Fader, label and both buttons work on the one id in e->id.
void send_fader_cell(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, const SendEntry *e)
{
    CellGeo g = cell_geo(w, h);
    select_box(parent, x, y, w, h, e->row_space);
    name_button(parent, x + g.p, y + g.p, g.w2, g.n, e->name, e->row_space);
    int32_t by = y + g.p + g.n + 4;
    int32_t pw = g.w2 / 2 - 1;
    UiButton pos = ui_make_button(parent, x + g.p, by, pw, g.b, "POS", 2);
    // PRE takes what POS and the 2-pixel gap leave, so an odd width is filled: 85 splits into 41,
    // 2 and 42.
    UiButton pre = ui_make_button(parent, x + g.p + pw + 2, by, g.w2 - pw - 2, g.b, "PRE", 2);
    TapRecord *t = (TapRecord *)lv_mem_alloc(sizeof(TapRecord));
    *t = TapRecord{pos.obj, pos.label, pre.obj, pre.label, e->id, 0};
    lv_obj_add_event_cb(pos.obj, tap_delete_cb, LV_EVENT_DELETE, t);
    lv_obj_add_event_cb(pos.obj, send_pos_cb, LV_EVENT_CLICKED, t);
    lv_obj_add_event_cb(pre.obj, send_pre_cb, LV_EVENT_CLICKED, t);
    lv_obj_add_event_cb(pos.obj, highlight_cb, LV_EVENT_CLICKED, ip(e->row_space));
    lv_obj_add_event_cb(pre.obj, highlight_cb, LV_EVENT_CLICKED, ip(e->row_space));
    t->sub = param_subscribe(e->id, tap_look_cb, t);
    // Sets the look from the present value, so that the buttons don't have to wait for the first
    // change.
    tap_look_cb(e->id, param_get(e->id), t);

    // The 8 added to the start is taken off the height again, so the fader ends exactly at the
    // inner bottom edge of the cell.
    int32_t fy = y + g.p + g.n + g.b + 8, fh = g.h2 - g.n - g.b - 8;
    FaderState *f = fader_create(parent, x + g.p + (g.w2 - 56) / 2 + 6, fy, 56, fh, 4, e->id, -1);
    lv_obj_add_event_cb(f->body, highlight_cb, LV_EVENT_CLICKED, ip(e->row_space));
    if (e->marks) {
        static const char *const lr[2] = {"L", "R"};
        for (int k = 0; k < 2; k++) {
            lv_obj_t *mk = ui_make_box(parent, x + g.p, fy + k * 20, 20, 18);
            ui_set_bg_color(mk, 0x3199FF, LV_OPA_COVER);
            ui_make_label(mk, 0, 1, 20, lr[k], 2, 0xFFFFFF, UI_ALIGN_CENTER);
        }
    }
    lv_obj_t *l = ui_make_label(parent, x + g.p, fy, g.w2, "", 3, 0xFFFFFF, UI_ALIGN_RIGHT);
    // The lambda captures nothing and so converts to a plain callback, with the label passed as
    // ctx. The handle is kept in the label's binding.
    param_binding_attach(l, nullptr, e->id, nullptr)->sub = param_subscribe(
        e->id, [](uint16_t, uint16_t v, void *ctx) { label_gain_tenths(nullptr, v, (lv_obj_t *)ctx); }, l);
    label_gain_tenths(nullptr, param_get(e->id), l);
}

// Fills send_entries for one bus and returns the count: channel rows in page order, then the DIGI
// row, then, for an AUX bus, the FX rows. It also registers the partner mirrors, so it does more
// than collect.
int collect_send_entries(int bus)
{
    const ModelDescriptor *m = model_desc;
    bool aux = bus < m->aux_count;
    int n = 0, rows = 0;
    auto send_id = [&](int row) {
        uint16_t B = chan_block_base(row);
        return (uint16_t)(aux ? B + m->ch_aux_send + bus : B + m->ch_fx_send + (bus - m->aux_count));
    };
    auto add_row = [&](int row, bool marks) {
        // No bounds check here: at most 40 page rows and one DIGI row come through, which fits the
        // 48 entries. Raising SEND_ROWS_MAX has to respect that.
        SendEntry &e = send_entries[n++];
        channel_display_name(row, e.name, sizeof e.name);
        e.row_space = row;
        e.marks = marks;
        e.id = send_id(row);
        int p = partner_of(row);
        if (p >= 0) {
            uint16_t pb = chan_block_base(p);
            // Same offset as send_id but in the partner's block, so one fader moves the send of
            // both rows.
            param_mirror_add(e.id, (uint16_t)(aux ? pb + m->ch_aux_send + bus : pb + m->ch_fx_send + (bus - m->aux_count)));
        }
    };
    for (int pg = 0; pg < m->page_count; pg++) {
        const PageTableRow *r = &m->page_table[pg];
        for (int i = 0; i < page_strip_count(r) && rows < SEND_ROWS_MAX; i++) {
            int id = r->strips[i];
            // DIGI is skipped here because it is added once after the loop, wherever its strip may
            // be.
            if (id >= 256 || id >= m->row_count || is_digi(id)) continue;
            add_row(id, partner_of(id) >= 0 && aux && m->fader_page_flag != 0);
            rows++;
        }
    }
    for (int r = 0; r < m->row_count; r++)
        if (is_digi(r)) {
            add_row(r, aux);
            break;
        }
    // FX rows have sends to AUX buses here, so an FX bus lists channels alone. This loop checks
    // the table size itself.
    if (aux && m->fx_stride)
        for (int f = 0; f < m->fx_count && n < SEND_ENTRY_MAX; f++) {
            SendEntry &e = send_entries[n++];
            fx_display_name(f, e.name, sizeof e.name);
            e.row_space = ROW_SPACE_FX + f;
            e.marks = false;
            e.id = (uint16_t)(m->fx_base + f * m->fx_stride + m->fx_aux_send + bus);
        }
    return n;
}

void send_fader_rows(lv_obj_t *parent, int bus, int32_t HR, int32_t T, int32_t y2, int32_t h2)
{
    int n = collect_send_entries(bus);
    // An odd count puts the extra cell in the lower row: 33 gives 16 and 17. Both rows span the
    // same width, so their cells can differ in size.
    int top = n / 2;
    int32_t row_w = page_px(1408, HR);
    for (int i = 0; i < top; i++) {
        int32_t x, w;
        split_cell(row_w, top, 6, i, 4, &x, &w);
        send_fader_cell(parent, x, 56, w, T, &send_entries[i]);
    }
    for (int i = top; i < n; i++) {
        int32_t x, w;
        split_cell(row_w, n - top, 6, i - top, 4, &x, &w);
        send_fader_cell(parent, x, y2, w, h2, &send_entries[i]);
    }
}

// Sorts the strips of the kind 0 pages into unpartnered rows and the rest, picks the set for
// page_mode and builds it in two rows. mono_count reports the unpartnered rows before that choice,
// so the caption doesn't depend on it.
void strip_grid(lv_obj_t *parent, int32_t HR, int32_t T, int32_t y2, int32_t h2, int *mono_count)
{
    const ModelDescriptor *m = model_desc;
    int mono[LIST_MAX], second[LIST_MAX];
    int nm = 0, ns = 0;
    for (int pg = 0; pg < m->page_count; pg++) {
        const PageTableRow *r = &m->page_table[pg];
        if (r->kind != 0) continue;
        for (int i = 0; i < page_strip_count(r); i++) {
            StripId s = r->strips[i];
            int fam = strip_family(s), idx = strip_index(s);
            if (fam == STRIP_CHANNEL && s < m->row_count) {
                // Partnered rows and DIGI go to the second list, together with the FX strips.
                if (partner_of(s) < 0 && !is_digi(s)) {
                    if (nm < LIST_MAX) mono[nm++] = s;
                } else if (ns < LIST_MAX) {
                    second[ns++] = s;
                }
            } else if (fam == STRIP_FX && idx < m->fx_count && m->fx_stride && ns < LIST_MAX) {
                second[ns++] = ROW_SPACE_FX + idx;
            }
        }
    }
    *mono_count = nm;
    int K = m->fader_page_columns ? m->fader_page_columns : 14;
    int rows[STRIP_SET_MAX], n = 0;
    // Mode 0 shows the first two rows' worth. With 14 columns and 32 such rows that is 28, and
    // mode 1 starts with the remaining 4 before the second list and the AUX buses.
    if (page_mode == 0) {
        for (int i = 0; i < nm && i < 2 * K && n < STRIP_SET_MAX; i++) rows[n++] = mono[i];
    } else {
        for (int i = 2 * K; i < nm && n < STRIP_SET_MAX; i++) rows[n++] = mono[i];
        for (int i = 0; i < ns && n < STRIP_SET_MAX; i++) rows[n++] = second[i];
        for (int b = 0; b < m->aux_count && n < STRIP_SET_MAX; b++) rows[n++] = ROW_SPACE_AUX + b;
    }
    memset(strip_sets, 0, sizeof strip_sets);
    for (int i = 0; i < n; i++) {
        row_space_display_name(rows[i], strip_names[i], sizeof strip_names[i]);
        strip_param_set_init(&strip_sets[i], strip_names[i], rows[i]);
    }
    int top = n < K ? n : K;
    // A short row keeps the full column count, so its cells don't stretch. In mode 1 a nonzero
    // fader_page_flag serves as the column count, but not below the number of cells in use.
    int top_cols = K;
    if (page_mode == 1 && m->fader_page_flag) top_cols = m->fader_page_flag > top ? m->fader_page_flag : top;
    int rest = n - top;
    // The lower row takes the overflow and gets narrower cells when more than K remain.
    int second_cols = rest > K ? rest : K;
    int32_t row_w = page_px(1408, HR);
    for (int i = 0; i < n; i++) {
        const StripParamSet &e = strip_sets[i];
        bool in_top = i < top;
        int k = in_top ? i : i - top;
        int32_t x, w;
        split_cell(row_w, in_top ? top_cols : second_cols, 6, k, 4, &x, &w);
        // A zero p_level means no partner. The p_ ids are moved to the plain fields because
        // page_select_strip_build reads the partner from there. pp can be local, as it is read
        // during that call and not kept.
        const StripParamSet *partner = e.p_level ? &e : nullptr;
        StripParamSet pp;
        if (partner) {
            pp = StripParamSet{};
            pp.mute = e.p_mute;
            pp.solo1 = e.p_solo1;
            pp.solo2 = e.p_solo2;
            pp.level = e.p_level;
            partner = &pp;
        }
        page_select_strip_build(parent, x, in_top ? 56 : y2, w, in_top ? T : h2, e.label, e.row_space, e.mute,
                                e.solo1, e.solo2, e.level, partner, 0);
    }
}

void main_sides(lv_obj_t *parent, int32_t HR, int32_t y2, int32_t h2)
{
    const ModelDescriptor *m = model_desc;
    static char names[2][34];
    uint16_t L = main_block(0), R = main_block(1);
    // A mono main gets one strip, centred in the 180-pixel side column. It works on the left
    // block, and the right block goes along as its partner.
    if (m->mono_main) {
        main_display_name(0, names[0], sizeof names[0]);
        StripParamSet p = {};
        p.mute = (uint16_t)(R + m->bus_mute);
        p.solo1 = (uint16_t)(R + m->bus_solo);
        p.solo2 = (uint16_t)(R + m->bus_solo2);
        p.level = (uint16_t)(R + m->bus_level);
        page_select_strip_build(parent, page_px(1462, HR), y2, page_px(88, HR), h2, names[0], ROW_SPACE_MAIN,
                                (uint16_t)(L + m->bus_mute), (uint16_t)(L + m->bus_solo),
                                (uint16_t)(L + m->bus_solo2), (uint16_t)(L + m->bus_level), &p, 0);
        return;
    }
    for (int side = 0; side < 2; side++) {
        uint16_t blk = side ? R : L;
        main_display_name(side, names[side], sizeof names[side]);
        // side + 1 passes mode 1 for left and 2 for right, which selects how the solo button is
        // bound.
        page_select_strip_build(parent, page_px(side ? 1508 : 1416, HR), y2, page_px(88, HR), h2, names[side],
                                ROW_SPACE_MAIN + side, (uint16_t)(blk + m->bus_mute), (uint16_t)(blk + m->bus_solo),
                                (uint16_t)(blk + m->bus_solo2), (uint16_t)(blk + m->bus_level), nullptr, side + 1);
    }
}

void bus_panel(lv_obj_t *parent, int32_t HR, int32_t T)
{
    const ModelDescriptor *m = model_desc;
    lv_obj_t *box = ui_make_box(parent, page_px(1416, HR), 128, page_px(180, HR), T - 72);
    lv_obj_set_style_bg_color(box, ui_c565(rgb565(0x1E2126)), 0);
    lv_obj_set_style_bg_opa(box, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(box, 10, 0);
    // On a narrow canvas the title takes a smaller font rather than a second
    // line over the buttons.
    FontSizeIndex tf = font_fit_size("SENDS ON FADERS", page_px(180, HR) - 8, 3);
    ui_make_label(box, 0, 6, page_px(180, HR), "SENDS ON FADERS", tf, 0xF5F7F9, UI_ALIGN_CENTER);
    int n = m->aux_count + (m->fx_stride ? m->fx_count : 0);
    // The cap bounds the buttons drawn, so buses past the twentieth have none.
    if (n > BUS_BUTTON_MAX) n = BUS_BUTTON_MAX;
    if (n <= 0) return;
    int half_rows = (n + 1) / 2;
    // Goes to three columns when two would leave less than 26 pixels a row. With T 374, 18 buses
    // make 9 rows of 26 and stay at two, while 20 would get 23 and so become 7 rows of three.
    int cols = (T - 140) / half_rows < 26 ? 3 : 2;
    int rows = (n + cols - 1) / cols;
    // The 140 covers the title above and the foot of the panel. Unless the minimum pitch applies,
    // the buttons end by T + 18 on the screen, above the clear-solo button at T + 24.
    int32_t pitch = (T - 140) / rows;
    if (pitch < 22) pitch = 22;
    int32_t bh = pitch - 4;
    int32_t bw = (page_px(172, HR) - (cols == 3 ? 8 : 4)) / cols;
    FontSizeIndex font = cols == 3 || bh < 28 ? 2 : 3;
    char name[40];
    for (int i = 0; i < n; i++) {
        int col = i % cols, row = i / cols;
        if (i < m->aux_count) aux_display_name(i, name, sizeof name);
        else fx_display_name(i - m->aux_count, name, sizeof name);
        UiButton b = ui_make_button(box, 4 + col * (bw + 4), 30 + row * pitch, bw, bh, "", font);
        lv_label_set_text(b.label, name);
        // The active bus shows the selected look in place of its channel colour.
        if (i == sof_bus) ui_button_set_look(b, 1);
        else channel_color_bind(b.obj, i < m->aux_count ? name_slot_of_aux(i) : name_slot_of_fx(i - m->aux_count), 0);
        lv_obj_add_event_cb(b.obj, bus_button_cb, LV_EVENT_CLICKED, ip(i));
    }
}

/* ---- builders for the table ----------------------------------------------- */

bool build_fader_bank(lv_obj_t *c, int row)
{
    fader_bank_screen_build(c, row);
    return true;
}
bool build_aux_bank(lv_obj_t *c, int row)
{
    bank_screen_build(c, SCREEN_AUX_BANK, row);
    return true;
}
bool build_dca_bank(lv_obj_t *c, int row)
{
    bank_screen_build(c, SCREEN_DCA_BANK, row);
    return true;
}
bool build_fader_page(lv_obj_t *c, int row)
{
    fader_page_screen_build(c, row);
    return true;
}
// Ignores the row it is given and opens bank 0.
bool build_first_bank(lv_obj_t *c, int)
{
    fader_bank_screen_build(c, 0);
    return true;
}

}  // namespace

/* ---- public ---------------------------------------------------------------- */

void select_box_style(lv_obj_t *obj, bool selected)
{
    // Sets each property for both states, since highlight_cb turns the same box on and off. Border
    // width 0 is what hides the outline.
    lv_obj_set_style_bg_color(obj, ui_c565(rgb565(selected ? 0x0B3A4D : 0x1E2126)), 0);
    lv_obj_set_style_bg_opa(obj, LV_OPA_COVER, 0);
    lv_obj_set_style_border_width(obj, selected ? 2 : 0, 0);
    lv_obj_set_style_border_color(obj, ui_c565(0x059C), 0);
    lv_obj_set_style_border_opa(obj, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(obj, 10, 0);
}

void on_page_button_clicked(lv_event_t *e)
{
    const ModelDescriptor *m = model_desc;
    int i = (int)(intptr_t)lv_event_get_user_data(e);
    // The tests run from the highest range down, so a number is caught by the first base it
    // reaches. Changing the order would send AUX and FX rows to the wrong screen.
    if (i >= ROW_SPACE_AUX) {
        screen_show(SCREEN_OUTPUT, i - ROW_SPACE_AUX);
    } else if (i >= ROW_SPACE_FX) {
        // Without FX engine data in the descriptor the click does nothing.
        if (m->fx_count && m->fx_stride && m->fx_engine_base) screen_show(SCREEN_EFFECT, i - ROW_SPACE_FX);
    } else if (i >= ROW_SPACE_MAIN) {
        screen_show(SCREEN_OUTPUT, i + 156);
    } else {
        selected_channel_set(i);
        screen_show(SCREEN_INPUT, i);
    }
}

void open_dca_screen_cb(lv_event_t *e) { screen_show(SCREEN_DCA, (int)(intptr_t)lv_event_get_user_data(e)); }

int fader_page_mode_get(void) { return page_mode; }
int sends_on_faders_bus_get(void) { return sof_bus; }
int fader_page_highlight_get(void) { return highlighted; }

void bank_memory_reset(void)
{
    // Clearing the flag is enough, because the next bank_memory_step refills both arrays.
    memory_ready = false;
    last_bank_row = -1;
    page_mode = 0;
    sof_bus = -1;
    highlighted = -1;
}

// Turns a row-space number into parameter ids. The label pointer is stored as it is, so the text
// must outlive the set. Main and negative rows keep zero ids, and partner ids are filled for
// channel rows alone.
void strip_param_set_init(StripParamSet *e, const char *label, int row)
{
    const ModelDescriptor *m = model_desc;
    *e = StripParamSet{};
    e->label = label;
    e->row_space = row;
    if (row >= ROW_SPACE_AUX) {
        uint16_t B = param_bus_base(row - ROW_SPACE_AUX);
        e->mute = (uint16_t)(B + m->bus_mute);
        e->solo1 = (uint16_t)(B + m->bus_solo);
        e->solo2 = (uint16_t)(B + m->bus_solo2);
        e->level = (uint16_t)(B + m->bus_level);
    } else if (row >= ROW_SPACE_FX) {
        uint16_t B = (uint16_t)(m->fx_base + (row - ROW_SPACE_FX) * m->fx_stride);
        e->mute = (uint16_t)(B + m->fx_mute);
        e->solo1 = (uint16_t)(B + m->fx_solo);
        e->solo2 = (uint16_t)(B + m->fx_solo2);
        e->level = (uint16_t)(B + m->fx_level);
    } else if (row >= 0 && row < ROW_SPACE_MAIN) {
        uint16_t B = chan_block_base(row);
        e->mute = (uint16_t)(B + m->ch_mute);
        e->solo1 = (uint16_t)(B + m->ch_solo);
        e->solo2 = (uint16_t)(B + m->ch_solo2);
        e->level = (uint16_t)(B + m->ch_level);
        int p = partner_of(row);
        if (p >= 0) {
            uint16_t P = chan_block_base(p);
            e->p_mute = (uint16_t)(P + m->ch_mute);
            e->p_solo1 = (uint16_t)(P + m->ch_solo);
            e->p_solo2 = (uint16_t)(P + m->ch_solo2);
            e->p_level = (uint16_t)(P + m->ch_level);
        }
    }
}

// Builds one FADER page strip from ids the caller has worked out, so channels, FX, AUX and main
// share it. A partner takes precedence over mode, and without one the mode picks the solo binding.
void page_select_strip_build(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, const char *label,
                             int index, uint16_t mute, uint16_t solo1, uint16_t solo2, uint16_t level,
                             const StripParamSet *partner, int mode)
{
    CellGeo g = cell_geo(w, h);
    select_box(parent, x, y, w, h, index);
    name_button(parent, x + g.p, y + g.p, g.w2, g.n, label, index);
    int32_t by = y + g.p + g.n + 4;
    int32_t mw = g.w2 / 2 - 1;
    UiButton mb = ui_make_button(parent, x + g.p, by, mw, g.b, "M", 2);
    toggle_button_bind(mb, mute, 2, true);
    lv_obj_add_event_cb(mb.obj, highlight_cb, LV_EVENT_PRESSED, ip(index));
    UiButton sb = ui_make_button(parent, x + g.p + mw + 2, by, g.w2 - mw - 2, g.b, "S", 2);
    lv_obj_add_event_cb(sb.obj, highlight_cb, LV_EVENT_PRESSED, ip(index));
    // Mute and level reach the partner through mirrors, while solo is bound to both pairs of ids
    // directly.
    if (partner && partner->level) {
        param_mirror_add(mute, partner->mute);
        param_mirror_add(level, partner->level);
        solo_button_bind_pair(sb, solo1, solo2, partner->solo1, partner->solo2);
    } else if (mode == 2) {
        main_solo_button_bind(sb);
    } else {
        solo_button_bind(sb, solo1, solo2, mode == 0 ? 1 : 0);
    }
    int32_t fy = y + g.p + g.n + g.b + 8, fh = g.h2 - g.n - g.b - 8;
    FaderState *f = fader_create(parent, x + g.p + (g.w2 - 56) / 2 + 6, fy, 56, fh, 7, level, -1);
    fader_set_step_truncate(f);
    lv_obj_add_event_cb(f->body, highlight_cb, LV_EVENT_PRESSED, ip(index));
    lv_obj_t *l = ui_make_label(parent, x + g.p, fy, g.w2, "", 3, 0xFFFFFF, UI_ALIGN_RIGHT);
    param_binding_attach(l, nullptr, level, nullptr)->sub = param_subscribe(
        level, [](uint16_t, uint16_t v, void *ctx) { label_value_cut_db(nullptr, v, (lv_obj_t *)ctx); }, l);
    // Fills the label from the present value; the subscription above handles later changes.
    label_value_cut_db(nullptr, param_get(level), l);
}

void fader_bank_screen_build(lv_obj_t *parent, int r)
{
    const ModelDescriptor *m = model_desc;
    int32_t HR = lv_disp_get_hor_res(nullptr), VR = lv_disp_get_ver_res(nullptr);
    // Comes before the strips and the sends column are built, because the column shows whatever
    // this step leaves selected.
    bank_memory_step(r);
    int32_t M = main_width(), B = bridge_height();
    // Takes off 4-pixel gaps, the main strip and the 160-wide sends column. At HR 1280 and M 180,
    // W is 924: strips end at 928, main covers 932 to 1112 and sends 1116 to 1276.
    int32_t W = HR - 12 - M - 164, S = VR - 68 - B;
    int cols = bank_columns();
    // The second row takes the odd pixel: S 552 gives 274 and 275 with 3 between.
    int32_t R0 = (S - 3) / 2, R1 = S - R0 - 3;
    int32_t c = (W - 3 * (cols - 1)) / cols;

    const PageTableRow *pg = page_of(r);
    int n = page_strip_count(pg);
    if (n > 16) n = 16;
    bool has_fx = false;
    for (int i = 0; i < n; i++) has_fx = has_fx || strip_family(pg->strips[i]) == STRIP_FX;
    int next_other = 0, next_fx = cols;
    for (int i = 0; i < n; i++) {
        StripId s = pg->strips[i];
        int fam = strip_family(s), idx = strip_index(s);
        // With FX on the page the FX strips start in the lower row and the others in the upper
        // one. Otherwise the cells fill in page order.
        int slot = !has_fx ? i : fam == STRIP_FX ? next_fx++ : next_other++;
        if (slot >= 2 * cols) continue;
        int k = slot % cols, row = slot / cols;
        int32_t x = 4 + k * (c + 3);
        // The last column absorbs the division remainder. With W 924 and 7 columns the cells are
        // 129 wide and the last is 132.
        int32_t w = k == cols - 1 ? 4 + W - x : c;
        int32_t y = row ? 56 + R0 + 3 : 56, h = row ? R1 : R0;
        if (fam == STRIP_CHANNEL) input_strip_build(parent, x, y, w, h, idx);
        else if (fam == STRIP_FX) {
            if (m->fx_stride) fx_strip_build(parent, x, y, w, h, idx);
        } else if (fam == STRIP_AUX) aux_strip_build(parent, x, y, w, h, idx);
    }
    main_strip_build(parent, W + 8, 56, M, S);
    sends_column(parent, W + M + 12, S, pg);
    bridge(parent, HR, VR);
}

void bank_screen_build(lv_obj_t *parent, int kind, int r)
{
    int32_t HR = lv_disp_get_hor_res(nullptr), VR = lv_disp_get_ver_res(nullptr);
    // Recorded without touching the selection memory, so the next fader bank on another row
    // restores its own selection.
    last_bank_row = r;
    int32_t M = main_width(), B = bridge_height();
    int32_t L = HR - 12 - M, G = VR - 68 - B;
    const PageTableRow *pg = page_of(r);
    int n = page_strip_count(pg);
    int shown = n > 16 ? 16 : n;
    if (kind == SCREEN_DCA_BANK) {
        if (n > 0) {
            // Shares the width among the strips with 4 pixels between: L 1088 and 8 strips give
            // 132. The cap keeps a few strips from becoming too wide.
            int32_t w = (L - 4 * n + 4) / n;
            if (w > 180) w = 180;
            for (int i = 0; i < shown; i++) {
                StripId s = pg->strips[i];
                if (strip_family(s) != STRIP_DCA) continue;
                lv_obj_t *edit = dca_strip_build(parent, 4 + i * (w + 4), 56, w, G, strip_index(s));
                // The DCA screen is attached only to an edit control that exists and takes clicks.
                if (edit && lv_obj_has_flag(edit, LV_OBJ_FLAG_CLICKABLE))
                    lv_obj_add_event_cb(edit, open_dca_screen_cb, LV_EVENT_CLICKED, ip(strip_index(s)));
            }
        }
    } else {
        int cols = bank_columns();
        // Adds columns until two rows hold the page: 16 strips on a 7-column model make 8.
        if ((n + 1) / 2 > cols) cols = (n + 1) / 2;
        int32_t R0 = (G - 3) / 2, R1 = G - R0 - 3;
        int32_t c = (L - 3 * (cols - 1)) / cols;
        for (int i = 0; i < shown && i < 2 * cols; i++) {
            StripId s = pg->strips[i];
            if (strip_family(s) != STRIP_AUX) continue;
            int k = i % cols, row = i / cols;
            int32_t x = 4 + k * (c + 3);
            int32_t w = k == cols - 1 ? 4 + L - x : c;
            aux_strip_build(parent, x, row ? 56 + R0 + 3 : 56, w, row ? R1 : R0, strip_index(s));
        }
    }
    main_strip_build(parent, L + 8, 56, M, G);
    bridge(parent, HR, VR);
}

void fader_page_screen_build(lv_obj_t *parent, int row)
{
    const ModelDescriptor *m = model_desc;
    // A negative row keeps the present highlight across a rebuild; a row of 0 or more starts
    // without one.
    if (row >= 0) highlighted = -1;
    // Restarts the table before select_box adds the new boxes, otherwise it would fill up over
    // several builds.
    highlight_count = 0;
    int32_t HR = lv_disp_get_hor_res(nullptr), VR = lv_disp_get_ver_res(nullptr);
    int32_t A = VR - 68 - bridge_height();
    if (A < 300) A = 300;
    // Splits the height between two rows with 6 pixels between. A of 752 gives T 374, y2 436 and
    // h2 372, so the lower row ends at 808, which is 56 + A.
    int32_t T = A * 374 / 752, y2 = T + 62, h2 = A - T - 6;
    int buses = m->aux_count + (m->fx_stride ? m->fx_count : 0);
    // Drops a bus number that the present model doesn't have, before it is used to compute ids.
    if (sof_bus >= buses) sof_bus = -1;

    int mono = 0;
    if (sof_bus >= 0) {
        send_fader_rows(parent, sof_bus, HR, T, y2, h2);
        // The mode caption counts every mono row of the bank pages.
        for (int pg = 0; pg < m->page_count; pg++) {
            const PageTableRow *r = &m->page_table[pg];
            if (r->kind != 0) continue;
            for (int i = 0; i < page_strip_count(r); i++) {
                StripId s = r->strips[i];
                // Same test and same cap as in strip_grid, so the caption shows the same number in
                // both views.
                if (s < m->row_count && partner_of(s) < 0 && !is_digi(s) && mono < LIST_MAX) mono++;
            }
        }
    } else {
        strip_grid(parent, HR, T, y2, h2, &mono);
    }
    main_sides(parent, HR, y2, h2);

    lv_obj_t *ps = ui_make_box(parent, page_px(1416, HR), 56, page_px(180, HR), 66);
    lv_obj_set_style_bg_color(ps, ui_c565(rgb565(0x1E2126)), 0);
    lv_obj_set_style_bg_opa(ps, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(ps, 10, 0);
    ui_make_label(parent, page_px(1416, HR), 62, page_px(180, HR), "PAGE SELECTION",
                  font_fit_size("PAGE SELECTION", page_px(180, HR) - 8, 3), 0xF5F7F9, UI_ALIGN_CENTER);
    char caption[32];
    if (page_mode == 0) snprintf(caption, sizeof caption, "CH1-CH%d", mono);
    else snprintf(caption, sizeof caption, "STEREO-FX-AUX%d", m->aux_count);
    UiButton mb = ui_make_button(parent, page_px(1422, HR), 88, page_px(168, HR), 28, "", 3);
    lv_label_set_text(mb.label, caption);
    // Lit only while the strips are shown; during sends on faders the bus button carries the mark.
    if (sof_bus < 0) ui_button_set_look(mb, 1);
    lv_obj_add_event_cb(mb.obj, mode_button_cb, LV_EVENT_CLICKED, nullptr);

    bus_panel(parent, HR, T);
    // Created after the bus panel because it lies over the panel's foot and has to be drawn on top
    // to take clicks.
    clear_solo_button_create(parent, page_px(1420, HR), T + 24, page_px(172, HR), 28);
    bridge(parent, HR, VR);
}

// Ties the builders to their screen ids, with both first-bank screens sharing one builder, and
// fills two hooks through which other code reaches the rename refresh and the phantom dialog.
void strips_install(void)
{
    screen_builder_set(SCREEN_FADER_BANK, build_fader_bank);
    screen_builder_set(SCREEN_AUX_BANK, build_aux_bank);
    screen_builder_set(SCREEN_DCA_BANK, build_dca_bank);
    screen_builder_set(SCREEN_FADER_PAGE, build_fader_page);
    screen_builder_set(SCREEN_FIRST_BANK, build_first_bank);
    screen_builder_set(SCREEN_FIRST_BANK2, build_first_bank);
    hooks.screen_refresh_after_rename = screen_refresh_after_rename;
    hooks.phantom_dialog_close = phantom_dialog_close;
}
