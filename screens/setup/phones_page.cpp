// The PHONES sub-page: the headphone level and the PRE or POST tap of every
// monitor source, in columns of channels, pairs and FX returns, AUX buses
// and the main bus.
#include <stdio.h>
#include <string.h>

#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/channel_names.h"
#include "screens/mixing/phones_row.h"
#include "screens/setup/routing_pages.h"
#include "screens/setup/system_page.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"

namespace {

// The name buffer counts the closing null, so entry_add cuts a longer name at 33 characters.
enum { PHONES_COLUMNS_MAX = 8, PHONES_NAME_BUF = 34 };

// A half-open run of neighbouring entries: first 16 and end 20 cover entries 16 to 19, and equal
// values mean an empty column.
struct PhonesColumn {
    int first, end;  // entries
};

// State of the page on screen, cleared by each build. Entries, names and button pointers share one
// index. Each entry's name points into names, so the struct must stay in place while its entries
// are in use. The last line is the row geometry, which has to be set before a column or button is
// created.
struct PhonesPage {
    PhonesSourceEntry entries[PHONES_ENTRIES_MAX];
    char names[PHONES_ENTRIES_MAX][PHONES_NAME_BUF];
    int count;
    PhonesColumn columns[PHONES_COLUMNS_MAX];
    int column_count;
    lv_obj_t *pre[PHONES_ENTRIES_MAX], *post[PHONES_ENTRIES_MAX];
    int pitch, inner, caption_y, pre_y, post_y, button_h;
};
PhonesPage pp;

void tap_style(lv_obj_t *b, bool selected)
{
    if (!b) return;
    lv_obj_set_style_bg_color(b, ui_c565(selected ? 0x09C9 : 0x31C8), 0);
    // The text colour is set on the button's first child, so that child has to be the label.
    lv_obj_set_style_text_color(lv_obj_get_child(b, 0), ui_c565(selected ? UI_RGB_ACCENT : 0xB5D8), 0);
}

// Subscribed to the tap words of the entries. It ignores which word changed and repaints each pair
// of buttons from the current words, so the build can also call it with dummy arguments.
void phones_tap_refresh_cb(uint16_t id, uint16_t value, void *ctx)
{
    (void)id, (void)value, (void)ctx;
    for (int i = 0; i < pp.count; i++) {
        // Deleting the page clears the button pointers but leaves the count, so a late
        // notification finds null here and not a dead widget.
        if (!pp.pre[i]) continue;
        // Bit 15 set means PRE, clear means POST, so one button of the pair is lit at a time.
        bool pre = (phones_tap_word(&pp.entries[i]) & 0x8000) != 0;
        tap_style(pp.pre[i], pre);
        tap_style(pp.post[i], !pre);
    }
}

// User data: entry or column << 2 | group << 1 | pre.
void phones_tap_cb(lv_event_t *e)
{
    // For example 21 has bit 0 set, bit 1 clear and index 5: PRE of entry 5. 14 has bit 0 clear,
    // bit 1 set and index 3: POST for the whole of column 3.
    int data = (int)(intptr_t)lv_event_get_user_data(e);
    bool pre = data & 1, group = data & 2;
    int index = data >> 2;
    if (!group) {
        phones_source_apply(&pp.entries[index], pre);
        return;
    }
    const PhonesColumn &c = pp.columns[index];
    // Two-slot entries are applied before one-slot ones. The order differs from the entry order
    // only in a column that mixes both kinds, such as pairs with FX.
    for (int pass = 2; pass >= 1; pass--)
        for (int i = c.first; i < c.end; i++)
            if (pp.entries[i].slots == pass) phones_source_apply(&pp.entries[i], pre);
}

// The old area must be gone before a new build fills these arrays, or its delete event would wipe
// the new pointers.
void page_deleted_cb(lv_event_t *e)
{
    (void)e;
    memset(pp.pre, 0, sizeof pp.pre);
    memset(pp.post, 0, sizeof pp.post);
}

lv_obj_t *phones_tap_button_create(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, const char *text, int data)
{
    lv_obj_t *b = ui_make_flat_button(parent, x, y, 56, (lv_coord_t)pp.button_h, text, 3);
    lv_obj_set_style_radius(b, 8, 0);
    tap_style(b, false);
    // The code travels by value inside the user data pointer, so there is nothing to allocate or
    // free.
    lv_obj_add_event_cb(b, phones_tap_cb, LV_EVENT_CLICKED, (void *)(intptr_t)data);
    return b;
}

int entry_add(const char *name, PhonesTapSlot a, PhonesTapSlot b, int slots)
{
    // When the table is full the source is left out and the open column ends earlier.
    // main_column_build checks for the -1.
    if (pp.count >= PHONES_ENTRIES_MAX) return -1;
    int i = pp.count++;
    snprintf(pp.names[i], sizeof pp.names[i], "%s", name);
    pp.entries[i] = PhonesSourceEntry{pp.names[i], {a, b}, slots};
    return i;
}

// Callers pass side 0 for a source that stands alone, and 1 and 2 for the two members of a pair.
PhonesTapSlot channel_slot(int row, int side)
{
    const ModelDescriptor *m = model_desc;
    uint16_t base = chan_block_base(row);
    return PhonesTapSlot{(uint16_t)(base + m->ch_solo), (uint16_t)(base + m->ch_solo2), side};
}

PhonesTapSlot bus_slot(int bus, int side)
{
    const ModelDescriptor *m = model_desc;
    uint16_t base = param_bus_base(bus);
    return PhonesTapSlot{(uint16_t)(base + m->bus_solo), (uint16_t)(base + m->bus_solo2), side};
}

// Appends to whichever column is open, in the order pairs other than DIGI, FX returns, DIGI pairs.
// The second pass exists only to put DIGI last.
void pairs_and_fx_add(void)
{
    const ModelDescriptor *m = model_desc;
    char name[PHONES_NAME_BUF];
    int digi = -1;
    for (int pass = 0; pass < 2; pass++) {
        // Without a partner table no pairs are added, but the FX returns still are.
        for (int r = 0; r < m->row_count && m->row_partner; r++) {
            int p = m->row_partner[r];
            // Takes each pair once, from its lower row: if rows 4 and 5 name each other, row 4
            // adds the entry and row 5 is skipped. A negative or own-row partner drops out here
            // too.
            if (p <= r || p >= m->row_count) continue;
            bool is_digi = m->row_labels && m->row_labels[r] && strcmp(m->row_labels[r], "DIGI") == 0;
            if (is_digi) digi = r;
            if (is_digi != (pass == 1)) continue;
            channel_display_name(r, name, sizeof name);
            entry_add(name, channel_slot(r, 1), channel_slot(p, 2), 2);
        }
        if (pass == 0)
            for (int f = 0; f < m->fx_count; f++) {
                fx_display_name(f, name, sizeof name);
                uint16_t base = (uint16_t)(m->fx_base + f * m->fx_stride);
                entry_add(name, PhonesTapSlot{(uint16_t)(base + m->fx_solo), (uint16_t)(base + m->fx_solo2), 0},
                          PhonesTapSlot{0, 0, 0}, 1);
            }
    }
    (void)digi;
}

lv_coord_t text_width(const char *text)
{
    lv_point_t s;
    lv_txt_get_size(&s, text, font_for_size(3), 0, 0, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
    return s.x;
}

// A column box with its title, group pair and separator, then the entries.
lv_coord_t phones_source_column_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t width,
                                      const char *title, int column)
{
    const PhonesColumn &c = pp.columns[column];
    // The group buttons and separator take 87, then each entry takes its name width, at least 56,
    // plus a gap of 6. Three short names need 87 + 3 * 62 = 273.
    lv_coord_t need = 87;
    for (int i = c.first; i < c.end; i++) {
        lv_coord_t tw = text_width(pp.entries[i].name);
        need = (lv_coord_t)(need + (tw > 56 ? tw : 56) + 6);
    }
    if (width <= 0) width = need;
    lv_obj_t *box = ui_make_box(parent, x, y, width, (lv_coord_t)pp.inner);
    lv_obj_set_style_bg_color(box, ui_c565(0x1904), 0);
    lv_obj_set_style_bg_opa(box, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(box, 12, 0);
    lv_obj_set_style_border_width(box, 1, 0);
    lv_obj_set_style_border_color(box, ui_color(0x949594), 0);
    lv_obj_set_style_border_opa(box, LV_OPA_COVER, 0);
    ui_make_label(box, 1, (lv_coord_t)pp.caption_y, 80, title, 3, 0xF5F7F9, UI_ALIGN_CENTER);
    // Bit 1 marks a group button. These two are not stored in the page state, so the refresh never
    // recolours them and they keep the unselected look.
    phones_tap_button_create(box, 13, (lv_coord_t)pp.pre_y, "PRE", column << 2 | 2 | 1);
    phones_tap_button_create(box, 13, (lv_coord_t)pp.post_y, "POST", column << 2 | 2);
    ui_set_bg_color_raw(ui_make_box(box, 81, 8, 1, (lv_coord_t)(pp.inner - 16)), 0x2E3135);
    lv_coord_t ex = 87;
    for (int i = c.first; i < c.end; i++) {
        lv_coord_t tw = text_width(pp.entries[i].name), slot = tw > 56 ? tw : 56;
        ui_make_label(box, ex, (lv_coord_t)pp.caption_y, slot, pp.entries[i].name, 3, 0xB3B9C0, UI_ALIGN_CENTER);
        // Centres the button under a wider name: a name of 80 shifts it by 12.
        lv_coord_t bx = (lv_coord_t)(ex + (slot - 56) / 2);
        pp.pre[i] = phones_tap_button_create(box, bx, (lv_coord_t)pp.pre_y, "PRE", i << 2 | 1);
        pp.post[i] = phones_tap_button_create(box, bx, (lv_coord_t)pp.post_y, "POST", i << 2);
        // Stopping at the slot count keeps the zero filler of a one-slot entry from being
        // subscribed.
        for (int s = 0; s < pp.entries[i].slots; s++) {
            param_subscribe(pp.entries[i].slot[s].left, phones_tap_refresh_cb, nullptr);
            param_subscribe(pp.entries[i].slot[s].right, phones_tap_refresh_cb, nullptr);
        }
        ex = (lv_coord_t)(ex + slot + 6);
    }
    return width;
}

// There is no bounds check: the build opens five columns at most, and the table has room for
// eight. Entries added before column_close belong to the column, so only one may be open at a
// time.
int column_open(void)
{
    int c = pp.column_count++;
    pp.columns[c].first = pp.columns[c].end = pp.count;
    return c;
}
void column_close(int c) { pp.columns[c].end = pp.count; }

// The main bus: its caption and one pair under each side.
void main_column_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, int left, int right)
{
    lv_obj_t *box = ui_make_box(parent, x, y, 144, (lv_coord_t)pp.inner);
    lv_obj_set_style_bg_color(box, ui_c565(0x1904), 0);
    lv_obj_set_style_bg_opa(box, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(box, 12, 0);
    lv_obj_set_style_border_width(box, 1, 0);
    lv_obj_set_style_border_color(box, ui_color(0x949594), 0);
    lv_obj_set_style_border_opa(box, LV_OPA_COVER, 0);
    ui_make_label(box, 5, (lv_coord_t)pp.caption_y, 134, "L MAIN R", 3, 0xF5F7F9, UI_ALIGN_CENTER);
    int sides[2] = {left, right};
    for (int s = 0; s < 2; s++) {
        int i = sides[s];
        if (i < 0) continue;
        // The sides start at 10 and 72, which leaves 6 between the 56 wide buttons.
        lv_coord_t bx = (lv_coord_t)(10 + 62 * s);
        pp.pre[i] = phones_tap_button_create(box, bx, (lv_coord_t)pp.pre_y, "PRE", i << 2 | 1);
        pp.post[i] = phones_tap_button_create(box, bx, (lv_coord_t)pp.post_y, "POST", i << 2);
        param_subscribe(pp.entries[i].slot[0].left, phones_tap_refresh_cb, nullptr);
        param_subscribe(pp.entries[i].slot[0].right, phones_tap_refresh_cb, nullptr);
    }
}

}  // namespace

void phones_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    const ModelDescriptor *m = model_desc;
    memset(&pp, 0, sizeof pp);
    system_subpage_header(parent, x, y, w, h, "HEADPHONE MONITORING SETTINGS");
    phones_level_row_build(parent, x + w - 332, y + 18, 300, 4);
    lv_obj_t *area = ui_make_box(parent, x, y, w, h);
    lv_obj_add_event_cb(area, page_deleted_cb, LV_EVENT_DELETE, nullptr);

    // A lower page shrinks the four rows in proportion to the full inner height of 206. At h = 800
    // the pitch is 182 and the inner height 174, so PRE sits at 48 and its button is 47 high.
    if (h < 932) {
        pp.pitch = (h - 72) / 4;
        int s = pp.pitch - 8;
        pp.inner = s;
        pp.caption_y = 30 * s / 206;
        pp.pre_y = 58 * s / 206;
        pp.post_y = 120 * s / 206;
        pp.button_h = 56 * s / 206;
    } else {
        pp.pitch = 214;
        pp.inner = 206;
        pp.caption_y = 30;
        pp.pre_y = 58;
        pp.post_y = 120;
        pp.button_h = 56;
    }
    lv_coord_t cw = (lv_coord_t)(w - 16 < 1347 ? w - 16 : 1347);
    auto row_y = [&](int r) { return (lv_coord_t)(76 + r * pp.pitch); };

    int rows[PHONES_ENTRIES_MAX];
    int n = record_sources_list(rows, PHONES_ENTRIES_MAX);
    int per = m->model_variant ? 14 : 8;
    // Rounds up: 20 sources at 8 per column give three groups of 8, 8 and 4. Row 3 is taken by AUX
    // and main, hence the limit of three.
    int groups = (n + per - 1) / per;
    if (groups > 3) groups = 3;
    char title[40], name[PHONES_NAME_BUF];
    lv_coord_t third_end = 8;
    for (int g = 0; g < groups; g++) {
        int c = column_open();
        int first = g * per, last = first + per < n ? first + per : n;
        for (int i = first; i < last; i++) {
            channel_display_name(rows[i], name, sizeof name);
            entry_add(name, channel_slot(rows[i], 0), PhonesTapSlot{0, 0, 0}, 1);
        }
        bool third = g == 2;
        if (third && m->model_variant) {
            // Must run before column_close so that the pairs and FX join the channels of this
            // column.
            pairs_and_fx_add();
            snprintf(title, sizeof title, "CH%d-FX", rows[first] + 1);
        } else {
            snprintf(title, sizeof title, "CH%d-%d", rows[first] + 1, rows[last - 1] + 1);
        }
        column_close(c);
        lv_coord_t width = third && !m->model_variant ? 590 : cw;
        phones_source_column_build(area, 8, row_y(g), width, title, c);
        if (third) third_end = (lv_coord_t)(8 + width + 12);
    }
    // The pairs and FX need a column of their own unless the third group has already taken them
    // in.
    if (!(groups == 3 && m->model_variant)) {
        int c = column_open();
        pairs_and_fx_add();
        column_close(c);
        bool next_to_third = groups == 3;
        // Beside the third group it starts at 8 + 590 + 12 = 610, and its width is chosen so that
        // it ends at cw + 8, level with the full-width columns.
        phones_source_column_build(area, next_to_third ? third_end : 8, row_y(2),
                                   next_to_third ? (lv_coord_t)(cw - third_end + 8) : cw,
                                   next_to_third ? "DIGI-FX" : "ST-FX", c);
    }

    int c = column_open();
    for (int b = 0; b < m->aux_count; b++) {
        aux_display_name(b, name, sizeof name);
        entry_add(name, bus_slot(b, 0), PhonesTapSlot{0, 0, 0}, 1);
    }
    column_close(c);
    snprintf(title, sizeof title, "AUX1-%d", m->aux_count);
    // Width 0 asks for the width the entries need, and the returned value places the main box.
    lv_coord_t aux_w = phones_source_column_build(area, 8, row_y(3), 0, title, c);
    // Added outside any column, so no group button reaches L or R.
    int left = entry_add("L", bus_slot(BUS_INDEX_MAIN_L, 1), PhonesTapSlot{0, 0, 0}, 1);
    int right = entry_add("R", bus_slot(BUS_INDEX_MAIN_R, 2), PhonesTapSlot{0, 0, 0}, 1);
    main_column_build(area, groups == 3 ? (lv_coord_t)(8 + aux_w + 12) : 717, row_y(3), left, right);
    // Buttons are created unselected, so this first paint shows the current taps.
    phones_tap_refresh_cb(0, 0, nullptr);
}
